/*
 * Holds the choices for creating a group or changing one, then stores them in the group record and
 * sends them to the member channels. Open fills two per-slot arrays, one saying whether a channel
 * is free, picked or taken and one giving its list row; Tick and the move actions change them, and
 * CheckPEQFree derives the filter limit from the rows. Confirm copies rows and members into the
 * record before SyncGroup, which reads them from there. Listed rows are kept as 0..n-1, and row 0
 * is the master whose values a new group takes over.
 */
#include "control/groups/AddGroupModel.h"

#include "control/app/FlagScope.h"
#include "control/device/ModDevice.h"
#include "control/device/ModCommon.h"
#include "control/device/ModRxTx.h"
#include "control/device/SendScope.h"
#include "control/device/ModVar.h"
#include "control/groups/GroupWindowModel.h"
#include "control/groups/ModEditGroup.h"
#include "control/params/ModFunc.h"
#include "control/response/ModGraph.h"
#include "platform/Dialogs.h"

#include <algorithm>

namespace {

constexpr int MaxNameLength = 255;      // what a stored record may hold
constexpr int Bands = GroupRecord::Filters;

const QString ReduceFiltersText =
    QStringLiteral("Reducing the number of PEQ filters may change the actual group equlization, do you want to continue?");

GroupRecord& Record(int16_t g) { return ModGroup::Groups[size_t(g)]; }
bool Listed(int16_t d) { return ModVar::DeviceConn[size_t(d)].Listed != 0; }

// The membership mask is stored high byte first: bands 0..7 are in byte 1 and those from 8 up in
// byte 0, so band 10 is bit 2 of byte 0.
bool MaskBit(int16_t d, int ch, int b)
{
    const uint8_t byte = ModVar::InfoByte(d, InfoField::GroupMembership, ch, b < 8 ? 1 : 0);
    return (byte >> (b & 7)) & 1;
}

// Bit 7 of a band's gain byte is its bypass flag.
bool Bypassed(int16_t d, int ch, int b) { return ModVar::ParamByte(d, ParamField::InputPeqGain, ch, b) & 0x80; }

} // namespace

// An index outside the stored groups, such as -1, starts a new group; a valid one loads that
// group's settings. What an earlier opening left behind is reset first.
bool AddGroupModel::Open(int16_t settingsGroup)
{
    mode_ = settingsGroup >= 0 && settingsGroup < ModGroup::GroupCount ? 1 : 0;
    group_ = mode_ == 1 ? settingsGroup : -1;
    state_.fill(Free);
    row_.fill(NoRow);
    selected_ = -1;
    closed_ = false;
    newGroup_ = -1;

    for (int16_t d : OfferedDevices()) {
        for (int k = 0; k < GroupRecord::InputsPerDevice; ++k) {
            const int slot = GroupRecord::ChannelSlot(d, k);
            // For a new group the device's own info byte decides: with 0x05, inputs 0 and 2 are
            // taken.
            if (mode_ == 0) {
                if ((ModVar::InfoByte(d, InfoField::GroupedChannels) >> k) & 1)
                    state_[size_t(slot)] = Taken;
                continue;
            }
            // In settings mode the stored groups are asked instead, leaving out this one so that
            // its own members can still be changed. Taken is tested first, so a channel held by
            // this group and another counts as taken.
            bool taken = false;
            for (int h = 0; h < ModGroup::GroupCount; ++h)
                taken |= h != group_ && ModGroup::Groups[size_t(h)].Used != 0 && ModGroup::Groups[size_t(h)].IsMember(slot);
            if (taken)
                state_[size_t(slot)] = Taken;
            else if (Record(group_).IsMember(slot))
                state_[size_t(slot)] = Picked;
        }
    }

    if (mode_ == 1) {
        // The stored rows of the members shown, closed up to 0..n-1 in their stored order: a
        // member no longer offered (unlisted, or on USB) would otherwise leave a gap.
        std::vector<int> picked;
        for (int slot = 0; slot < Slots; ++slot)
            if (state_[size_t(slot)] == Picked)
                picked.push_back(slot);
        // Stored rows 0, 2 and 5 become 0, 1 and 2; equal rows keep their slot order because the
        // sort is stable.
        std::stable_sort(picked.begin(), picked.end(),
                         [this](int a, int b) { return Record(group_).Row[size_t(a)] < Record(group_).Row[size_t(b)]; });
        for (size_t n = 0; n < picked.size(); ++n)
            row_[size_t(picked[n])] = int16_t(n);
        name = Record(group_).Name;
        // The flag keeps CheckPEQFree from asking its question during loading; the record's filter
        // count is still lowered to the limit.
        loadingSettings_ = true;
        CheckPEQFree();
        loadingSettings_ = false;
    } else {
        name = QStringLiteral("Default");
        CheckPEQFree();
    }
    return !closed_;
}

