// The auto-equalizer's window started as in the program, with a count of the design engine's
// results and a wait for the next one.
#pragma once

#include "equalizer/app/EqorraFixture.h"
#include "equalizer/design/DesignEngine.h"
#include "equalizer/measure/MeasureResults.h"
#include "platform/aeq/AeqEngine.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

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
