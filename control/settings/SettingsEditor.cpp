/*
 * Holds a working copy of one amplifier's settings for the settings window and sends a page when
 * it is applied. FormLoad fills the shared state s_ through the Init methods, and clicks and typed
 * text change that state. Timer1_Timer compares the shown page with the device images or stored
 * texts and sets pageChanged, without which ApplyPage and CancelPage do nothing. The Apply methods
 * update the images and send to the amplifier; CancelPage loads the page again. Group resets and
 * boost changes skip this path and act on the click.
 */
#include "control/settings/SettingsEditor.h"

#include "control/app/MainWindowView.h"
#include "control/app/ModMainMenus.h"
#include "control/app/ModOutputUnit.h"
#include "control/app/OptionLists.h"
#include "control/app/PopupMenus.h"
#include "control/channel_window/ChannelEditor.h"
#include "amp/DeviceCommand.h"
#include "amp/DeviceMemoryMap.h"
#include "control/device/ModCommon.h"
#include "control/device/ModDevice.h"
#include "control/device/ModRxTx.h"
#include "control/device/ModVar.h"
#include "control/groups/ModGroup.h"
#include "control/params/BlockFrame.h"
#include "control/params/ChannelWindow.h"
#include "control/params/ModFunc.h"
#include "amp/ParamFields.h"
#include "control/programs/ModFuncPrograms.h"
#include "platform/Cp1252.h"
#include "platform/Dialogs.h"
#include "platform/NumberText.h"

namespace {

namespace P = SettingsPage;

constexpr uint8_t BoostSmooth = 127;
constexpr uint8_t BoostHard = 255;
constexpr uint8_t PresetChangedBit = 0x02;

constexpr int ButtonHeight = 435;     // twips
constexpr int ButtonGap = 60;
constexpr int FirstButtonTop = 630;

constexpr int16_t CmdBridge = 17;
constexpr int16_t CmdExternalPot = 19;
constexpr int16_t CmdAmpGain = 39;
constexpr int16_t CmdAmpBoost = 54;

const QString ApplyTitle = QStringLiteral("Apply");

bool IsModel(int model, std::initializer_list<int> codes)
{
    return std::find(codes.begin(), codes.end(), model) != codes.end();
}

bool BridgeModel(int model) { return IsModel(model, {35, 37}); }
// A model in neither list is possible: callers test both, and then leave the bridge items as they
// are.
bool NoBridgeModel(int model) { return IsModel(model, {32, 33, 34, 36, 38, 39, 40, 41}); }

int ToInt(const QString& text) { return int(ModCommon::RoundHalfEven(NumberText::Parse(text))); }

// The range a new-settings octet box holds its value to (boxes 4..7 show the settings in use).
std::pair<int, int> OctetRange(SettingsEditor::Octets row, int index)
{
    // Only the Net row allows 0 to 255 throughout. In the other two rows the first new-settings
    // box holds 1 to 223 and the last 1 to 254, so 240 typed first becomes 223 and 255 typed last
    // becomes 254.
    if (row == SettingsEditor::Octets::Net || index > 3)
        return row == SettingsEditor::Octets::Net ? std::pair{0, 255} : std::pair{INT_MIN, INT_MAX};
    if (index == 0)
        return {1, 223};
    if (index == 3)
        return {1, 254};
    return {0, 255};
}

bool AllAscii(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= 127; });
}

// Sends the bytes without touching the images; callers that change a setting update the image
// themselves.
int16_t WriteBytes(int16_t device, int address, std::initializer_list<uint8_t> bytes)
{
    std::vector<uint8_t> data(bytes);
    return BlockFrame::WriteBlock(device, address, data.data(), int(data.size()));
}

} // namespace

// ---- Access to the device ------------------------------------------------------------------

uint8_t& SettingsEditor::Info(int offset) { return ModVar::InfoImages[size_t(s_.device)][size_t(offset)]; }
// Info and Param return references into the images: assigning through them changes the image but
// sends nothing. The slot is valid because FormLoad replaces a bad one with 0.
uint8_t& SettingsEditor::Param(int offset) { return ModVar::ParamImages[size_t(s_.device)][size_t(offset)]; }
int SettingsEditor::InputCount() const { return ModDevice::InputCounts[size_t(s_.device)]; }
int SettingsEditor::OutputCount() const { return ModDevice::OutputCounts[size_t(s_.device)]; }
int SettingsEditor::Model() const { return ModVar::DeviceConn[size_t(s_.device)].Model; }

void SettingsEditor::Redraw() { SettingsWindow.Call(&SettingsView::Redraw); }

// ---- Frame -----------------------------------------------------------------------------------

void SettingsEditor::FormLoad(int16_t device)
{
    s_ = State{};
    // Nine names, from 40 Hz at index 0 to 120 Hz at index 8.
    for (int i = 0; i < 9; ++i)
        s_.freqNames[size_t(i)] = QString::number(40 + 10 * i) + QStringLiteral(" Hz");
    s_.buttonVisible.fill(true);
    // The Init methods only switch these row flags off, so the rows must start as shown and
    // enabled before they run.
    s_.resetRowShown.fill(true);
    s_.resetRowEnabled.fill(true);
    s_.channelRowShown.fill(true);
    s_.device = ModDevice::ValidSlot(device) ? device : 0;
    // The Init methods below use the input and output counts to decide which rows exist, so the
    // counts are brought up to date first.
    ModDevice::RefreshCounts(s_.device);

    InitLANPar();
    InitLabels();
    InitGroupReset();
    InitRecallMode();
    InitAmpGain();
    InitUser();
    InitUserPwd();
    InitAdminPwd();
    SetPageButtonsByModel();
    s_.currentPage = P::NoPage;
    SelectPage(P::Label);
    ArrangePageButtons();
    Redraw();
}

