// The settings window "Settings": a column of page buttons, one frame per page at the same place,
// and APPLY / CANCEL / CLOSE. It draws ModSettings::Editor and hands every click and typed text
// to it; the 500 ms change tick runs the editor's Timer1_Timer.
#pragma once

#include "control/app/ModMainMenus.h"
#include "control/settings/ModSettings.h"
#include "control/settings/SettingsEditor.h"

#include <QDialog>
#include <QTimer>
#include <array>
#include <vector>

class QLabel;
class QLineEdit;
class UCButton;
class UCCombo;
class UCOptionItem;

class FrmSettings : public QDialog, public SettingsView {
    Q_OBJECT
public:
    explicit FrmSettings(QWidget* parent = nullptr);
    ~FrmSettings() override;

    void Redraw() override;
    int AskGroupReset(int16_t device, int16_t input) override;

    UCButton* PageButton(int page) const { return pageButtons_[size_t(page)]; }
    // The LABEL page's name boxes: -1 the device name, 0..15 the channels (ChannelIndex).
    QLineEdit* NameBox(int index) const { return index < 0 ? nameBox_ : channelBoxes_[size_t(index)]; }
    QTimer& Timer1() { return timer_; }

private:
    QWidget* AddPage(int page, const QString& title);
    UCOptionItem* Option(QWidget* page, const QString& caption, int x, int y, int w = 90);
    QLabel* Caption(QWidget* page, const QString& text, int x, int y, int w = 260);
    QLineEdit* Box(QWidget* page, int x, int y, int w, int maxLength, bool masked = false);
    void BuildLan();
    void BuildLabels();
    void BuildGroupReset();
    void BuildRecallMode();
    void BuildAmpGain();
    void BuildUser();
    void BuildAdmin();
    void BuildBridge();
    void BuildExtPot();
    void BuildBoost();
    static void SetText(QLineEdit* box, const QString& text);
    bool eventFilter(QObject* watched, QEvent* event) override;

    SettingsEditor& editor_;
    QTimer timer_;
    std::array<UCButton*, SettingsPage::Pages> pageButtons_{};
    std::array<QWidget*, SettingsPage::Pages> pages_{};
    UCButton *apply_ = nullptr, *cancel_ = nullptr, *apply1_ = nullptr, *cancel1_ = nullptr, *close_ = nullptr;

    // LAN
    std::array<UCOptionItem*, 2> lanMode_{};
    std::array<std::array<QLineEdit*, 8>, 3> octets_{};
    QWidget* newLanBox_ = nullptr;
    QWidget* currentLanBox_ = nullptr;
    QLabel* lanNote_ = nullptr;
    std::vector<QWidget*> newLanAddressWidgets_;
    // LABEL
    QLineEdit* nameBox_ = nullptr;
    std::array<QLineEdit*, 16> channelBoxes_{};
    std::array<QLabel*, 16> channelRowLabels_{};
    // GROUP RESET, RECALL MODE
    std::array<QLabel*, 8> resetCaptions_{};
    std::array<UCOptionItem*, 8> resetItems_{};
    std::array<UCOptionItem*, 8> recallItems_{};
    std::array<QLabel*, 8> recallCaptions_{};
    // AMP GAIN: items 0, 1 MAX INPUT; 2, 3, 4 gains
    std::array<UCOptionItem*, 5> gainItems_{};
    // USER / ADMIN
    std::array<UCOptionItem*, 16> lockItems_{};
    QLineEdit *user_ = nullptr, *userNew_ = nullptr, *admin_ = nullptr, *adminNew_ = nullptr;
    // BRIDGE, EXT POT, BOOST
    std::array<UCOptionItem*, 4> bridgeItems_{};
    std::array<QLabel*, 4> bridgeCaptions_{};
    std::array<UCOptionItem*, 8> potEnable_{};
    std::array<UCOptionItem*, 16> potConfig_{};
    std::array<QLabel*, 8> potCaptions_{};
    std::array<QLabel*, 8> potAssignCaptions_{};
    UCOptionItem* boostEnable_ = nullptr;
    std::array<UCOptionItem*, 2> boostAmount_{};
    UCCombo* boostFrequency_ = nullptr;

    ModMainMenus::MenuTarget frequencyMenu_;
    ViewRegistration<SettingsView> registration_{SettingsWindow, this};
};

// Opens the settings subsystem's modal windows over the main window; owned by it, registered
// as ModSettings::Windows while it exists.
class SettingsWindows : public ModSettings::WindowHost {
public:
    explicit SettingsWindows(QWidget* owner) : owner_(owner) {}
    void ShowSettings() override;
    void ShowPasswordPrompt() override;
    void ShowProgramLocks(int16_t device) override;
    void ShowProgramPassword(int16_t device) override;
    void ShowFirmwareUpdate() override;
    void ShowBootloader() override;

private:
    QWidget* owner_;
    ViewRegistration<ModSettings::WindowHost> registration_{ModSettings::Windows, this};
};