QString AddGroupModel::Title() const
{
    if (!SettingsMode())
        return QStringLiteral("Add Group");
    QString title = Record(group_).Name;
    while (title.endsWith(QLatin1Char(' ')))
        title.chop(1);
    return title + QStringLiteral(": Settings");
}

bool AddGroupModel::Offered(int16_t d) const
{
    return Listed(d) && ModVar::DeviceConn[size_t(d)].LinkKind != 0;
}

std::vector<int16_t> AddGroupModel::OfferedDevices() const
{
    std::vector<int16_t> devices;
    for (int16_t d = 1; d <= 32; ++d)
        if (Offered(d))
            devices.push_back(d);
    return devices;
}

// Rows from 256 up mean not listed; the rest are sorted by row, so the master comes first.
std::vector<int> AddGroupModel::ListedSlots() const
{
    std::vector<int> listed;
    for (int slot = 0; slot < Slots; ++slot)
        if (row_[size_t(slot)] >= 0 && row_[size_t(slot)] < 256)
            listed.push_back(slot);
    std::sort(listed.begin(), listed.end(), [this](int a, int b) { return row_[size_t(a)] < row_[size_t(b)]; });
    return listed;
}

// Gives 0 for an empty list as well as for a single row, so the result does not tell the two
// apart.
int16_t AddGroupModel::LastRow() const
{
    int16_t last = 0;
    for (int16_t r : row_)
        if (r < 256)
            last = std::max(last, r);
    return last;
}

// ---- The user's actions ----------------------------------------------------------------------------

void AddGroupModel::Tick(int slot)
{
    if (slot < 0 || slot >= Slots || state_[size_t(slot)] == Taken || closed_)
        return;
    if (!Offered(GroupRecord::DeviceOfSlot(slot)) || GroupRecord::InputOfSlot(slot) >= ModDevice::InputCount(GroupRecord::DeviceOfSlot(slot)))
        return;
    int16_t& state = state_[size_t(slot)];
    // Free and Picked are 0 and 1, so this flips between them; Taken was turned away above.
    state = int16_t(1 - state);
    if (state == Free) {
        const int16_t old = row_[size_t(slot)];
        row_[size_t(slot)] = NoRow;
        // Closes the gap: with rows 0..3, dropping row 1 turns 2 and 3 into 1 and 2. If the
        // channel had no row, nothing moves, as no listed row is above its value.
        for (int16_t& r : row_)
            if (r > old && r < 256)
                --r;
    } else if (mode_ == 1 && !CheckPEQFreeOnDevice(slot)) {
        // Undone before a row is given, so the list stays as it was. A new group skips this check,
        // because there CheckPEQFree lowers the limit to what the channel can offer.
        state = Free;
        return;
    }
    RefreshGroupList();
}

// Gives picked channels that have no row the next one at the end, then works out the filter limit
// again. Rows already given do not change.
void AddGroupModel::RefreshGroupList()
{
    for (int16_t d = 1; d <= 32; ++d) {
        if (!Listed(d))
            continue;
        for (int k = 0; k < GroupRecord::InputsPerDevice; ++k) {
            const int slot = GroupRecord::ChannelSlot(d, k);
            if (state_[size_t(slot)] != Picked || row_[size_t(slot)] < 256)
                continue;
            // The number of listed rows is the next free row only because the rows have no gaps:
            // with 0..2 in use it gives 3. This channel still has no row and is not counted.
            row_[size_t(slot)] = int16_t(std::count_if(row_.begin(), row_.end(), [](int16_t r) { return r < 256; }));
        }
    }
    CheckPEQFree();
}

void AddGroupModel::Select(int slot) { selected_ = int16_t(slot); }

void AddGroupModel::MoveUp()
{
    if (selected_ < 0 || selected_ >= Slots || state_[size_t(selected_)] != Picked)
        return;
    const int16_t r = row_[size_t(selected_)];
    if (r <= 0 || r >= 256)
        return;
    // The neighbour takes over this row, so each row number stays in use once. Reaching row 0
    // makes the channel the master.
    const auto other = std::find(row_.begin(), row_.end(), int16_t(r - 1));
    if (other != row_.end())
        *other = r;
    row_[size_t(selected_)] = int16_t(r - 1);
    RefreshGroupList();
}