void SettingsEditor::SetPageButtonsByModel()
{
    const int model = Model();
    if (BridgeModel(model)) {
        s_.buttonVisible[P::BridgeMode] = true;
        // Loads the bridge bits as well, overwriting any edit; RefreshFormSettings saves and
        // restores them around this call.
        InitBridgePage();
    } else if (NoBridgeModel(model)) {
        s_.buttonVisible[P::BridgeMode] = false;
    }
    InitAmpBoost();
    s_.buttonVisible[P::ExtPot] = false;
    if (ModCommon::FwAmpBoost[size_t(s_.device)] == 0)
        s_.buttonVisible[P::AmpBoost] = false;
}

void SettingsEditor::ArrangePageButtons()
{
    int top = FirstButtonTop;
    // Each button takes 435 + 60 = 495 twips, so the tops run 630, 1125, 1620 and so on.
    auto place = [&](int i) {
        s_.buttonTop[size_t(i)] = top;
        top += ButtonHeight + ButtonGap;
    };
    for (int i = 0; i <= 4; ++i)
        place(i);
    // The boost button goes between buttons 4 and 5, at 3105. Without boost support it takes no
    // place, and button 5 moves up to 3105 instead of standing at 3600.
    if (ModCommon::FwAmpBoost[size_t(s_.device)] != 0)
        place(P::AmpBoost);
    else
        s_.buttonVisible[P::AmpBoost] = false;
    for (int i : {5, 6, 7})
        place(i);
}

void SettingsEditor::SelectPage(int16_t page)
{
    if (page < 0 || page >= P::Pages)
        return;
    s_.currentPage = page;
    // The status marks the one selected button. The pageChanged flags are not touched, so edits on
    // the page being left stay pending.
    for (int i = 0; i < P::Pages; ++i)
        s_.buttonStatus[size_t(i)] = i == page ? 1 : 0;
    s_.applyStatus = 0;
    // These two pages act on each click, so they have nothing to apply or cancel.
    s_.applyCancelShown = page != P::GroupReset && page != P::AmpBoost;
    Redraw();
}

void SettingsEditor::UCBtnSettings_Click(int16_t index)
{
    // A click on the page already shown is ignored, so it does not reset the flashing of APPLY.
    if (index != s_.currentPage)
        SelectPage(index);
}

void SettingsEditor::UCBtnApply_Click()
{
    // The flag is what the latest tick found, so an edit made since then is not applied until the
    // next tick has seen it.
    if (s_.currentPage < P::Pages && s_.pageChanged[size_t(s_.currentPage)] != 0)
        ApplyPage(s_.currentPage);
}

void SettingsEditor::UCBtnCancel_Click()
{
    if (s_.currentPage < P::Pages && s_.pageChanged[size_t(s_.currentPage)] != 0)
        CancelPage(s_.currentPage);
}

void SettingsEditor::UCBtnApply1_Click()
{
    // The second pair of buttons serves the lock bits. They share the USER page with the password
    // boxes but have their own changed flag, so either part can be applied alone.
    if (s_.pageChanged[P::LockFunctions] != 0)
        ApplyPage(P::LockFunctions);
}

void SettingsEditor::UCBtnCancel1_Click()
{
    if (s_.pageChanged[P::LockFunctions] != 0)
        CancelPage(P::LockFunctions);
}

void SettingsEditor::RefreshFormSettings(int16_t device)
{
    // Only the window's own amplifier refills it, and a page the user is editing keeps the
    // user's edits: a change reported by the amplifier must not wipe what was typed.
    if (device != s_.device || s_.currentPage == P::NoPage)
        return;
    auto pending = [&](int page) { return s_.pageChanged[size_t(page)] != 0; };
    if (!pending(P::Lan))
        InitLANPar();
    if (!pending(P::Label))
        InitLabels();
    // Group resets are carried out on the click, so this page has no edits to protect.
    InitGroupReset();
    if (!pending(P::RecallMode))
        InitRecallMode();
    if (!pending(P::AmpGain))
        InitAmpGain();
    if (!pending(P::LockFunctions))
        InitUser();
    if (!pending(P::User))
        InitUserPwd();
    if (!pending(P::Admin))
        InitAdminPwd();
    // SetPageButtonsByModel reloads the bridge bits for a bridge model; pending ones are saved
    // here and put back afterwards.
    const uint8_t bridge = s_.bridgeBits;
    SetPageButtonsByModel();
    if (pending(P::BridgeMode))
        s_.bridgeBits = bridge;
    Redraw();
}

// ---- Change tick, APPLY, CANCEL --------------------------------------------------------------

