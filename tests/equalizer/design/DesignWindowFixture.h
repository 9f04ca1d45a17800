// The auto-equalizer's window started as in the program, with a count of the design engine's
// results and a wait for the next one.
#pragma once

#include "equalizer/app/EqorraFixture.h"
#include "equalizer/app/PageSelection.h"
#include "equalizer/design/DesignEngine.h"
#include "equalizer/design/FrmDesignPage.h"
#include "equalizer/measure/MeasurePage.h"
#include "equalizer/measure/MeasureResults.h"
#include "equalizer/support/ModAEQProject.h"
#include "platform/aeq/AeqEngine.h"
#include "platform/aeq/AeqSignal.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QLineEdit>
#include <QTest>

class DesignWindowTest : public EqorraWindowFixture {
protected:
    void SetUp() override
    {
        EqorraWindowFixture::SetUp();
        QObject::connect(&DesignEngine::Engine(), &AeqEngine::DataAvailable, window.get(), [this] { ++results; });
    }
    // Waits for a result after the one counted before and for the plots to take it in; false
    // when none came.
    bool Await(int before)
    {
        QDeadlineTimer deadline(30000);
        while (!deadline.hasExpired()
               && (results == before || DesignEngine::Engine().Busy() || MeasureResults::UpdatePending()))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return !deadline.hasExpired();
    }
    int results = 0;   // the engine's results delivered
};

// The same window on its AEQ page with the correction panel open, a response loaded into it as
// the IR page reloads one, and text typed into the page's boxes as a user types it.
class DesignPageWindowTest : public DesignWindowTest {
protected:
    void SetUp() override
    {
        DesignWindowTest::SetUp();
        PageSelection::SelectPage(2);
        PageSelection::PanelImageClicked(2, 4);
        page = window->findChild<FrmDesignPage*>();
        ASSERT_TRUE(page);
        QDir().mkpath(ModAEQProject::TmpPath(QString()));
    }
    // The response stored as the workspace's, reloaded and designed for.
    void Load(const AeqSignal::Spectrum& stored)
    {
        const int before = results;
        ASSERT_TRUE(ModAEQProject::SaveIrTmp("Room", stored.frequency, stored.magnitudeDb, stored.phaseDeg));
        ASSERT_TRUE(MeasurePage::ReloadWorkspaceIr());
        ASSERT_TRUE(Await(before));
    }
    // Types text over a box's text and presses Return.
    void Type(const QString& box, const QString& text)
    {
        QLineEdit* edit = page->Box(box);
        ASSERT_TRUE(edit && edit->isVisible()) << box.toStdString();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    FrmDesignPage* page = nullptr;
};