void AddGroupModel::MoveDown()
{
    if (selected_ < 0 || selected_ >= Slots || state_[size_t(selected_)] != Picked)
        return;
    const int16_t r = row_[size_t(selected_)];
    // The last row stays put, since moving it would open a gap. Moving row 0 down hands the
    // master's place to the channel below it.
    if (r >= LastRow() || r >= 256)
        return;
    const auto other = std::find(row_.begin(), row_.end(), int16_t(r + 1));
    if (other != row_.end())
        *other = r;
    row_[size_t(selected_)] = int16_t(r + 1);
    RefreshGroupList();
}

void AddGroupModel::ChooseFilterCount(int index)
{
    // The index is itself the filter count. In settings mode, going below the stored count needs a
    // yes; otherwise the stored count is put back.
    index = std::clamp(index, 0, limit_);
    if (mode_ == 1 && index < Record(group_).PeqCount &&
        Dialogs::MsgBox(ReduceFiltersText, Dialogs::YesNo, QStringLiteral("Change number of Filter")) != Dialogs::Yes) {
        filterIndex_ = std::min<int>(Record(group_).PeqCount, limit_);
        return;
    }
    filterIndex_ = index;
}

// Writes nothing until the questions are answered and row 0 is known to be filled. After a no or a
// failed check closed_ stays false, so another attempt is possible.
bool AddGroupModel::Confirm()
{
    if (closed_)
        return false;
    int16_t g = group_;
    if (mode_ == 0) {
        if (Dialogs::MsgBox(QStringLiteral("All devices will be synchronized with the parameters of the first item in the "
                                           "Group List View\r\nDo you want to continue?"),
                            Dialogs::YesNo, QStringLiteral("Add")) != Dialogs::Yes)
            return false;
        g = -1;
        // Stops at the first unused record; when none is left, g stays -1 and no group is added.
        for (int16_t h = 0; h < ModGroup::GroupCount && g < 0; ++h)
            if (ModGroup::Groups[size_t(h)].Used == 0)
                g = h;
        if (g < 0)
            return false;
        if (!tmpCheckDevonGroup()) {
            Dialogs::MsgBox(QStringLiteral("Can't add new Group, please insert a channel in the Gruop List View"),
                            Dialogs::Exclamation, QStringLiteral("Add Group"));
            return false;
        }
    } else {
        if (!tmpCheckDevonGroup()) {
            Dialogs::MsgBox(QStringLiteral("Can't update Group, please insert a channel in the Gruop List View"),
                            Dialogs::Exclamation, QStringLiteral("Group Settings"));
            return false;
        }
        if (Dialogs::MsgBox(QStringLiteral("All items will be updated with the Group's parameters.\r\nDo you want to continue?"),
                            Dialogs::YesNo, QStringLiteral("Setting")) != Dialogs::Yes)
            return false;
    }

    // The main tick holds off while the group is stored and sent.
    const FlagScope pause(ModCommon::ModalBusy);
    // SyncGroup looks for the master in the record, so the rows have to be there before it runs,
    // as do the members and filter count stored next.
    Record(g).Row = row_;
    if (mode_ == 0) {
        AddNewGroup(g);
        newGroup_ = g;
    } else {
        AddNewGroupSetting(g);
    }
    SyncGroup(g);
    closed_ = true;
    if (mode_ == 0)
        GroupWindowModel::ShowWindow(g);
    else
        GroupWindowModel::InitFrmGroup(g);
    return true;
}

// A new group closes without a question, and so does a dialog that Confirm or a refused filter
// reduction has already marked closed.
bool AddGroupModel::MayClose()
{
    if (closed_ || mode_ == 0)
        return true;
    return Dialogs::MsgBox(QStringLiteral("All the changes will be lost, do you want to continue?"), Dialogs::YesNo,
                           QStringLiteral("Group")) == Dialogs::Yes;
}

// ---- Storing and sending ---------------------------------------------------------------------------

int AddGroupModel::FreeBandCount(int16_t d, int ch)
{
    // A band the mask already claims counts as available, because PlaceFilters uses those first.
    // One that is both claimed and bypassed adds 1, not 2.
    int free = 0;
    for (int b = 0; b < Bands; ++b)
        free += MaskBit(d, ch, b) || Bypassed(d, ch, b);
    return free;
}