void SettingsEditor::Timer1_Timer()
{
    // Only the shown page is compared; the other pages keep the flag of the last tick that saw
    // them.
    const int16_t page = s_.currentPage;
    auto& changed = s_.pageChanged;
    // A set flag is -1, and the tests elsewhere only ask for a value other than 0.
    auto mark = [&](int p, bool differs) { changed[size_t(p)] = differs ? -1 : 0; };
    switch (page) {
    case P::Lan: {
        changed[P::Lan] = 0;
        s_.lanChanged = 0;
        bool differs = s_.lanMode != Info(PF::LanMode);
        for (int i = 0; i < 4 && !differs; ++i) {
            for (int row = 0; row < 3 && !differs; ++row) {
                const QString& text = s_.octetTexts[size_t(row)][size_t(i)];
                // A text that is no number counts as a change. This lets APPLY get as far as
                // CheckLanAddresses, which then refuses it with a message. Addresses lie in rows
                // of four: row 1, octet 2 is entry 6.
                differs = !NumberText::IsNumber(text) || ToInt(text) != s_.lanAddress[size_t(row * 4 + i)];
            }
        }
        if (differs)
            changed[P::Lan] = s_.lanChanged = -1;
        break;
    }
    case P::Label: {
        bool differs = ModDevice::ValidSlot(s_.device) && s_.nameText.trimmed() != s_.storedName;
        for (int i = 0; i < InputCount(); ++i)
            differs = differs || s_.channelTexts[size_t(i)].trimmed() != s_.storedChannels[size_t(i)];
        for (int o = 0; o < OutputCount(); ++o) {
            // Outputs start at entry 8. Their differences are also recorded one by one, because
            // ApplyLabels marks the channel preset of each renamed output.
            const bool name = s_.channelTexts[size_t(8 + o)].trimmed() != s_.storedChannels[size_t(8 + o)];
            s_.outputNameChanged[size_t(o)] = name ? -1 : 0;
            differs = differs || name;
        }
        mark(P::Label, differs);
        break;
    }
    case P::RecallMode: mark(page, s_.recallModeByte != Info(PF::RecallMode)); break;
    case P::AmpGain: mark(page, s_.ampGainByte != Param(PF::AmpGain)); break;
    case P::User:
        // The one page feeds two flags: the lock bits set LockFunctions, the password boxes set
        // User.
        mark(P::LockFunctions, s_.lockHi != Info(PF::DeviceLockBits) || s_.lockLo != Info(PF::DeviceLockBits + 1));
        mark(P::User, s_.userText != s_.storedUser || s_.userNewText != s_.storedUserNew);
        break;
    case P::Admin: mark(page, s_.adminText != s_.storedAdmin || s_.adminNewText != s_.storedAdminNew); break;
    case P::BridgeMode: mark(page, s_.bridgeBits != Param(PF::BridgeBits)); break;
    case P::ExtPot: {
        bool differs = s_.potEnableBits != Info(PF::PotBits);
        for (int k = 0; k < 8; ++k)
            differs = differs || s_.potAssignment[size_t(k)] != Info(PF::PotAssign + k);
        mark(page, differs);
        break;
    }
    // Boost clicks are sent at once, so this page is never pending.
    case P::AmpBoost: changed[P::AmpBoost] = 0; break;
    default: break;
    }

    if (page == P::User) {
        if (changed[P::LockFunctions] != 0) {
            // Alternates 1, 0, 1 with each tick, which makes the APPLY button flash while there is
            // something to apply.
            s_.lockApplyFlash = int16_t(1 - s_.lockApplyFlash);
            s_.apply1Status = s_.lockApplyFlash;
        } else {
            s_.apply1Status = 0;
        }
    }
    if (page < P::Pages && changed[size_t(page)] != 0) {
        s_.applyFlash = int16_t(1 - s_.applyFlash);
        s_.applyStatus = s_.applyFlash;
    } else {
        s_.applyStatus = 0;
    }
    Redraw();
}

void SettingsEditor::ApplyPage(int16_t page)
{
    // LockFunctions is accepted here although it is no page of its own; it is reached through the
    // second pair of buttons.
    if (page < 0 || page > P::LockFunctions || s_.pageChanged[size_t(page)] == 0)
        return;
    switch (page) {
    case P::Lan:
        // CheckLanAddresses answers true when an octet is bad; the page then stays pending and
        // nothing is written.
        if (s_.lanChanged != 0 && CheckLanAddresses())
            return;
        ApplyLanSettings();
        break;
    case P::Label: {
        // The device name and the label of each existing channel have to pass before ApplyLabels
        // runs, so one bad name holds back the whole page. Blank names fail, since the text is
        // trimmed first.
        auto check = [](const QString& text) {
            const QString name = text.trimmed();
            if (name.isEmpty()) {
                Dialogs::MsgBox(QStringLiteral("Please enter a name"), Dialogs::Exclamation, QStringLiteral("Can't APPLY"));
                return false;
            }
            if (!AllAscii(name)) {
                Dialogs::MsgBox(QStringLiteral("Some symbols are not admitted"), Dialogs::Exclamation,
                                QStringLiteral("Can't APPLY"));
                return false;
            }
            return true;
        };
        if (!check(s_.nameText))
            return;
        for (int i = 0; i < InputCount(); ++i)
            if (!check(s_.channelTexts[size_t(i)]))
                return;
        for (int o = 0; o < OutputCount(); ++o)
            if (!check(s_.channelTexts[size_t(8 + o)]))
                return;
        ApplyLabels();
        break;
    }
    case P::RecallMode: ApplyRecallMode(); break;
    case P::AmpGain: ApplyAmpGain(); break;
    case P::User: ApplyPasswordPage(false); break;
    case P::Admin: ApplyPasswordPage(true); break;
    case P::BridgeMode: ApplyBridgeMode(); break;
    case P::ExtPot: ApplyExtPot(); break;
    case P::LockFunctions: ApplyLockModes(); break;
    default: break;
    }
    // The changed flag is not cleared here: the next tick compares again and drops it once the
    // image equals the working copy.
    Redraw();
}

void SettingsEditor::CancelPage(int16_t page)
{
    if (page < 0 || page > P::LockFunctions || s_.pageChanged[size_t(page)] == 0)
        return;
    switch (page) {
    case P::Lan: InitLANPar(); break;
    case P::Label: InitLabels(); break;
    case P::RecallMode: InitRecallMode(); break;
    case P::AmpGain: InitAmpGain(); break;
    case P::BridgeMode: InitBridgePage(); break;
    case P::ExtPot: InitExtPot(); break;
    case P::User: InitUserPwd(); Redraw(); return;           // the next tick clears the flag
    case P::Admin: InitAdminPwd(); Redraw(); return;
    case P::LockFunctions: InitUser(); Redraw(); return;
    default: return;
    }
    // These pages equal the device's values again, so the flag goes at once and a second CANCEL
    // does nothing.
    s_.pageChanged[size_t(page)] = 0;
    Redraw();
}

// ---- LAN -------------------------------------------------------------------------------------

