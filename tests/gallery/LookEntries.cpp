// The gallery's entries for the small windows and states found missing by review: the no-load
// notice (with and without its "Don't show me" ticked), the crossover-mode warning, the lock
// password prompt in its GUI-lock and panel-lock modes, and the programs' look on plain
// dialogs, lists, menus and message boxes. They run after the other windows, with the LAN
// amplifiers connected.
#include "GalleryEntries.h"
#include "GalleryScene.h"

#include "control/app/FrmPopupNoLoad.h"
#include "control/app/MDIFrmMain.h"
#include "control/app/ModNoLoadWarning.h"
#include "control/device/ModVar.h"
#include "control/settings/ModSettings.h"
#include "control/settings/PasswordPrompts.h"
#include "control/strip/FrmXoverModeWarning.h"
#include "control/strip/ModSysCheck.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using S = GalleryScene;

QImage Shot(QWidget& window) { return GalleryScene::Picture(window); }

int16_t Device(S& s) { return S::SlotAt(s.LanA().address); }

// Outputs 1 and 3 of the first LAN amplifier without load, named by the notice.
struct NoLoadOnOneAndThree {
    int16_t device;
    explicit NoLoadOnOneAndThree(int16_t d) : device(d)
    {
        for (int o : {0, 2}) {
            ModSysCheck::NoLoadMark[size_t(d)][size_t(o)] = 1;
            ModNoLoadWarning::PopupFlags[size_t(d)][size_t(o)] = true;
        }
    }
    ~NoLoadOnOneAndThree()
    {
        ModSysCheck::NoLoadMark[size_t(device)] = {};
        ModSysCheck::NoLoadWarned[size_t(device)] = {};
        ModNoLoadWarning::PopupFlags[size_t(device)] = {};
    }
};

template <typename Window>
QImage Shown(Window& window)
{
    window.show();
    S::Settle();
    const QImage picture = Shot(window);
    window.close();
    return picture;
}

const std::vector<GalleryEntry> Entries = {
    {"FrmPopupNoLoad", [](S& s) {
         const NoLoadOnOneAndThree outputs(Device(s));
         FrmPopupNoLoad window(Device(s), &s.Main());
         return Shown(window);
     }},
    {"FrmPopupNoLoad-dont-show", [](S& s) {
         const NoLoadOnOneAndThree outputs(Device(s));
         FrmPopupNoLoad window(Device(s), &s.Main());
         S::Click(*window.DontShowMe());
         if (ModSysCheck::NoLoadWarned[size_t(Device(s))][2] == 0)
             throw GalleryError("the box did not mark output 3 told");
         return Shown(window);
     }},
    {"FrmXoverModeWarning", [](S& s) {
         FrmXoverModeWarning window(&s.Main());
         return Shown(window);
     }},
    {"FrmPwd-gui-lock", [](S& s) {
         return s.InModal([&] { ModSettings::ShowPasswordPrompt(Device(s), PasswordPrompts::GuiLock, 6000, 4000); }, Shot);
     }},
    {"FrmPwd-panel-lock", [](S& s) {
         return s.InModal([&] { ModSettings::ShowPasswordPrompt(Device(s), PasswordPrompts::PanelLock, 6000, 4000); },
                          Shot);
     }},
    // A dialog built from plain widgets only, as a new window starts: the look comes with it.
    {"ProgramLook-plain-dialog", [](S& s) {
         QDialog window(&s.Main());
         window.setWindowTitle(QStringLiteral("Plain dialog"));
         auto* layout = new QVBoxLayout(&window);
         layout->addWidget(new QLabel(QStringLiteral("A label and a list:"), &window));
         auto* list = new QListWidget(&window);
         list->addItems({QStringLiteral("01: FACTORY PRESET"), QStringLiteral("02: LIVE"), QStringLiteral("03: SPARE")});
         list->setCurrentRow(1);
         list->setFixedHeight(80);
         layout->addWidget(list);
         auto* box = new QCheckBox(QStringLiteral("A check box"), &window);
         box->setChecked(true);
         layout->addWidget(box);
         auto* buttons = new QHBoxLayout;
         buttons->addStretch();
         buttons->addWidget(new QPushButton(QStringLiteral("Cancel"), &window));
         buttons->addWidget(new QPushButton(QStringLiteral("OK"), &window));
         layout->addLayout(buttons);
         return Shown(window);
     }},
    {"ProgramLook-message-box", [](S& s) {
         QMessageBox box(QMessageBox::Warning, QStringLiteral("QTAZuvada"), QStringLiteral("Communication problem"),
                         QMessageBox::Ok, &s.Main());
         return Shown(box);
     }},
    {"ProgramLook-menu", [](S& s) {
         QMenu menu(&s.Main());
         menu.addAction(QStringLiteral("First choice"));
         menu.addAction(QStringLiteral("Chosen"))->setCheckable(true);
         menu.actions().back()->setChecked(true);
         menu.addSeparator();
         menu.addAction(QStringLiteral("Not now"))->setEnabled(false);
         menu.adjustSize();
         return Shown(menu);
     }},
};

} // namespace

const std::vector<GalleryEntry>& LookEntries() { return Entries; }
