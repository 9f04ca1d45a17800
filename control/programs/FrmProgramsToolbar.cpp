/*
 * Carries out the tool-bar buttons of the programs subsystem. Press asks ProgramToolbar for
 * permission where the button needs it, then runs the file function or opens the matching window
 * and waits in exec until it closes. A FlagScope on ModCommon::ModalBusy spans the life of each
 * window that Press opens itself. The factory test window works differently: it is modeless, has
 * its own check and is kept as a single instance.
 */
#include "control/programs/FrmProgramsToolbar.h"

#include "control/app/FlagScope.h"
#include "control/device/ModCommon.h"
#include "control/device/ModDevice.h"
#include "control/programs/FrmBackup.h"
#include "control/programs/FrmCopyCh.h"
#include "control/programs/FrmRestore.h"
#include "control/programs/FrmStore.h"
#include "control/programs/FrmTest.h"
#include "control/programs/ProgramFile.h"
#include "control/programs/ProgramToolbar.h"
#include "control/settings/ModSettings.h"
#include "platform/widgets/Twips.h"

#include <QPointer>

namespace FrmProgramsToolbar {

void Press(int16_t device, int button, QWidget* parent)
{
    switch (button) {
    case LoadProgram:
        ModFunc::LoadProgramFile(device);
        break;
    case SaveProgram:
        // An administrator sets the exported program's locks first (the settings subsystem's
        // editor); its confirmed result is in ModPrograms::ExportSettings when the save runs.
        if (ProgramToolbar::SaveAllowed(device)) {
            if (ProgramToolbar::ExportEditorNeeded(device))
                ModSettings::ShowProgramLocks(device);
            ModFunc::SaveProgramFile(device);
        }
        break;
    case Store:
    case Recall: {
        // Only Store is checked here; Recall goes straight on to its window.
        if (button == Store && !ProgramToolbar::StoreAllowed(device))
            break;
        {
            // The inner braces end both the window and the scope before AfterStore runs. The
            // window is declared second and so destroyed first, while the scope is still in force.
            const FlagScope modal(ModCommon::ModalBusy);
            FrmStore window(device, button == Store ? StoreDialog::Mode::Store : StoreDialog::Mode::Recall, parent);
            window.exec();
        }
        // Runs however the Store window was closed, as the result of exec is not looked at.
        if (button == Store)
            ProgramToolbar::AfterStore(device);
        break;
    }
    case Copy: {
        const FlagScope modal(ModCommon::ModalBusy);
        FrmCopyCh window(device, parent);
        window.exec();
        break;
    }
    case Restore: {
        if (!ProgramToolbar::RestoreAllowed(device))
            break;
        const FlagScope modal(ModCommon::ModalBusy);
        FrmRestore window(device, parent);
        window.exec();
        break;
    }
    case Backup: {
        if (!ProgramToolbar::BackupAllowed(device))
            break;
        const FlagScope modal(ModCommon::ModalBusy);
        FrmBackup window(device, ModDevice::BackupFilePath, parent);
        window.exec();
        break;
    }
    default:
        break;
    }
}

void OpenFactoryTest(int16_t device, QWidget* parent)
{
    if (!FactoryTest::MayOpen(device))
        return;
    // WA_DeleteOnClose deletes the window when it is closed and the QPointer then reads null, so
    // the next opening makes a new one. While it is still open, the same window is shown and
    // raised again.
    static QPointer<FrmTest> window;
    if (!window) {
        window = new FrmTest(device, parent);
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    window->show();
    window->raise();
    // Each opening gives the window this size, whatever the user left it at.
    window->resize(Twips::ToPixels(FactoryTestWidth), Twips::ToPixels(FactoryTestHeight));
}

} // namespace FrmProgramsToolbar