void SettingsEditor::InitLANPar()
{
    const DeviceConnRecord& conn = ModVar::DeviceConn[size_t(s_.device)];
    // With a LinkKind other than 0 the new settings cannot be edited, and the note is shown.
    const bool lan = conn.LinkKind != 0;
    s_.newLanEnabled = !lan;
    s_.lanNoteShown = lan;
    // The addresses in use come from the reply; when no reply can come (sending suppressed
    // during a refresh, the amplifier off-line) or none came, the last ones shown stay.
    const bool canSend = ModRxTx::SendSuppressFlag == 0 && conn.OnLine != 0;
    s_.lastResult = ModRxTx::RxTxCommand(s_.device, CmdReadLanParams);
    if (canSend && s_.lastResult == 0) {
        // The twelve address bytes start at byte 4 of the reply, so bytes 4 to 15 are read.
        for (int i = 0; i < 12; ++i)
            s_.currentLanAddress[size_t(i)] = ModRxTx::RxReplyBuffer[size_t(4 + i)];
    }
    s_.lanMode = Info(PF::LanMode);
    // The image holds the three addresses one after another, four bytes each. Octet i of a row is
    // entry row * 4 + i, so octet 1 of row 2 is entry 9.
    for (int i = 0; i < 12; ++i)
        s_.lanAddress[size_t(i)] = Info(PF::IpAddress + i);
    for (int row = 0; row < 3; ++row) {
        for (int i = 0; i < 4; ++i) {
            // Boxes 0 to 3 of a row show the new settings, boxes 4 to 7 the address in use.
            s_.octetTexts[size_t(row)][size_t(i)] = QString::number(s_.lanAddress[size_t(row * 4 + i)]);
            s_.octetTexts[size_t(row)][size_t(4 + i)] = QString::number(s_.currentLanAddress[size_t(row * 4 + i)]);
        }
    }
    Redraw();
}

void SettingsEditor::LabelLANMode_Click(int16_t index)
{
    // Changes only the working copy. The boxes go back to the addresses last loaded or applied, so
    // octets typed before the click are dropped.
    s_.lanMode = uint8_t(index);
    for (int row = 0; row < 3; ++row)
        for (int i = 0; i < 4; ++i)
            s_.octetTexts[size_t(row)][size_t(i)] = QString::number(s_.lanAddress[size_t(row * 4 + i)]);
    Redraw();
}

void SettingsEditor::OctetChanged(Octets row, int index, QString& text)
{
    if (index < 0 || index > 7)
        return;
    // The text is corrected in place, so the caller gets back what the box should show. Anything
    // that is no number empties it; a number outside the box's range becomes the nearer limit.
    if (!NumberText::IsNumber(text)) {
        text.clear();
    } else {
        const auto [low, high] = OctetRange(row, index);
        const double value = ModCommon::RoundHalfEven(NumberText::Parse(text));
        if (value < low)
            text = QString::number(low);
        else if (value > high)
            text = QString::number(high);
    }
    s_.octetTexts[size_t(row)][size_t(index)] = text;
}

bool SettingsEditor::CheckLanAddresses()
{
    static const QString messages[3] = {QStringLiteral("Please insert a correct IP Address"),
                                        QStringLiteral("Please insert a correct Subnet Mask"),
                                        QStringLiteral("Please insert a correct Gateway")};
    // Goes octet by octet across the three rows, so an empty second gateway octet is reported
    // before an empty third address octet. Only the first bad one gives a message.
    for (int i = 0; i < 4; ++i) {
        for (int row = 0; row < 3; ++row) {
            if (!NumberText::IsNumber(s_.octetTexts[size_t(row)][size_t(i)])) {
                Dialogs::MsgBox(messages[row], Dialogs::Exclamation, ApplyTitle);
                return true;
            }
        }
    }
    return false;
}

void SettingsEditor::ApplyLanSettings()
{
    for (int row = 0; row < 3; ++row)
        for (int i = 0; i < 4; ++i) {
            const QString& text = s_.octetTexts[size_t(row)][size_t(i)];
            // Storing the result in lanAddress as well makes the next tick find the boxes
            // unchanged.
            s_.lanAddress[size_t(row * 4 + i)] = uint8_t(std::clamp(NumberText::IsNumber(text) ? ToInt(text) : 0, 0, 255));
        }
    for (int i = 0; i < 12; ++i)
        Info(PF::IpAddress + i) = s_.lanAddress[size_t(i)];
    Info(PF::LanMode) = s_.lanMode;
    // Sends the four bytes from the image, so the image has to be filled before the first call.
    auto send = [&](uint8_t code, int from, uint8_t fifth) {
        s_.lastResult = ModRxTx::RxTxCommand(s_.device, code, Info(from), Info(from + 1), Info(from + 2),
                                             Info(from + 3), fifth);
    };
    send(CmdSetSubnetMask, PF::SubnetMask, 0);
    send(CmdSetGateway, PF::Gateway, 0);
    // Only the address command carries the LAN mode. Being sent last, it is also the one whose
    // result remains in lastResult.
    send(CmdSetIpAddress, PF::IpAddress, Info(PF::LanMode));
}

// ---- LABEL -----------------------------------------------------------------------------------

void SettingsEditor::InitLabels()
{
    s_.nameText = ModDevice::DeviceName(s_.device);
    s_.storedName = s_.nameText;
    for (int i = 0; i < 8; ++i) {
        for (int side = 0; side < 2; ++side) {
            // Inputs use entries 0 to 7 and outputs 8 to 15, so the third output is entry 10.
            const int c = side * 8 + i;
            if (i < (side == 0 ? InputCount() : OutputCount())) {
                s_.channelTexts[size_t(c)] = ModVar::ChannelLabel(s_.device, int16_t(c));
                s_.storedChannels[size_t(c)] = s_.channelTexts[size_t(c)].trimmed();
            } else {
                s_.channelRowShown[size_t(c)] = false;     // never shown again while the window exists
            }
        }
    }
    Redraw();
}

void SettingsEditor::NameChanged(int index, QString& text)
{
    // Only the first character is tested here. One further on is caught by NameKeyTyped when it is
    // typed as a key, or by ApplyPage's check of the whole name.
    if (!text.isEmpty() && text.at(0).unicode() > 127)
        text.clear();
    if (index < 0)
        s_.nameText = text;
    else if (index < Channels)
        s_.channelTexts[size_t(index)] = text;
}

bool SettingsEditor::NameKeyTyped(int index, QChar key)
{
    if (key.unicode() <= 127)
        return true;
    // A key beyond code 127 empties the whole name, not just that key, and the answer is false.
    QString emptied;
    NameChanged(index, emptied);
    return false;
}

