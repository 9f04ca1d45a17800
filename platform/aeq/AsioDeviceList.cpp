#include "platform/aeq/AsioDeviceList.h"

#include "platform/Dialogs.h"

#include <portaudio.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <optional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

std::mutex& Lock()
{
    static std::mutex m;
    return m;
}
int users = 0;
bool startedForGood = false;   // PortAudio's end would assert: it stays started

// The JACK server PortAudio's client was opened on, known by its request socket (which libjack
// names after the server, the user and the number 0 in /dev/shm): a server that ends removes
// it, one that was killed leaves it refusing connections, and one started again under the name
// makes a new one.
struct JackServer {
    QByteArray socket;
    ino_t inode = 0;
    timespec changed{};
};
std::optional<JackServer> jackServer;

QByteArray JackSocketPath()
{
    QByteArray name = qgetenv("JACK_DEFAULT_SERVER");
    if (name.isEmpty())
        name = "default";
    return "/dev/shm/jack_" + name + '_' + QByteArray::number(::getuid()) + "_0";
}

std::optional<JackServer> JackServerNow(const QByteArray& socket)
{
    struct stat st{};
    if (::stat(socket.constData(), &st) != 0)
        return std::nullopt;
    return JackServer{socket, st.st_ino, st.st_ctim};
}

// A server listens on the socket (one too busy to take the connection at once counts as there).
bool Listening(const QByteArray& socket)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return true;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socket.constData(), sizeof address.sun_path - 1);
    const bool refused = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
                         && (errno == ECONNREFUSED || errno == ENOENT);
    ::close(fd);
    return !refused;
}

// PortAudio's JACK client has lost its server (the lock is held).
bool JackClientDead()
{
    if (!jackServer)
        return false;
    const auto now = JackServerNow(jackServer->socket);
    return !now || now->inode != jackServer->inode || now->changed.tv_sec != jackServer->changed.tv_sec
           || now->changed.tv_nsec != jackServer->changed.tv_nsec || !Listening(jackServer->socket);
}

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
    if (users == 0 && !startedForGood) {
        const PaError e = Pa_Initialize();
        if (e != paNoError) {
            if (why)
                *why = QString("The sound system cannot be started: ") + Pa_GetErrorText(e);
            return false;
        }
        // the server PortAudio's JACK client is on, when it has one
        jackServer.reset();
        if (Pa_HostApiTypeIdToHostApiIndex(paJACK) >= 0)
            jackServer = JackServerNow(JackSocketPath());
    }
    ++users;
    return true;
}

void AsioDeviceList::Release()
{
    std::lock_guard<std::mutex> guard(Lock());
    if (users > 0 && --users == 0 && !startedForGood) {
        if (JackClientDead())
            startedForGood = true;
        else
            Pa_Terminate();
    }
}

void AsioDeviceList::KeepStarted()
{
    std::lock_guard<std::mutex> guard(Lock());
    startedForGood = startedForGood || users > 0;
}

bool AsioDeviceList::JackServerGone(int driver)
{
    std::lock_guard<std::mutex> guard(Lock());
    return users > 0 && driver >= 0 && driver == Pa_HostApiTypeIdToHostApiIndex(paJACK) && JackClientDead();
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
