// The gallery's entries for the channel groups' windows: the add dialog with channels of both LAN
// amplifiers picked, the group window it opens (with meters fed), collapsed, the settings
// dialog, the removal question and the group editor in both layouts (with three filters and
// with the twelve of a new group, the widest captions in its button rows). They run after the other
// windows, with the LAN amplifiers connected.
#include "GalleryEntries.h"
#include "GalleryScene.h"

#include "control/app/FlagScope.h"
#include "control/app/MDIFrmMain.h"
#include "control/device/ModDevice.h"
#include "control/device/ModVar.h"
#include "control/groups/FrmAddGroup.h"
#include "control/groups/FrmEditGroup.h"
#include "control/groups/FrmGroup.h"
#include "control/groups/FrmRemoveGroup.h"
#include "control/groups/GroupEditor.h"
#include "control/groups/GroupWindowModel.h"
#include "control/groups/ModGroup.h"

#include <QLineEdit>
#include <QMdiSubWindow>

namespace {

using S = GalleryScene;

FrmGroup& GroupWindow(S& s, int16_t g)
{
    for (FrmGroup* w : s.Main().findChildren<FrmGroup*>())
        if (w->Group() == g)
            return *w;
    throw GalleryError("no window of group " + std::to_string(g));
}

FrmEditGroup& Editor(S& s, int16_t g)
{
    // A closed editor lingers until its deferred deletion: only a shown one counts.
    for (FrmEditGroup* e : s.Main().findChildren<FrmEditGroup*>())
        if (e->Group() == g && e->Outer()->isVisible())
            return *e;
    throw GalleryError("no editor of group " + std::to_string(g));
}

QImage Framed(QWidget& window)
{
    S::Settle();
    return S::Picture(window);
}

// The first group, made from inputs A and B of the first LAN amplifier and input A of the second.
void PickChannels(S& s, FrmAddGroup& dialog)
{
    const int16_t a = S::SlotAt(s.LanA().address), b = S::SlotAt(s.LanB().address);
    for (int slot : {(a - 1) * 8, (a - 1) * 8 + 1, (b - 1) * 8})
        dialog.TickChannel(slot);
}

const std::vector<GalleryEntry> Entries = {
    {"FrmAddGroup-add", [](S& s) {
         return s.InModal([&] { S::Click(S::ByTip(s.Main(), "Add Group")); }, [&](QWidget& modal) {
             auto& dialog = dynamic_cast<FrmAddGroup&>(modal);
             PickChannels(s, dialog);
             dialog.SelectRow((S::SlotAt(s.LanA().address) - 1) * 8 + 1);
             return Framed(dialog);
         });
     }},
    {"FrmGroup-members", [](S& s) {
         s.Boxes().answers = {Dialogs::Yes};
         s.InModal([&] { S::Click(S::ByTip(s.Main(), "Add Group")); }, [&](QWidget& modal) {
             auto& dialog = dynamic_cast<FrmAddGroup&>(modal);
             dialog.findChild<QLineEdit*>()->setText(QStringLiteral("Front fills"));
             PickChannels(s, dialog);
             dialog.ConfirmClicked();
             return QImage();
         });
         if (ModGroup::Groups[0].Used == 0)
             throw GalleryError("the group was not made");
         // Levels as the tick would feed them: one member loud with its status flag, one quiet.
         // The tick rests meanwhile, so the emulator's silence and its sync check keep off them.
         const FlagScope hold(ModDevice::DeviceBusy);
         const int16_t a = S::SlotAt(s.LanA().address), b = S::SlotAt(s.LanB().address);
         ModGroup::GestVuMeterGroup(0, (a - 1) * 8, 0, 10, 0, 0);
         ModGroup::GestVuMeterGroup(0, (a - 1) * 8, 1, -20, 1, 0);
         ModGroup::GestVuMeterGroup(0, (b - 1) * 8, 0, 13, 0, 1);
         ModGroup::Groups[0].SyncFlag[size_t((b - 1) * 8)] = -1;
         GroupWindowModel::RefreshSync(0, (b - 1) * 8);
         return Framed(GroupWindow(s, 0));
     }},
    {"FrmGroup-collapsed", [](S& s) {
         GroupWindowModel::ToggleCollapsed(0);
         const QImage shot = Framed(GroupWindow(s, 0));
         GroupWindowModel::ToggleCollapsed(0);
         return shot;
     }},
    {"FrmGroup-meter-menu", [](S& s) {
         FrmGroup& window = GroupWindow(s, 0);
         return s.WithPopup(window, [&] { GroupWindowModel::MeterHeaderClick(0); });
     }},
    {"FrmAddGroup-settings", [](S& s) {
         return s.InModal([&] { GroupWindowModel::SettingsClick(0); }, [&](QWidget& modal) {
             const QImage shot = Framed(modal);
             // Closed by the gallery afterwards: yes to "All the changes will be lost".
             s.Boxes().answers = {Dialogs::Yes};
             return shot;
         });
     }},
    {"FrmRemoveGroup", [](S& s) {
         FrmRemoveGroup dialog(0, &s.Main());
         dialog.show();
         return Framed(dialog);
     }},
    {"FrmEditGroup-no-filters", [](S& s) {
         GroupRecord& r = ModGroup::Groups[0];
         const int16_t count = r.PeqCount;
         r.PeqCount = 0;
         GroupWindowModel::EditClick(0);
         FrmEditGroup& editor = Editor(s, 0);
         const QImage shot = Framed(*editor.Outer());
         ModGroup::CloseGroupEditor(0);
         r.PeqCount = count;
         return shot;
     }},
    {"FrmEditGroup-filters", [](S& s) {
         GroupRecord& r = ModGroup::Groups[0];
         r.PeqCount = 3;
         r.FilterType[1] = 3;       // a high shelf
         r.FilterGain[1] = 40;      // +5 dB
         r.FilterType[2] = 11;      // a high-pass
         GroupWindowModel::EditClick(0);
         GroupEditor::ToggleCursor(0);
         GroupEditor::SliderFilterGain(0, 0, 21);   // filter 1 at +5 dB
         FrmEditGroup& editor = Editor(s, 0);
         editor.Refresh();
         return Framed(*editor.Outer());
     }},
    {"FrmEditGroup-metres-phase", [](S& s) {
         GroupEditor::ChooseDelayUnit(0, 1);
         GroupEditor::View(0, 1);
         FrmEditGroup& editor = Editor(s, 0);
         editor.Refresh();
         const QImage shot = Framed(*editor.Outer());
         GroupEditor::View(0, 0);
         ModGroup::CloseGroupEditor(0);
         return shot;
     }},
    {"FrmEditGroup-twelve-filters", [](S& s) {
         // As many filters as the add window gives a new group, with the widest types a member's
         // bands can bring (a notch, a custom filter) and the group EQ bypassed: the longest
         // captions of both button rows.
         GroupRecord& r = ModGroup::Groups[0];
         const GroupRecord kept = r;
         r.PeqCount = 12;
         r.FilterType[4] = 14;
         r.FilterType[7] = 17;
         r.EqBypass = 1;
         GroupWindowModel::EditClick(0);
         const QImage shot = Framed(*Editor(s, 0).Outer());
         ModGroup::CloseGroupEditor(0);
         r = kept;
         return shot;
     }},
};

} // namespace

const std::vector<GalleryEntry>& GroupEntries() { return Entries; }
