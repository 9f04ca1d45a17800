#include "platform/aeq/AsioDeviceList.h"

#include "platform/Dialogs.h"

#include <portaudio.h>

#include <mutex>

namespace {

std::mutex& Lock()
{
    static std::mutex m;
    return m;
}
int users = 0;

// Calls visit(device, channels) for each device of the driver that has channels in the
// direction asked, in the driver's order, until visit returns true. The flat channel index the
// windows use counts through the devices in this same order.
template <class Visit>
void ForEachDevice(int driver, bool input, Visit visit)
{
    if (driver < 0 || driver >= Pa_GetHostApiCount())
        return;
    const PaHostApiInfo* api = Pa_GetHostApiInfo(driver);
    if (!api)
        return;
    for (int d = 0; d < api->deviceCount; ++d) {
        const PaDeviceIndex device = Pa_HostApiDeviceIndexToDeviceIndex(driver, d);
        const PaDeviceInfo* info = Pa_GetDeviceInfo(device);
        if (!info)
            continue;
        const int count = input ? info->maxInputChannels : info->maxOutputChannels;
        if (count > 0 && visit(device, *info, count))
            return;
    }
}

QStringList Channels(int driver, bool input)
{
    QStringList names;
    ForEachDevice(driver, input, [&](PaDeviceIndex, const PaDeviceInfo& info, int count) {
        for (int c = 0; c < count; ++c)
            names << QString::fromUtf8(info.name) + " " + QString::number(c + 1);
        return false;
    });
    return names;
}

bool Resolve(int driver, int index, bool input, AsioDeviceList::ChannelRef& ref)
{
    bool found = false;
    if (index < 0)
        return false;
    ForEachDevice(driver, input, [&](PaDeviceIndex device, const PaDeviceInfo&, int count) {
        if (index >= count) {
            index -= count;
            return false;
        }
        ref.device = device;
        ref.channel = index;
        ref.deviceChannels = count;
        found = true;
        return true;
    });
    return found;
}

} // namespace

bool AsioDeviceList::Acquire(QString* why)
{
    std::lock_guard<std::mutex> guard(Lock());
    if (users == 0) {
        const PaError e = Pa_Initialize();
        if (e != paNoError) {
            if (why)
                *why = QString("The sound system cannot be started: ") + Pa_GetErrorText(e);
            return false;
        }
    }
    ++users;
    return true;
}

void AsioDeviceList::Release()
{
    std::lock_guard<std::mutex> guard(Lock());
    if (users > 0 && --users == 0)
        Pa_Terminate();
}

AsioDeviceList::AsioDeviceList() : ok_(Acquire()) {}

AsioDeviceList::~AsioDeviceList()
{
    if (ok_)
        Release();
}

QStringList AsioDeviceList::DriverNames() const
{
    QStringList names;
    if (!ok_)
        return names;
    for (int i = 0; i < Pa_GetHostApiCount(); ++i)
        if (const PaHostApiInfo* api = Pa_GetHostApiInfo(i))
            names << QString::fromUtf8(api->name);
    return names;
}

bool AsioDeviceList::OpenDriver(int driver)
{
    return ok_ && (!Channels(driver, true).isEmpty() || !Channels(driver, false).isEmpty());
}

QStringList AsioDeviceList::ChannelNamesA(int driver) const
{
    return ok_ ? Channels(driver, true) : QStringList();
}

QStringList AsioDeviceList::ChannelNamesB(int driver) const
{
    return ok_ ? Channels(driver, false) : QStringList();
}

bool AsioDeviceList::InputChannel(int driver, int index, ChannelRef& ref)
{
    return Resolve(driver, index, true, ref);
}

bool AsioDeviceList::OutputChannel(int driver, int index, ChannelRef& ref)
{
    return Resolve(driver, index, false, ref);
}

QString AsioDeviceList::DriverDetails(int driver) const
{
    if (!ok_ || driver < 0 || driver >= Pa_GetHostApiCount())
        return QString();
    const PaHostApiInfo* api = Pa_GetHostApiInfo(driver);
    QString text = QString::fromUtf8(api->name) + "\n";
    for (int d = 0; d < api->deviceCount; ++d) {
        const PaDeviceInfo* info = Pa_GetDeviceInfo(Pa_HostApiDeviceIndexToDeviceIndex(driver, d));
        if (!info)
            continue;
        text += QString("\n%1: %2 inputs, %3 outputs, %4 Hz")
                    .arg(QString::fromUtf8(info->name))
                    .arg(info->maxInputChannels)
                    .arg(info->maxOutputChannels)
                    .arg(info->defaultSampleRate, 0, 'f', 0);
    }
    if (api->deviceCount == 0)
        text += "\nNo device.";
    return text;
}

int AsioDeviceList::ShowControlPanel(int driver)
{
    const QString details = DriverDetails(driver);
    if (details.isEmpty())
        return -1;
    Dialogs::MsgBox(details, Dialogs::Information, "Sound card");
    return 0;
}
