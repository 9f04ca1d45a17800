// The settings window's logic (FrmSettings draws it): one device's network settings, names,
// group reset, recall mode, amplifier gain, lock functions and passwords, bridge mode, external
// potentiometers and amplifier boost. Most pages edit pending copies that only APPLY sends; the
// 500 ms tick finds the pages that differ from the device's images and flashes APPLY; CANCEL
// refills a page from the images. GROUP RESET and AMP BOOST act at once.
//
// The window types into the text fields here and redraws from this state after every call.
// Password boxes are kept only while they are edited and are emptied after every apply.
#pragma once

#include "platform/ViewSlot.h"

#include <QString>
#include <array>
#include <cstdint>

namespace SettingsPage {
enum : int16_t {
    Lan = 0, Label = 1, GroupReset = 2, RecallMode = 3, AmpGain = 4, User = 5, Admin = 6, BridgeMode = 7,
    ExtPot = 8, AmpBoost = 9, LockFunctions = 20,
};
constexpr int Pages = 10;
constexpr int16_t NoPage = 255;
} // namespace SettingsPage

// What the logic asks of the open settings window.
class SettingsView {
public:
    virtual ~SettingsView() = default;
    // Everything drawn again from the editor's state.
    virtual void Redraw() {}
    // The group reset dialog for input of device, modal: 6 when its OK was pressed (its three
    // choices are then in ModGroup::GroupResetOptions), 7 when it was cancelled or closed.
    virtual int AskGroupReset(int16_t device, int16_t input) { return 7; }
};
inline ViewSlot<SettingsView> SettingsWindow{"FrmSettings"};

class SettingsEditor {
public:
    // The three octet rows of the LAN page; boxes 0..3 the new settings, 4..7 the ones in use.
    enum class Octets { Ip, Net, Gateway };
    static constexpr int Channels = 16;

    struct State {
        int16_t device = 0;                        // SettingsDevice
        int16_t currentPage = SettingsPage::NoPage;
        std::array<int16_t, 21> pageChanged{};     // -1 while the page holds pending edits
        int16_t lastResult = 0;
        std::array<bool, SettingsPage::Pages> buttonVisible{};
        std::array<int, SettingsPage::Pages> buttonTop{};   // twips
        std::array<int16_t, SettingsPage::Pages> buttonStatus{};
        bool applyCancelShown = true;
        int16_t applyStatus = 0, apply1Status = 0;
        int16_t applyFlash = 0, lockApplyFlash = 0;

        // LAN
        uint8_t lanMode = 0;
        std::array<uint8_t, 12> lanAddress{};      // IP, mask, gateway, first octet first
        std::array<uint8_t, 12> currentLanAddress{};
        std::array<std::array<QString, 8>, 3> octetTexts;   // by Octets
        bool newLanEnabled = false;                // only over USB
        bool lanNoteShown = false;                 // "Available in USB mode"
        int16_t lanChanged = 0;

        // LABEL: 0 the device name; channel names by ChannelIndex
        QString nameText, storedName;
        std::array<QString, Channels> channelTexts, storedChannels;
        std::array<bool, Channels> channelRowShown{};
        std::array<int16_t, 8> outputNameChanged{};

        // GROUP RESET
        std::array<bool, 8> resetRowShown{}, resetRowEnabled{};

        // RECALL MODE
        uint8_t recallModeByte = 0;
        bool bridgeRecallRowShown = true;

        // AMP GAIN: captions of items 4, 2, 3 (left to right)
        uint8_t ampGainByte = 0;
        std::array<int16_t, 3> ampGainBits{};
        std::array<QString, 3> gainCaptions;

        // USER / ADMIN
        uint8_t lockHi = 0, lockLo = 0;
        QString userText, userNewText, adminText, adminNewText;
        QString storedUser, storedUserNew, storedAdmin, storedAdminNew;

        // BRIDGE MODE
        uint8_t bridgeBits = 0;
        std::array<bool, 4> bridgeRowShown{true, true, true, true};

        // EXT POT
        uint8_t potEnableBits = 0;
        std::array<uint8_t, 8> potAssignment{};
        std::array<bool, 8> potRowShown{true, true, true, true, true, true, true, true};

