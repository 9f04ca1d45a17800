// Stand-ins for windows that note what the logic asks of them, for tests that run without
// widgets. Each registers itself as the window's view for its lifetime, as the window does.
#pragma once

#include "control/app/MainWindowView.h"
#include "control/device/ModCommon.h"
#include "control/device/ModDevice.h"
#include "control/groups/GroupWindowModel.h"
#include "control/groups/ModEditGroup.h"
#include "control/params/ChannelWindow.h"
#include "control/settings/ModSettings.h"

#include <QString>
#include <algorithm>
#include <functional>
#include <map>
#include <vector>

// The device windows: what each slot's window was asked to show.
class SeenDeviceWindows : public ModDevice::DeviceWindowHost {
public:
    std::map<int16_t, uint8_t> standby;
    std::map<int16_t, QString> names;
    std::map<int16_t, bool> online;
    std::map<int16_t, bool> calibration;
    std::map<int16_t, bool> enabled;
    std::map<int16_t, ModGriglia::GridPlace> moved;
    std::vector<int16_t> opened;
    std::vector<int16_t> closed;
    std::vector<int16_t> ledsShown;
    std::vector<int16_t> onlineShown;   // every ShowOnline call, by slot
    std::map<int16_t, bool> presence;   // the presence mark's last state, by slot
    std::vector<int16_t> windowless;    // slots that have no window

    int32_t OpenWindow(int16_t slot) override
    {
        opened.push_back(slot);
        return 1000 + slot;
    }
    bool HasWindow(int16_t slot) const override
    {
        return std::find(windowless.begin(), windowless.end(), slot) == windowless.end();
    }
    void MoveWindow(int16_t slot, ModGriglia::GridPlace twips) override { moved[slot] = twips; }
    void CloseWindow(int16_t slot) override { closed.push_back(slot); }
    void ShowName(int16_t slot, const QString& text) override { names[slot] = text; }
    void ShowOnline(int16_t slot, bool on) override
    {
        online[slot] = on;
        onlineShown.push_back(slot);
    }
    void ShowStandby(int16_t slot, uint8_t value) override { standby[slot] = value; }
    void ShowEditMark(int16_t slot, int16_t) override { ledsShown.push_back(slot); }
    void ShowCalibration(int16_t slot, bool shown) override { calibration[slot] = shown; }
    void SetWindowEnabled(int16_t slot, bool on) override { enabled[slot] = on; }
    void ShowPresence(int16_t slot, bool hatched) override { presence[slot] = hatched; }

private:
    ViewRegistration<ModDevice::DeviceWindowHost> registration_{ModDevice::WindowHost, this};
};

// The main window: its labels, timers and the modal windows it was asked to open. A modal
// window's own work can be given as a function that runs while it is "open".
class SeenMainWindow : public MainWindow::View {
public:
    std::vector<int16_t> units;
    std::vector<int> monitoringPictures;
    std::vector<bool> toolbarEnabled;
    std::vector<bool> guiUpdating;
    int connectWindows = 0;
    std::vector<int16_t> connectTargets;   // ModDevice::ConnectTarget while a connect window opened
    std::vector<int16_t> firmwareUpdates;
    int mainTickStarts = 0;
    int monitoringTickStarts = 0;
    int addDeviceWindows = 0;
    int searchWindows = 0;
    int changeAddressWindows = 0;
    int monitorWindows = 0;
    int monitoringPlots = 0;
    int exportWindows = 0;
    std::function<void()> whileAddDeviceOpen;
    std::function<void()> whileSearchOpen;
    std::function<void()> whileConnectOpen;
    std::function<void(int16_t device)> whileFirmwareUpdateOpen;
    std::vector<int16_t> autoswitchEditors;
    std::function<void(int16_t device)> whileAutoswitchEditorOpen;

    void ShowOutputUnit(int16_t code) override { units.push_back(code); }
    void ShowGuiUpdating(bool shown) override { guiUpdating.push_back(shown); }
    void SetToolbarEnabled(bool enabled) override { toolbarEnabled.push_back(enabled); }
    void ShowMonitoringButton(int picture) override { monitoringPictures.push_back(picture); }
    void StartMainTick() override { ++mainTickStarts; }
    void StartMonitoringTick() override { ++monitoringTickStarts; }
    void ShowMonitorWindow() override { ++monitorWindows; }
    void ShowMonitoringPlot() override { ++monitoringPlots; }
    void ShowExportLog() override { ++exportWindows; }
    void ShowAddDevice() override
    {
        ++addDeviceWindows;
        if (whileAddDeviceOpen)
            whileAddDeviceOpen();
    }
    void ShowSearch() override
    {
        ++searchWindows;
        if (whileSearchOpen)
            whileSearchOpen();
    }
    void ShowChangeAddress() override { ++changeAddressWindows; }
    void ShowConnect() override
    {
        ++connectWindows;
        connectTargets.push_back(ModDevice::ConnectTarget);
        if (whileConnectOpen)
            whileConnectOpen();
    }
    void ShowFirmwareUpdate(int16_t device) override
    {
        firmwareUpdates.push_back(device);
        if (whileFirmwareUpdateOpen)
            whileFirmwareUpdateOpen(device);
    }
    void ShowAutoswitchEditor(int16_t device) override
    {
        autoswitchEditors.push_back(device);
        if (whileAutoswitchEditorOpen)
            whileAutoswitchEditorOpen(device);
    }

private:
    ViewRegistration<MainWindow::View> registration_{MainWindow::Window, this};
};

