/*
 * Keeps the chosen driver, input and output in step with what the sound-card list reports.
 * LoadAsioDrivers checks the remembered driver and opens it, then LoadChannels reads each channel
 * list and drops an index that no longer fits. The loads show their results through Show, which
 * records them in Combos and passes them to the window if there is one. UseDeviceList has to be
 * called before the loads, otherwise they find no driver.
 */
#include "equalizer/support/ModAEQAsio.h"

#include "equalizer/app/ModLanguageStrings.h"
#include "equalizer/app/WizTunoraView.h"
#include "platform/ModuleState.h"
#include "platform/aeq/AsioDeviceList.h"

namespace ModAEQAsio {

namespace {

// Not owned: whoever calls UseDeviceList must keep the list alive until another pointer replaces
// it. Reset leaves it as it is.
SoundCardList* Devices = nullptr;

class AsioSoundCards : public SoundCardList {
public:
    QStringList DriverNames() const override { return list_.DriverNames(); }
    bool OpenDriver(int driver) override { return list_.OpenDriver(driver); }
    QStringList ChannelNamesA(int driver) const override { return list_.ChannelNamesA(driver); }
    QStringList ChannelNamesB(int driver) const override { return list_.ChannelNamesB(driver); }
    int ShowControlPanel(int driver) override { return list_.ShowControlPanel(driver); }

private:
    AsioDeviceList list_;
};

void Show(int k, const QString& caption, bool enabled)
{
    // Recorded before the window is asked for, so the state is kept even while no window exists.
    Combos[size_t(k)] = ComboState{caption, enabled};
    if (WizTunoraView* view = View())
        view->ShowAsioCombo(k, caption, enabled);
}


// Changes the indices and captions only; the enabled flags stay, because ShowComboCaption passes
// on the recorded one.
void ResetChoice()
{
    AsioDriverIndex = AsioInputIndex = AsioOutputIndex = -1;
    const bool none = !NoSoundCardText().isEmpty();
    for (int k : {0, 3})
        ShowComboCaption(k, none ? NoSoundCardCaption() : Prompt());
    for (int k : {1, 2, 4, 5})
        ShowComboCaption(k, QString());
}

// One channel list (input: combos 1 and 4, output: 2 and 5) of the chosen driver.
void LoadChannels(bool input)
{
    QStringList& names = input ? AsioInputNames : AsioOutputNames;
    int16_t& count = input ? AsioInputCount : AsioOutputCount;
    int16_t& choice = input ? AsioInputIndex : AsioOutputIndex;
    const int first = input ? 1 : 2;
    const QStringList read = !Devices ? QStringList()
                             : input ? Devices->ChannelNamesA(AsioDriverIndex)
                                     : Devices->ChannelNamesB(AsioDriverIndex);
    if (read.isEmpty()) {
        // the list keeps its old names; its combos are disabled, so no menu is built from them
        Show(first, QString(), false);
        Show(first + 3, QString(), false);
        choice = -1;
        return;
    }
    names = read;
    // The count is 16 bits wide, so a list of 40000 names would count as 32767.
    count = int16_t(std::min<qsizetype>(names.size(), INT16_MAX));
    // With four names, a remembered index of 3 is kept and shows its name, while 5 becomes -1 and
    // shows the prompt.
    const bool valid = choice >= 0 && choice < count;
    if (!valid)
        choice = -1;
    const QString caption = valid ? names[choice] : Prompt();
    Show(first, caption, true);
    Show(first + 3, caption, true);
}

} // namespace

std::array<ComboState, 6> StartCombos()
{
    std::array<ComboState, 6> combos{};
    combos[0].enabled = combos[3].enabled = true;
    return combos;
}

void ShowComboCaption(int k, const QString& caption)
{
    Show(k, caption, Combos[size_t(k)].enabled);
}

std::unique_ptr<SoundCardList> MakeAsioSoundCards()
{
    return std::make_unique<AsioSoundCards>();
}

void UseDeviceList(SoundCardList* list)
{
    Devices = list;
}

SoundCardList* DeviceList()
{
    return Devices;
}

QString Prompt()
{
    return ModLanguageStrings::StrMainBtn_4;
}

// One driver with both inputs and outputs is enough for the empty result; a driver with outputs
// alone does not count. Without a device list the loop is skipped and the message is returned.
QString NoSoundCardText()
{
    if (Devices)
        for (int d = 0; d < Devices->DriverNames().size(); ++d)
            if (!Devices->ChannelNamesA(d).isEmpty() && !Devices->ChannelNamesB(d).isEmpty())
                return QString();
    return QStringLiteral("No sound card: no JACK server runs and no ALSA device was found. Start the sound server or "
                          "connect the sound card, then start the program again.");
}

QString NoSoundCardCaption()
{
    return QStringLiteral("No sound card");
}

void LoadAsioDrivers()
{
    // the list is read once a run: its notice stands until the program starts again
    if (WizTunoraView* view = View())
        view->ShowSoundCardNotice(NoSoundCardText());
    AsioDriverNames = Devices ? Devices->DriverNames() : QStringList();
    AsioDriverCount = int16_t(std::min<qsizetype>(AsioDriverNames.size(), INT16_MAX));
    // The order of the tests protects the pointer: without a device list the count is 0, so an
    // index of 0 or more already fails the second test and OpenDriver is not reached.
    if (AsioDriverIndex < 0 || AsioDriverIndex >= AsioDriverCount || !Devices->OpenDriver(AsioDriverIndex)) {
        ResetChoice();
        return;
    }
    const QString name = AsioDriverNames[AsioDriverIndex];
    Show(0, name, true);
    Show(3, name, true);
    // The channel combos are enabled with their old captions first; the two loads below then
    // replace the captions or disable the combos again.
    for (int k : {1, 2, 4, 5})
        Show(k, Combos[size_t(k)].caption, true);
    LoadAsioInputs();
    LoadAsioOutputs();
}

void LoadAsioInputs()
{
    LoadChannels(true);
}

void LoadAsioOutputs()
{
    LoadChannels(false);
}

// The indices are stored unchecked and nothing is shown yet; LoadAsioDrivers compares them with
// the lists later.
void TakeChoice(int16_t driver, int16_t input, int16_t output)
{
    AsioDriverIndex = driver;
    AsioInputIndex = input;
    AsioOutputIndex = output;
}

void Reset()
{
    AsioDriverIndex = AsioInputIndex = AsioOutputIndex = -1;
    AsioDriverNames.clear();
    AsioInputNames.clear();
    AsioOutputNames.clear();
    AsioDriverCount = AsioInputCount = AsioOutputCount = 0;
    VerifyDataReady = false;
    Combos = StartCombos();
}

} // namespace ModAEQAsio

QTA_MODULE_RESET(ModAEQAsio);