void SettingsEditor::ApplyLabels()
{
    const int16_t d = s_.device;
    QString name = s_.nameText.trimmed();
    ModDevice::SetDeviceName(d, name);
    s_.storedName = name;
    std::copy_n(&Info(PF::DeviceName), ModDevice::NameBytes, ModRxTx::TxDataBuffer.begin());
    // The bytes sent are those of the image, so SetDeviceName has to come first.
    s_.lastResult = BlockFrame::WriteBlock(d, PF::DeviceName, &Info(PF::DeviceName), ModDevice::NameBytes);
    ModDevice::ShowDeviceName(d);
    // The caption is redrawn only if the channel editor is open and showing this device.
    if (ModVar::DeviceConn[size_t(d)].EditorOpen != 0 && ModDevice::EditorDevice == d)
        ChannelWindow::ShowWindowCaption(d);

    for (int side = 0; side < 2; ++side) {
        const int count = side == 0 ? InputCount() : OutputCount();
        const ParamField field = side == 0 ? ParamField::InputLabel : ParamField::OutputLabel;
        std::vector<uint8_t> data;
        for (int i = 0; i < count; ++i) {
            const int c = side * 8 + i;
            const QString label = s_.channelTexts[size_t(c)].trimmed();
            ModVar::SetChannelLabel(d, label, int16_t(c));
            s_.storedChannels[size_t(c)] = label;
            // Read back from the image after SetChannelLabel, so the block carries exactly what
            // the image holds. Each label is six bytes and all of one side go in a single write:
            // eight labels make 48 bytes from the first label's address.
            for (int k = 0; k < 6; ++k)
                data.push_back(ModVar::ParamByte(d, field, i, k));
        }
        if (count > 0) {
            s_.lastResult = BlockFrame::WriteBlock(d, ModVar::ParamFieldAddress(field, 0), data.data(), int(data.size()));
        }
    }

    // A renamed output 1..4 no longer matches the channel preset it was loaded from.
    for (int o = 0; o < std::min(OutputCount(), 4); ++o) {
        if (s_.outputNameChanged[size_t(o)] == 0)
            continue;
        // Cleared here because the tick only refreshes these flags while the LABEL page is shown;
        // a flag left set would mark the preset again on another APPLY.
        s_.outputNameChanged[size_t(o)] = 0;
        ModVar::MarkPresetChanged(d, o);
        uint8_t& flags = ModVar::ParamByte(d, ParamField::OutputPresetInfo, o, 0);
        // Only the changed bit is added, and the other flags stay: 0x05 becomes 0x07.
        flags |= PresetChangedBit;
        s_.lastResult = WriteBytes(d, ModVar::ParamFieldAddress(ParamField::OutputPresetInfo, o), {flags});
    }
    ModFunc::ShowChannelNames(d);
}

// ---- GROUP RESET / RECALL MODE ---------------------------------------------------------------

void SettingsEditor::InitGroupReset()
{
    for (int i = 0; i < 8; ++i) {
        if (i >= InputCount()) {
            s_.resetRowShown[size_t(i)] = false;
            continue;
        }
        for (int g = 0; g < ModGroup::GroupCount; ++g) {
            // Membership in a single group that is in use is enough to disable the row. Nothing
            // here enables it again, so it stays off until the next FormLoad.
            if (BlockFrame::GroupInUse(g) && BlockFrame::GroupMember(g, s_.device, i))
                s_.resetRowEnabled[size_t(i)] = false;
        }
    }
    Redraw();
}

void SettingsEditor::LabelReset_Click(int16_t input)
{
    // An input that does not exist or whose row is disabled is ignored before the question is
    // asked.
    if (input < 0 || input >= InputCount() || !s_.resetRowEnabled[size_t(input)])
        return;
    const int16_t d = s_.device;
    // Only the answer 6 goes on; any other leaves the groups and the amplifier untouched.
    if (SettingsWindow.Ask(&SettingsView::AskGroupReset, 7, d, input) != 6)
        return;
    const MainWindow::BusyPointer busy;
    ModFunc::ResetInputGroupPart(d, input);

    // Both membership bytes are cleared in the image and on the amplifier, so the two keep
    // agreeing.
    ModVar::InfoByte(d, InfoField::GroupMembership, input, 0) = 0;
    ModVar::InfoByte(d, InfoField::GroupMembership, input, 1) = 0;
    s_.lastResult = WriteBytes(d, ModVar::InfoFieldAddress(InfoField::GroupMembership, input), {0, 0});

    ModFunc::RedrawInputBands(d, input);

    uint8_t& grouped = Info(PF::GroupInputMask);
    // Takes only this input's bit out of the mask: 0b0101 with input 2 becomes 0b0001.
    grouped = uint8_t(grouped & ~(1u << input));
    ModGroup::HoldMember(GroupRecord::ChannelSlot(d, input), false);
    s_.lastResult = WriteBytes(d, PF::GroupInputMask, {grouped});
    Redraw();
}

void SettingsEditor::InitRecallMode()
{
    s_.recallModeByte = Info(PF::RecallMode);
    if (BridgeModel(Model()))
        s_.bridgeRecallRowShown = true;
    else if (NoBridgeModel(Model()))
        s_.bridgeRecallRowShown = false;
    Redraw();
}

void SettingsEditor::LabelRecallMode_Click(int16_t bit)
{
    if (bit < 0 || bit > 7)
        return;
    // Flips one bit of the working copy, so bit 3 turns 0x05 into 0x0D. Nothing is sent before
    // APPLY.
    ModCommon::SetByteBit(bit, 1 - ModCommon::TestByteBit(bit, s_.recallModeByte), s_.recallModeByte);
    Redraw();
}

void SettingsEditor::ApplyRecallMode()
{
    // The image is updated together with the amplifier, so the next tick finds no difference and
    // the page is no longer pending.
    Info(PF::RecallMode) = s_.recallModeByte;
    s_.lastResult = WriteBytes(s_.device, PF::RecallMode, {s_.recallModeByte});
}

// ---- AMP GAIN --------------------------------------------------------------------------------

