// The LISTEN page with a session and its entries (the auto-saved one shown), and the name
// dialog in its store mode.
#include "GalleryEntries.h"
#include "GalleryScene.h"

#include "equalizer/app/FrmWizTunora.h"
#include "equalizer/app/PageSelection.h"
#include "equalizer/app/PlotView.h"
#include "equalizer/app/WindowLifecycle.h"
#include "equalizer/app/WizGeometry.h"
#include "equalizer/design/DesignEngine.h"
#include "equalizer/design/DesignPage.h"
#include "equalizer/measure/MeasurePage.h"
#include "equalizer/sessions/AeqSaveDialog.h"
#include "equalizer/sessions/FrmAEQSaveFile.h"
#include "equalizer/sessions/ModAEQSession.h"
#include "equalizer/support/ModAEQProject.h"
#include "platform/aeq/AeqEngine.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QThread>

namespace {

using S = GalleryScene;

void AwaitEngine()
{
    QDeadlineTimer deadline(15000);
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    } while (DesignEngine::Exists() && DesignEngine::Engine().Busy() && !deadline.hasExpired());
    S::Settle(80);
}

const std::vector<GalleryEntry> Entries = {
    {"FrmWizTunora-listen-entry", [](S& s) {
         // a window of its own, started as the program's one window is
         EqualizerWindow.reset();
         PageSelection::Reset();
         WizGeometry::Reset();
         PlotView::Reset();
         WindowLifecycle::Reset();
         FrmWizTunora& window = Equalizer(s);
         MeasurePage::ReloadWorkspaceIr();
         window.resize(1500, 1040);
         AwaitEngine();
         QDir().mkpath(ModAEQSession::SessionsFolder() + QStringLiteral("/Living room"));
         ModAEQSession::LoadSessionList();
         const int index = int(ModAEQSession::SessionNames.indexOf(QStringLiteral("Living room")));
         ModAEQSession::CurrentSession = std::max(index, 0);
         DesignPage::LabelSelCorr_Click(2);
         AwaitEngine();
         for (const char* name : {"Sofa 12 dB", "Desk near field"})
             ModAEQSession::BuildAeqRecord(ModAEQSession::EntryPath(QStringLiteral("Living room"), QString::fromLatin1(name)));
         PageSelection::SelectPage(3);
         AwaitEngine();
         const QImage picture = S::Picture(window);
         PageSelection::SelectPage(2);
         return picture;
     }},
    {"FrmAEQSaveFile-store", [](S& s) {
         FrmAEQSaveFile dialog(AeqSaveDialog::StoreCorrection, &Equalizer(s));
         dialog.show();
         S::Settle();
         return S::Picture(dialog);
     }},
    {"FrmAEQSaveFile-rename-session", [](S& s) {
         QImage picture;
         {
             FrmAEQSaveFile dialog(AeqSaveDialog::RenameSession, &Equalizer(s));
             dialog.show();
             S::Settle();
             picture = S::Picture(dialog);
         }
         AwaitEngine();              // no result may arrive for a window that is gone
         EqualizerWindow.reset();   // the window goes while the application still runs
         return picture;
     }},
};

} // namespace

const std::vector<GalleryEntry>& SessionEntries()
{
    return Entries;
}