// The listed channel with the fewest available bands sets the limit: 6, 4 and 7 give 4, and an
// empty list leaves all bands. A new group's count follows the limit; a stored group keeps its
// count unless that exceeds the limit.
bool AddGroupModel::CheckPEQFree()
{
    int limit = Bands;
    for (int slot = 0; slot < Slots; ++slot)
        if (row_[size_t(slot)] < 256)
            limit = std::min(limit, FreeBandCount(GroupRecord::DeviceOfSlot(slot), GroupRecord::InputOfSlot(slot)));
    if (mode_ == 1) {
        GroupRecord& r = Record(group_);
        if (!loadingSettings_ && r.PeqCount > limit) {
            if (Dialogs::MsgBox(ReduceFiltersText, Dialogs::YesNo, QStringLiteral("New Settings")) != Dialogs::Yes) {
                // RefreshGroupList does not use the false result, so closed_ is what carries the
                // refusal to later calls.
                closed_ = true;
                return false;
            }
            r.PeqCount = int16_t(limit);
        }
        // Written into the record at once, before the user confirms.
        r.PeqCount = int16_t(std::clamp<int>(r.PeqCount, 0, limit));
        limit_ = limit;
        filterIndex_ = r.PeqCount;
    } else {
        limit_ = limit;
        filterIndex_ = limit;
    }
    return true;
}

bool AddGroupModel::CheckPEQFreeOnDevice(int slot)
{
    // A count equal to the available bands still fits: 4 filters pass with 4 bands but not with 3.
    if (mode_ != 1 || Record(group_).PeqCount <= FreeBandCount(GroupRecord::DeviceOfSlot(slot), GroupRecord::InputOfSlot(slot)))
        return true;
    Dialogs::MsgBox(QStringLiteral("The number of group PEQ filters is greater than the free PEQ filters of the channel\r\n"
                                   "Please bypass some PEQ Filters in the device edit window."),
                    Dialogs::Exclamation, QStringLiteral("Add to Group"));
    return false;
}

// Rows have no gaps, so row 0 is missing only when the list is empty.
bool AddGroupModel::tmpCheckDevonGroup() const { return std::find(row_.begin(), row_.end(), int16_t(0)) != row_.end(); }

// Searches the rows stored in the record, not those of the dialog. Slots means no master and is no
// valid index, so SyncMaster tests for it first.
int16_t AddGroupModel::CheckMasterDevice(int16_t g)
{
    for (int slot = 0; slot < Slots; ++slot)
        if (Record(g).Row[size_t(slot)] == 0)
            return int16_t(slot);
    return Slots;
}

void AddGroupModel::StoreMembers(GroupRecord& r) const
{
    r.Name = name.left(MaxNameLength);
    r.Used = -1;
    // Cleared first so that channels no longer picked drop out; then only picked channels on
    // listed devices are set again.
    r.Member.fill(0);
    for (int16_t d = 1; d <= 32; ++d) {
        if (!Listed(d))
            continue;
        for (int k = 0; k < GroupRecord::InputsPerDevice; ++k) {
            const int slot = GroupRecord::ChannelSlot(d, k);
            if (state_[size_t(slot)] == Picked)
                r.Member[size_t(slot)] = -1;
        }
    }
    r.PeqCount = int16_t(std::clamp(filterIndex_, 0, Bands));
}

// Sets the fields that a settings change leaves alone, then stores the shared ones. Delay, gain
// and filter values follow in SyncMaster.
void AddGroupModel::AddNewGroup(int16_t g)
{
    GroupRecord& r = Record(g);
    r.EditorOpen = 0;
    r.MeterTap = 2;
    r.WindowHandle = ModGroup::NoWindow;
    r.EditorHandle = ModGroup::NoWindow;
    StoreMembers(r);
}

void AddGroupModel::AddNewGroupSetting(int16_t g) { StoreMembers(Record(g)); }

// Assigns bands of this channel to the group's filters: first those the mask claims, then bypassed
// ones, each in rising order. With 3 filters, bands 2 and 5 claimed and 0 and 5 bypassed, filters
// 0, 1 and 2 get bands 2, 5 and 0. Filters left over when the bands run out keep NoBand.
void AddGroupModel::PlaceFilters(GroupRecord& r, int slot)
{
    for (auto& map : r.FilterBandMap)
        map[size_t(slot)] = GroupRecord::NoBand;
    const int count = std::clamp<int>(r.PeqCount, 0, Bands);
    const int16_t d = GroupRecord::DeviceOfSlot(slot);
    const int ch = GroupRecord::InputOfSlot(slot);
    int n = 0;
    for (int b = 0; b < Bands && n < count; ++b)
        if (MaskBit(d, ch, b))
            r.FilterBandMap[size_t(n++)][size_t(slot)] = int16_t(b);
    // Claimed bands are left out because the first pass has used them; a band that is both claimed
    // and bypassed would otherwise serve two filters.
    for (int b = 0; b < Bands && n < count; ++b)
        if (Bypassed(d, ch, b) && !MaskBit(d, ch, b))
            r.FilterBandMap[size_t(n++)][size_t(slot)] = int16_t(b);
}

