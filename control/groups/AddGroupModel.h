// The add / edit group dialog's working state and rules: which input channels of the listed
// LAN amplifiers it offers (free, picked, taken by another group), the order of the picked ones
// (row 0 is the channel a new group takes its values from), the name and the number of group
// PEQ filters every picked channel can take; and, on confirming, the group stored, its filters
// placed on each member's PEQ bands and sent with the band and group masks. The dialog
// (FrmAddGroup) shows this model and calls it; one model per opening.
//
// A band of a member input is free for the group when it already carries a group filter (its
// group band mask bit is set) or the user has bypassed it (bit 7 of its gain byte); any other
// band is the user's own and is never given to a group.
#pragma once

#include "control/groups/ModGroup.h"

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

class AddGroupModel {
public:
    enum ChannelState : int16_t { Free = 0, Picked = 1, Taken = 2 };
    static constexpr int16_t NoRow = GroupRecord::NotListed;
    static constexpr int Slots = GroupRecord::ChannelSlots;

    // Fills the dialog for a new group (settingsGroup -1) or for the settings of a used group.
    // False when the dialog closed itself at once (the user refused to lower the filter count).
    bool Open(int16_t settingsGroup = -1);

    bool SettingsMode() const { return mode_ == 1; }
    int16_t SettingsGroup() const { return group_; }
    QString Title() const;
    QString ConfirmCaption() const { return SettingsMode() ? QStringLiteral("OK") : QStringLiteral("Add"); }
    // Closed by the program (a refusal, or the group stored): the dialog goes away.
    bool Closed() const { return closed_; }
    // The group whose window is to be shown after an Add (NewGroupWindowIndex), -1 none.
    int16_t NewGroup() const { return newGroup_; }

    // Offered devices: listed and not on USB, in slot order; their inputs by the model.
    std::vector<int16_t> OfferedDevices() const;
    int16_t State(int slot) const { return state_[size_t(slot)]; }
    int16_t RowOf(int slot) const { return row_[size_t(slot)]; }
    // The picked slots in list order.
    std::vector<int> ListedSlots() const;
    int16_t Selected() const { return selected_; }

    QString name = QStringLiteral("Default");
    // The filter-count choice: "0" .. FilterLimit(), the index chosen.
    int FilterLimit() const { return limit_; }
    int FilterIndex() const { return filterIndex_; }

    // ---- The user's actions ----------------------------------------------------------------
    void Tick(int slot);                     // a channel's check image
    void Select(int slot);                   // a row of the group list
    void MoveUp();
    void MoveDown();
    void ChooseFilterCount(int index);       // the filter-count list
    // Add / OK: true when the group was stored (the dialog has then closed).
    bool Confirm();
    // Closing otherwise (Cancel, the close image): true when it may close.
    bool MayClose();

    // ---- The group's storing and sending ------------------------------------------------------
    bool CheckPEQFree();
    bool CheckPEQFreeOnDevice(int slot);
    bool tmpCheckDevonGroup() const;
    static int16_t CheckMasterDevice(int16_t group);
    void AddNewGroup(int16_t group);
    void AddNewGroupSetting(int16_t group);
    static void SyncMaster(int16_t group);
    void SyncGroup(int16_t group);

    // Free bands of an input, 0..12, and the placement of the group's filters on a member's
    // bands: bands carrying a group filter first, then bypassed ones, each in band order.
    static int FreeBandCount(int16_t device, int channel);
    static void PlaceFilters(GroupRecord& group, int slot);
    // The band mask a member's placement gives.
    static uint16_t BandMask(const GroupRecord& group, int slot);

private:
    void StoreMembers(GroupRecord& group) const;
    void RefreshGroupList();
    bool Offered(int16_t device) const;
    int16_t LastRow() const;

    int16_t mode_ = 0;
    int16_t group_ = -1;
    bool loadingSettings_ = false;
    bool closed_ = false;
    int16_t newGroup_ = -1;
    int16_t selected_ = -1;
    int limit_ = 12;
    int filterIndex_ = 12;
    std::array<int16_t, Slots> state_{};
    std::array<int16_t, Slots> row_ = [] { std::array<int16_t, Slots> r{}; r.fill(NoRow); return r; }();
};
