#include "tools/emulator/CommandHandlers.h"

#include <mutex>

namespace Emulator::CommandHandlers {

namespace {

struct Registry {
    std::mutex mutex;
    std::map<uint8_t, Handler> handlers = Builtins();
    std::map<uint8_t, Handler> families;
    std::vector<Initializer> initializers;
};

// Built on first use, so registrations from other files' static objects always find it.
Registry& TheRegistry()
{
    static Registry registry;
    return registry;
}

} // namespace

void Register(uint8_t code, Handler handler)
{
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    r.handlers[code] = std::move(handler);
}

void RegisterInitializer(Initializer initializer)
{
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    r.initializers.push_back(std::move(initializer));
}

Handler Find(uint8_t code)
{
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    const auto it = r.handlers.find(code);
    return it == r.handlers.end() ? Handler{} : it->second;
}

void RegisterFamily(uint8_t family, Handler handler)
{
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    r.families[family] = std::move(handler);
}

Handler FindFamily(uint8_t family)
{
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    const auto it = r.families.find(family);
    return it == r.families.end() ? Handler{} : it->second;
}

void Initialize(AmpState& amp)
{
    Registry& r = TheRegistry();
    std::vector<Initializer> initializers;
    {
        std::lock_guard lock(r.mutex);
        initializers = r.initializers;
    }
    for (const Initializer& init : initializers)
        init(amp);
}

} // namespace Emulator::CommandHandlers