void SettingsEditor::InitAmpGain()
{
    const int model = Model();
    const char* const* captions;
    static const char* const low[3] = {"26dB", "32dB", "38dB"};
    static const char* const m33[3] = {"19dB", "25dB", "31dB"};
    static const char* const m34[3] = {"24dB", "30dB", "36dB"};
    static const char* const other[3] = {"21dB", "27dB", "33dB"};
    // Only the captions depend on the model; the bits behind them mean the same items. Models 35,
    // 36 and 37 take the last set, like any code not named here.
    if (IsModel(model, {32, 38, 39, 40, 41}))
        captions = low;
    else if (model == 33)
        captions = m33;
    else if (model == 34)
        captions = m34;
    else
        captions = other;
    for (int i = 0; i < 3; ++i)
        s_.gainCaptions[size_t(i)] = QString::fromLatin1(captions[i]);
    s_.ampGainByte = Param(PF::AmpGain);
    for (int k = 0; k < 3; ++k)
        s_.ampGainBits[size_t(k)] = ModCommon::TestByteBit(k, s_.ampGainByte);
    Redraw();
}

int16_t SettingsEditor::SelectedGainItem() const
{
    // Item 4 needs both bit 0 and bit 2; otherwise bit 1 alone decides. Bits 0 to 2 of 1, 0, 1
    // give item 4, while 0, 1, 1 give item 3.
    if (s_.ampGainBits[0] == 1 && s_.ampGainBits[2] == 1)
        return 4;
    return s_.ampGainBits[1] == 0 ? 2 : 3;
}

void SettingsEditor::LabelAmpGain_Click(int16_t index)
{
    auto& bits = s_.ampGainBits;
    // Items 0 and 1 write bit 0, items 2 and 3 write bit 1 and clear bit 2, and item 4 toggles bit
    // 2. From bits 1, 0, 0 a click on item 4 gives 1, 0, 1; a click on item 3 then gives 1, 1, 0.
    if (index == 0 || index == 1) {
        bits[0] = index;
    } else if (index == 2 || index == 3) {
        if (bits[2] == 1)
            bits[2] = 0;
        bits[1] = int16_t(index - 2);
    } else if (index == 4) {
        bits[2] = int16_t(1 - bits[2]);
    } else {
        return;
    }
    // Only the three low bits are written back, so the other bits of the byte keep the value they
    // were loaded with.
    for (int k = 0; k < 3; ++k)
        ModCommon::SetByteBit(k, bits[size_t(k)], s_.ampGainByte);
    Redraw();
}

void SettingsEditor::ApplyAmpGain()
{
    const int16_t d = s_.device;
    Param(PF::AmpGain) = s_.ampGainByte;
    s_.lastResult = ModRxTx::RxTxCommand(d, CmdAmpGain, s_.ampGainByte);
    ModFunc::ShowMeterForAmpGain(d);
    const int16_t page = ModDevice::EditorPage[size_t(d)];
    // Editor pages 0 to 7 are the input channels; their compressor and noise gate displays depend
    // on the gain.
    if (page >= 0 && page < 8) {
        ModFunc::ShowCompressorForAmpGain(d, page);
        using ChannelWindow::Ctl;
        // The slider runs against the list: with a maximum of 10 and a value of 3 the level is
        // entry 7. The test below keeps a position outside the list from being looked up.
        const int position = ChannelWindow::Max(Ctl::SliderNG, 0) - ChannelWindow::Value(Ctl::SliderNG, 0);
        if (position >= 0 && position < int(OptionLists::NoiseGateLevels.size())) {
            // Bit 0 of the gain byte shifts the shown level by 5, so a list entry of -60 would
            // read -55.
            const int level = OptionLists::NoiseGateLevels[size_t(position)] + (ModCommon::TestByteBit(0, s_.ampGainByte) == 1 ? 5 : 0);
            ChannelWindow::SetText(Ctl::NGText, 0, QString::number(level));
        }
    } else {
        ModOutputUnit::UnitOutAmpItemSelected(int16_t(ModDevice::OutputUnit - 2));
    }
}

// ---- USER / ADMIN ----------------------------------------------------------------------------

void SettingsEditor::InitUser()
{
    s_.lockHi = Info(PF::DeviceLockBits);
    s_.lockLo = Info(PF::DeviceLockBits + 1);
    Redraw();
}

void SettingsEditor::InitUserPwd()
{
    // The stored texts are emptied as well, so the page counts as unchanged until something is
    // typed, and no password stays in the state.
    s_.userText.clear();
    s_.userNewText.clear();
    s_.storedUser.clear();
    s_.storedUserNew.clear();
    Redraw();
}

void SettingsEditor::InitAdminPwd()
{
    s_.adminText.clear();
    s_.adminNewText.clear();
    s_.storedAdmin.clear();
    s_.storedAdminNew.clear();
    Redraw();
}

// TestFlagBit takes four flag bytes. The sixteen lock bits lie in the last two, so the first two
// are passed as 0.
int16_t SettingsEditor::LockBit(int bit) const { return ModCommon::TestFlagBit(bit, 0, 0, s_.lockHi, s_.lockLo); }

void SettingsEditor::LabelLockMode_Click(int16_t bit)
{
    // Bits 13 and 14 cannot be changed from this window.
    if (bit < 0 || bit > 15 || bit == 13 || bit == 14)
        return;
    if (ModVar::DeviceStates[size_t(s_.device)].AdminLoggedIn == 0) {
        Dialogs::MsgBox(QStringLiteral("Enter as Admin to modify the parameter"), Dialogs::Information,
                        QStringLiteral("User Mode Locked"));
        return;
    }
    // Worked out once from the clicked bit and given to its partner too. With bit 2 at 0 and bit 7
    // at 1, a click on bit 2 sets both to 1 and does not flip each.
    const int value = 1 - LockBit(bit);
    auto set = [&](int n) {
        // The result arrives in ModRxTx::ValueBytes and must be copied back before the next call;
        // otherwise setting the partner bit would start from the old bytes and lose the first
        // change.
        ModCommon::SetFlagBit(n, value, 0, 0, s_.lockHi, s_.lockLo);
        s_.lockHi = ModRxTx::ValueBytes[2];
        s_.lockLo = ModRxTx::ValueBytes[3];
    };
    set(bit);
    // The crossover and the FIR of an output are locked together.
    if (bit == 2)
        set(7);
    else if (bit == 7)
        set(2);
    Redraw();
}

