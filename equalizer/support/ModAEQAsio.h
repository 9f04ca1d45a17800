// The sound card the equalizer measures through: a driver, a channel of its input list and a
// channel of its output list (-1: none). The lists are read from the sound-card component, the
// remembered choice is checked against them, and the six sound-card combos (driver, input,
// output on the IR page and again on the LISTEN page) show the result.
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

#include <memory>

class AsioDeviceList;

namespace ModAEQAsio {

// What the module reads of the sound-card component (AsioDeviceList); A is the input list, B
// the output list, and the measurement takes them in that order.
class SoundCardList {
public:
    virtual ~SoundCardList() = default;
    virtual QStringList DriverNames() const = 0;
    virtual bool OpenDriver(int driver) = 0;
    virtual QStringList ChannelNamesA(int driver) const = 0;
    virtual QStringList ChannelNamesB(int driver) const = 0;
    // The driver's own settings panel (on Linux the details of its devices in a message box).
    virtual int ShowControlPanel(int driver) = 0;
};
// The window's component behind that interface.
std::unique_ptr<SoundCardList> MakeAsioSoundCards();

inline int16_t AsioDriverIndex = -1;
inline int16_t AsioInputIndex = -1;
inline int16_t AsioOutputIndex = -1;
// The sound-card choice (a driver, its input and its output; -1 none) a workspace brought back.
void TakeChoice(int16_t driver, int16_t input, int16_t output);
inline QStringList AsioDriverNames, AsioInputNames, AsioOutputNames;
inline int16_t AsioDriverCount = 0, AsioInputCount = 0, AsioOutputCount = 0;

inline bool VerifyDataReady = false;     // a verify measurement has delivered verify traces

// What combo k (0..2 IR page, 3..5 LISTEN page) shows; the window copies it.
struct ComboState {
    QString caption;
    bool enabled = false;
};
// As the window starts: the driver combos enabled (a driver can always be picked while any is
// listed), the channel combos disabled until a driver offers channels.
std::array<ComboState, 6> StartCombos();
inline std::array<ComboState, 6> Combos = StartCombos();
// Combo k shows caption (its enabled state stays).
void ShowComboCaption(int k, const QString& caption);

// The window's sound-card list (made by its load), or nullptr: no sound card listed.
void UseDeviceList(SoundCardList* list);
SoundCardList* DeviceList();

void LoadAsioDrivers();
void LoadAsioInputs();
void LoadAsioOutputs();
// The prompt shown when nothing is chosen.
QString Prompt();
// Why nothing can be chosen: "" while a driver offers inputs and outputs, else why (no sound
// server running, no ALSA device) and what to do; the pages and the measure buttons say it.
QString NoSoundCardText();
// What the driver combos show while NoSoundCardText is not empty.
QString NoSoundCardCaption();

void Reset();

} // namespace ModAEQAsio