// Bands 0 and 10 give 0x0401. Filters without a band add no bit, which also keeps a negative
// number out of the shift.
uint16_t AddGroupModel::BandMask(const GroupRecord& r, int slot)
{
    uint16_t mask = 0;
    for (int k = 0; k < Bands; ++k)
        if (r.BandOf(slot, k) >= 0)
            mask = uint16_t(mask | (1u << r.BandOf(slot, k)));
    return mask;
}

// Copies the delay, gain and filter bytes of row 0's channel into the record, where they become
// the group's values. Sending them is left to SyncGroup.
void AddGroupModel::SyncMaster(int16_t g)
{
    const int16_t s = CheckMasterDevice(g);
    GroupRecord& r = Record(g);
    if (s >= Slots || !r.IsMember(s))
        return;
    const int16_t d = GroupRecord::DeviceOfSlot(s);
    const int ch = GroupRecord::InputOfSlot(s);
    r.DelayMsHigh = ModVar::InfoByte(d, InfoField::GroupDelayMsHigh, ch);
    r.DelayMsLow = ModVar::InfoByte(d, InfoField::GroupDelayMsLow, ch);
    r.DelaySamples = ModVar::InfoByte(d, InfoField::GroupDelaySamples, ch);
    r.Gain = ModVar::InfoByte(d, InfoField::GroupGain, ch);
    PlaceFilters(r, s);
    for (int k = 0; k < std::clamp<int>(r.PeqCount, 0, Bands); ++k) {
        const int b = r.BandOf(s, k);
        if (b < 0)
            continue;   // an amplifier changed since the dialog counted its bands: no band, no copy
        r.FilterType[size_t(k)] = ModVar::ParamByte(d, ParamField::InputPeqType, ch, b);
        r.FilterFreqHigh[size_t(k)] = ModVar::ParamByte(d, ParamField::InputPeqFreqHigh, ch, b);
        r.FilterFreqLow[size_t(k)] = ModVar::ParamByte(d, ParamField::InputPeqFreqLow, ch, b);
        r.FilterQ[size_t(k)] = ModVar::ParamByte(d, ParamField::InputPeqQ, ch, b);
        // Copied whole, so bit 7 carries the band's bypass state into the group filter.
        r.FilterGain[size_t(k)] = ModVar::ParamByte(d, ParamField::InputPeqGain, ch, b);
    }
}

void AddGroupModel::SyncGroup(int16_t g)
{
    // In settings mode the record's own values are sent, so the master channel is not read.
    if (mode_ == 0)
        SyncMaster(g);
    GroupRecord& r = Record(g);
    for (int slot = 0; slot < Slots; ++slot) {
        // Members that cannot be edited are passed over whole: their mask, grouped bit and sync
        // flag stay as they were.
        if (!r.IsMember(slot) || !ModEditGroup::IsMemberEditable(g, slot))
            continue;
        const int16_t d = GroupRecord::DeviceOfSlot(slot);
        const int ch = GroupRecord::InputOfSlot(slot);
        ModEditGroup::SendGroupDelay(g, slot);
        ModEditGroup::SendGroupGain(g, slot);
        // Must come before the mask is rewritten below, because it reads the old mask to keep the
        // group on bands it already holds.
        PlaceFilters(r, slot);
        for (int k = 0; k < std::clamp<int>(r.PeqCount, 0, Bands); ++k)
            ModEditGroup::SendGroupPeq(g, slot, k);

        const uint16_t mask = BandMask(r, slot);
        // Same byte order as MaskBit reads: 0x0401 is stored as 0x04, then 0x01. The new mask
        // replaces the old one, so bands the group no longer uses are released.
        ModVar::InfoByte(d, InfoField::GroupMembership, ch, 0) = uint8_t(mask >> 8);
        ModVar::InfoByte(d, InfoField::GroupMembership, ch, 1) = uint8_t(mask & 0xFF);
        ModVar::WriteInfoField(d, InfoField::GroupMembership, ch);
        uint8_t& grouped = ModVar::InfoByte(d, InfoField::GroupedChannels);
        // The byte is shared by the device's inputs, so only this channel's bit is added: 0x01
        // with channel 2 becomes 0x05.
        grouped = uint8_t(grouped | (1u << ch));
        ModVar::WriteInfoField(d, InfoField::GroupedChannels);
        r.SyncFlag[size_t(slot)] = 0;

        if (ModDevice::ChannelPageShows(d, ch)) {
            const ModRxTx::SendScope quiet;
            ModFunc::ShowChannelPage(d);
            ModGraph::RefreshChannelPlot(d, int16_t(ch));
        }
    }
}