void SettingsEditor::ApplyLockModes()
{
    Info(PF::DeviceLockBits) = s_.lockHi;
    Info(PF::DeviceLockBits + 1) = s_.lockLo;
    s_.lastResult = WriteBytes(s_.device, PF::DeviceLockBits, {s_.lockHi, s_.lockLo});
}

bool SettingsEditor::VerifyNewUserPassword(QString text)
{
    // The text is passed by value, so trimming and padding here do not alter the box. "abc" with
    // trailing spaces counts as three characters, and spaces alone count as empty.
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    if (text.isEmpty() || text.size() > ModCommon::PasswordLength) {
        Dialogs::MsgBox(QStringLiteral("Wrong password lenght, max 6 characters"), Dialogs::Exclamation, ApplyTitle);
        return false;
    }
    // The padding consists of code 32, which the check below admits, so short passwords pass.
    text = text.leftJustified(ModCommon::PasswordLength, QLatin1Char(' '));
    for (QChar c : text) {
        if (c.unicode() < 32 || c.unicode() >= 128) {
            Dialogs::MsgBox(QStringLiteral("Wrong password"), Dialogs::Exclamation, ApplyTitle);
            return false;
        }
    }
    return true;
}

void SettingsEditor::ApplyPasswordPage(bool admin)
{
    QString& current = admin ? s_.adminText : s_.userText;
    QString& fresh = admin ? s_.adminNewText : s_.userNewText;
    const uint8_t* stored = &Info(admin ? PF::AdminPassword : PF::UserPassword);
    // The current password is checked before the new one is looked at. A wrong one empties its own
    // box only, and the new password stays typed.
    if (!ModCommon::PasswordMatches(current, stored)) {
        Dialogs::MsgBox(admin ? QStringLiteral("Wrong Admin password") : QStringLiteral("Wrong User password"),
                        Dialogs::Exclamation, ApplyTitle);
        current.clear();
        return;
    }
    // The length counts trailing spaces, so "abcdef" with one more space is refused here although
    // VerifyNewUserPassword would trim it. The box keeps its text in this case, but is emptied
    // when that later check fails.
    if (fresh.isEmpty() || fresh.size() > ModCommon::PasswordLength) {
        Dialogs::MsgBox(admin ? QStringLiteral("Wrong New Admin Password lenght, insert 6 characters")
                              : QStringLiteral("Wrong New User Password lenght, insert 6 characters"),
                        Dialogs::Exclamation, ApplyTitle);
        return;
    }
    if (!VerifyNewUserPassword(fresh)) {
        fresh.clear();
        return;
    }
    ApplyPassword(admin);
}

void SettingsEditor::ApplyPassword(bool admin)
{
    const int base = admin ? PF::AdminPassword : PF::UserPassword;
    QString& fresh = admin ? s_.adminNewText : s_.userNewText;
    // Six bytes are written whatever the typed length, so the result must hold that many for the
    // loop below.
    const QByteArray bytes = ModCommon::StringToBytes(fresh, ModCommon::PasswordLength);
    for (int i = 0; i < ModCommon::PasswordLength; ++i)
        Info(base + i) = uint8_t(bytes[i]);
    s_.lastResult = BlockFrame::WriteBlock(s_.device, base, &Info(base), ModCommon::PasswordLength);
    // Emptying the boxes also takes the page's edits away, so the next tick clears its changed
    // flag.
    if (admin)
        InitAdminPwd();
    else
        InitUserPwd();
}

// ---- BRIDGE MODE -----------------------------------------------------------------------------

void SettingsEditor::InitBridgePage()
{
    s_.bridgeBits = Param(PF::BridgeBits);
    if (!BridgeModel(Model()))
        return;
    // Two outputs make a pair: with four outputs only rows 0 and 1 remain.
    for (int p = OutputCount() / 2; p < 4; ++p)
        s_.bridgeRowShown[size_t(p)] = false;
    Redraw();
}

void SettingsEditor::LabelBridgeEn_Click(int16_t pair)
{
    if (pair < 0 || pair >= OutputCount() / 2)
        return;
    // Flips the pair's bit in the working copy, 0x02 for pair 1.
    s_.bridgeBits = uint8_t(s_.bridgeBits ^ (1u << pair));
    Redraw();
}

void SettingsEditor::ApplyBridgeMode()
{
    const int16_t d = s_.device;
    const int pairs = OutputCount() / 2;
    for (int p = 0; p < pairs; ++p) {
        const int fresh = ModCommon::TestByteBit(p, s_.bridgeBits);
        // Only pairs whose bit differs from the image are sent and redrawn. The image is changed
        // bit by bit, so the bits of pairs the device does not have are left alone.
        if (fresh == ModCommon::TestByteBit(p, Param(PF::BridgeBits)))
            continue;
        ModCommon::SetByteBit(p, fresh, Param(PF::BridgeBits));
        s_.lastResult = ModRxTx::RxTxCommand(d, CmdBridge, uint8_t(p), uint8_t(fresh));
        // Pair p consists of outputs 2 * p and 2 * p + 1, so pair 1 redraws outputs 2 and 3.
        ModFunc::ShowSpeakerDrive(d, int16_t(2 * p));
        ModFunc::ShowSpeakerDrive(d, int16_t(2 * p + 1));
    }
    ModFunc::ShowBridgeMode(d);
    // A bridged pair is edited through its first output.
    for (int p = 0; p < pairs; ++p) {
        // Output pages start at 8, so the second output of pair p is page 9 + 2 * p. If pair 1 is
        // bridged while page 11 is shown, the editor moves to page 10.
        if (ModCommon::TestByteBit(p, Param(PF::BridgeBits)) == 1 && ModDevice::EditorPage[size_t(d)] == 9 + 2 * p) {
            ModDevice::EditorShowsPage(d, int16_t(8 + 2 * p));
            // The tab is moved only if the channel editor is loaded and showing this device.
            if (ChannelEditor::WindowLoaded && ModDevice::EditorDevice == d)
                ChannelEditor::SetPageTab(d, int16_t(8 + 2 * p));
        }
    }
    ModFunc::AlignLinkedChannels(d);
}