        // AMP BOOST
        uint8_t boostOff = 1, boostMode = 127, boostFreqIndex = 6;
        std::array<QString, 9> freqNames;
    };

    State& S() { return s_; }
    const State& S() const { return s_; }

    // ---- Frame ------------------------------------------------------------------------------
    void FormLoad(int16_t device);
    void UCBtnSettings_Click(int16_t index);
    void UCBtnApply_Click();
    void UCBtnCancel_Click();
    void UCBtnApply1_Click();
    void UCBtnCancel1_Click();
    void SelectPage(int16_t page);
    void ArrangePageButtons();
    // The amplifier reported changes: the window's own device is refilled, pages with pending
    // edits are kept as they are.
    void RefreshFormSettings(int16_t device);
    void Timer1_Timer();
    void ApplyPage(int16_t page);
    void CancelPage(int16_t page);

    // ---- LAN ------------------------------------------------------------------------------
    void InitLANPar();
    void LabelLANMode_Click(int16_t index);
    // An octet box's text changed: it is filtered in place (emptied, or held to its range).
    void OctetChanged(Octets row, int index, QString& text);
    bool CheckLanAddresses();          // true: failed, the message shown
    void ApplyLanSettings();

    // ---- LABEL ----------------------------------------------------------------------------
    void InitLabels();
    // A name box's text changed (index -1 the device name, else the ChannelIndex): a first
    // character above code 127 empties it.
    void NameChanged(int index, QString& text);
    // A character typed into a name box: one above code 127 is dropped and empties the box
    // (false: the box shows the emptied name).
    bool NameKeyTyped(int index, QChar key);
    void ApplyLabels();

    // ---- GROUP RESET / RECALL MODE ---------------------------------------------------------
    void InitGroupReset();
    void LabelReset_Click(int16_t input);
    void InitRecallMode();
    void LabelRecallMode_Click(int16_t bit);
    void ApplyRecallMode();

    // ---- AMP GAIN -------------------------------------------------------------------------
    void InitAmpGain();
    void LabelAmpGain_Click(int16_t index);
    void ApplyAmpGain();
    // The item (4, 2 or 3) drawn selected; -1 none.
    int16_t SelectedGainItem() const;

    // ---- USER / ADMIN ---------------------------------------------------------------------
    void InitUser();
    void InitUserPwd();
    void InitAdminPwd();
    void LabelLockMode_Click(int16_t bit);
    void ApplyLockModes();
    // "Wrong password" checks of a new password; text is trimmed in the copy only.
    static bool VerifyNewUserPassword(QString text);
    int16_t LockBit(int bit) const;

    // ---- BRIDGE MODE / EXT POT ------------------------------------------------------------
    void InitBridgePage();
    void LabelBridgeEn_Click(int16_t pair);
    void ApplyBridgeMode();
    void InitExtPot();
    void LabelPotEn_Click(int16_t pot);
    void LabelPotConfig_Click(int16_t item);
    void ApplyExtPot();

    // ---- AMP BOOST ------------------------------------------------------------------------
    void InitAmpBoost();
    void LabelAmpBoostEnable_Click();
    void LabelAmpBoostAmount_Click(int16_t index);
    // Fills the main window's generic menu with the frequencies and names this window its owner.
    void PrepareFrequencyMenu();
    void AmpFreqItemSelected(int16_t item);
    void SendAmpBoost();
    QString BoostFrequencyText() const;

    // The window closed: pending edits and password boxes dropped.
    void Close();

private:
    void ApplyPasswordPage(bool admin);
    void ApplyPassword(bool admin);
    void SetPageButtonsByModel();
    void Redraw();
    uint8_t& Info(int offset);
    uint8_t& Param(int offset);
    int InputCount() const;
    int OutputCount() const;
    int Model() const;

    State s_;
};

namespace ModSettings {
// The settings window's state: one window at a time.
inline SettingsEditor Editor;
// The generic menu's owner code of the boost frequency choice.
constexpr int16_t FrequencyMenuOwner = 21;
} // namespace ModSettings