// The channel window: every property change and call it was asked to show, and its own
// requests.
class SeenChannelWindow : public ChannelWindow::View {
public:
    std::vector<ChannelWindow::Change> changes;
    QString caption;
    int raised = 0;
    std::vector<bool> enabled;

    // Programs windows opened: device, button and whether the main tick rested meanwhile.
    struct ProgramsWindow {
        int16_t device;
        int button;
        bool tickHeld;
    };
    std::vector<ProgramsWindow> programsWindows;

    // FIR windows opened: device, channel and whether the main tick rested meanwhile.
    struct FirWindow {
        int16_t device, channel;
        bool tickHeld;
    };
    std::vector<FirWindow> firWindows;

    void Changed(const ChannelWindow::Change& change) override { changes.push_back(change); }
    void ShowFirWindow(int16_t device, int16_t channel) override
    {
        firWindows.push_back({device, channel, ModCommon::ModalBusy != 0});
    }
    void ShowProgramsWindow(int16_t device, int button) override
    {
        programsWindows.push_back({device, button, ModDevice::DeviceBusy != 0});
    }
    void SetCaption(const QString& text) override { caption = text; }
    void Raise() override { ++raised; }
    void SetEnabled(bool on) override { enabled.push_back(on); }

private:
    ViewRegistration<ChannelWindow::View> registration_{ChannelWindow::Window, this};
};

// The settings subsystem's modal windows: which ones were opened, each able to run its own work
// while it is "open".
class SeenSettingsWindows : public ModSettings::WindowHost {
public:
    int settings = 0, passwordPrompts = 0, firmwareUpdates = 0, bootloaders = 0;
    std::vector<int16_t> programLocks, programPasswords;
    std::function<void()> whileOpen;

    void ShowSettings() override { Open(settings); }
    void ShowPasswordPrompt() override { Open(passwordPrompts); }
    void ShowProgramLocks(int16_t device) override { programLocks.push_back(device); Run(); }
    void ShowProgramPassword(int16_t device) override { programPasswords.push_back(device); Run(); }
    void ShowFirmwareUpdate() override { Open(firmwareUpdates); }
    void ShowBootloader() override { Open(bootloaders); }

private:
    void Open(int& count) { ++count; Run(); }
    void Run()
    {
        if (whileOpen)
            whileOpen();
    }
    ViewRegistration<ModSettings::WindowHost> registration_{ModSettings::Windows, this};
};

// The group windows: which were opened, closed and redrawn (whole, one row, one meter), and the
// modal windows they were asked to open; the removal question answers removeAnswer (with
// removeParts chosen on Yes), the meter menu meterChoice.
class SeenGroupWindows : public GroupWindowModel::Host {
public:
    std::vector<int16_t> opened, closed, changed, addDialogs;
    std::vector<std::pair<int16_t, int>> rowsChanged, metersChanged;
    std::map<int16_t, bool> enabled;
    int removeAnswer = 7;
    std::array<int16_t, 3> removeParts{1, 1, 1};
    int meterChoice = -1;
    std::function<void(int16_t settingsGroup)> whileAddOpen;

    int32_t OpenWindow(int16_t group) override
    {
        opened.push_back(group);
        return 2000 + group;
    }
    bool HasWindow(int16_t) const override { return true; }
    void CloseWindow(int16_t group) override { closed.push_back(group); }
    void SetWindowEnabled(int16_t group, bool on) override { enabled[group] = on; }
    void Changed(int16_t group) override { changed.push_back(group); }
    void RowChanged(int16_t group, int slot) override { rowsChanged.emplace_back(group, slot); }
    void MeterChanged(int16_t group, int slot) override { metersChanged.emplace_back(group, slot); }
    void ShowAddGroup(int16_t settingsGroup) override
    {
        addDialogs.push_back(settingsGroup);
        if (whileAddOpen)
            whileAddOpen(settingsGroup);
    }
    int AskRemoveGroup(int16_t) override
    {
        if (removeAnswer == 6)
            ModGroup::GroupResetOptions = removeParts;
        return removeAnswer;
    }
    int ShowMeterMenu(int16_t, int) override { return meterChoice; }

    // The groups redrawn whole, each once, in the order first seen.
    std::vector<int16_t> ChangedGroups() const
    {
        std::vector<int16_t> groups;
        for (int16_t g : changed)
            if (std::find(groups.begin(), groups.end(), g) == groups.end())
                groups.push_back(g);
        return groups;
    }

private:
    ViewRegistration<GroupWindowModel::Host> registration_{GroupWindowModel::WindowHost, this};
};

// The group editors: which were opened, closed and redrawn.
class SeenGroupEditors : public ModEditGroup::EditorView {
public:
    std::vector<int16_t> opened, closed, changed;
    std::map<int16_t, bool> enabled;

    void OpenEditor(int16_t group) override { opened.push_back(group); }
    void CloseEditor(int16_t group) override { closed.push_back(group); }
    void SetEditorEnabled(int16_t group, bool on) override { enabled[group] = on; }
    void Changed(int16_t group) override { changed.push_back(group); }

private:
    ViewRegistration<ModEditGroup::EditorView> registration_{ModEditGroup::EditorWindows, this};
};