// ---- EXT POT ---------------------------------------------------------------------------------

void SettingsEditor::InitExtPot()
{
    s_.potEnableBits = Info(PF::PotBits);
    for (int k = 0; k < 8; ++k) {
        s_.potAssignment[size_t(k)] = Info(PF::PotAssign + k);
        if (k >= OutputCount())
            s_.potRowShown[size_t(k)] = false;
    }
    Redraw();
}

void SettingsEditor::LabelPotEn_Click(int16_t pot)
{
    if (pot < 0 || pot > 7)
        return;
    s_.potEnableBits = uint8_t(s_.potEnableBits ^ (1u << pot));
    Redraw();
}

void SettingsEditor::LabelPotConfig_Click(int16_t item)
{
    // Each potentiometer has two items, so item 5 is potentiometer 2 with value 1. The range test
    // comes first in the condition below, so k is not used on the arrays for an item outside 0 to
    // 15.
    const int k = item / 2;
    const uint8_t value = uint8_t(item % 2);
    // The assignment of a disabled potentiometer takes no clicks.
    if (item < 0 || item > 15 || ModCommon::TestByteBit(k, s_.potEnableBits) == 0 || s_.potAssignment[size_t(k)] == value)
        return;
    s_.potAssignment[size_t(k)] = value;
    Redraw();
}

void SettingsEditor::ApplyExtPot()
{
    Info(PF::PotBits) = s_.potEnableBits;
    for (int k = 0; k < 8; ++k) {
        Info(PF::PotAssign + k) = s_.potAssignment[size_t(k)];
        // One command for each of the eight potentiometers, changed or not, with its enable bit
        // and its assignment.
        s_.lastResult = ModRxTx::RxTxCommand(s_.device, CmdExternalPot, uint8_t(k),
                                             uint8_t(ModCommon::TestByteBit(k, Info(PF::PotBits))), 0,
                                             Info(PF::PotAssign + k));
    }
}

// ---- AMP BOOST -------------------------------------------------------------------------------

void SettingsEditor::InitAmpBoost()
{
    // The byte is inverted: 1 means that the boost is off.
    s_.boostOff = Info(PF::BoostOff);
    s_.boostMode = Info(PF::BoostAmount);
    s_.boostFreqIndex = Info(PF::BoostFrequency);
    Redraw();
}

QString SettingsEditor::BoostFrequencyText() const
{
    // An index beyond the list still names its frequency by the same rule.
    if (s_.boostFreqIndex < s_.freqNames.size())
        return s_.freqNames[s_.boostFreqIndex];
    // Index 10, for example, gives 140 Hz.
    return QString::number(40 + 10 * s_.boostFreqIndex) + QStringLiteral(" Hz");
}

void SettingsEditor::LabelAmpBoostEnable_Click()
{
    // A byte other than 0 or 1 draws as on; the click then switches the boost off.
    s_.boostOff = s_.boostOff == 1 ? 0 : 1;
    SendAmpBoost();
    Redraw();
}

void SettingsEditor::LabelAmpBoostAmount_Click(int16_t index)
{
    // While the boost is off the amount takes no clicks and nothing is sent.
    if (s_.boostOff == 1)
        return;
    // Any byte other than BoostSmooth counts as hard, so a click on item 1 changes the value only
    // when it was smooth. The command is sent even if the choice stays the same.
    if (index == 0 && s_.boostMode != BoostSmooth)
        s_.boostMode = BoostSmooth;
    else if (index == 1 && s_.boostMode == BoostSmooth)
        s_.boostMode = BoostHard;
    SendAmpBoost();
    Redraw();
}

void SettingsEditor::PrepareFrequencyMenu()
{
    PopupMenuItems& menu = PopupMenus::GenericMenu;
    for (size_t i = 0; i < menu.items.size(); ++i) {
        PopupMenuItem& item = menu.items[i];
        // Items 1 to 8 offer 50 Hz to 120 Hz. Item 0 gets its 40 Hz caption and tick but stays
        // hidden, so an item's number is also its frequency index.
        item.visible = i >= 1 && i <= 8;
        if (i <= 8) {
            item.caption = s_.freqNames[i];
            item.checked = int(i) == s_.boostFreqIndex;
        }
    }
    // Marks the shared menu as belonging to the boost frequency, since other parts of the program
    // use the same menu.
    menu.ownerCode = ModSettings::FrequencyMenuOwner;
}

void SettingsEditor::AmpFreqItemSelected(int16_t item)
{
    // Picking the frequency already set sends nothing.
    if (item < 0 || item == s_.boostFreqIndex)
        return;
    s_.boostFreqIndex = uint8_t(item);
    SendAmpBoost();
    Redraw();
}

void SettingsEditor::SendAmpBoost()
{
    Info(PF::BoostOff) = s_.boostOff;
    Info(PF::BoostFrequency) = s_.boostFreqIndex;
    // The amount sent is 127 or 255 and nothing else: a boost that is off goes out as smooth.
    // boostMode keeps the user's choice, so switching on again sends the earlier amount unless the
    // values were reloaded in between.
    Info(PF::BoostAmount) = s_.boostOff == 1 || s_.boostMode == BoostSmooth ? BoostSmooth : BoostHard;
    Info(PF::BoostApplied) = 1;
    // The command takes its values from the image, so the four bytes above must be set first.
    s_.lastResult = ModRxTx::RxTxCommand(s_.device, CmdAmpBoost, Info(PF::BoostOff), Info(PF::BoostAmount),
                                         Info(PF::BoostApplied), Info(PF::BoostFrequency));
}

void SettingsEditor::Close()
{
    // Drops the whole working copy, including edits not applied and passwords still in the boxes.
    s_ = State{};
}
