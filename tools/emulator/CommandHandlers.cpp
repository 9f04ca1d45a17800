/*
 * Keeps one registry for the whole process, holding command handlers, family handlers and
 * initializers under one mutex. Registration and lookup share Put and Get, which are told the
 * table by a member pointer. A lookup returns a copy, so the handler can run after the registry's
 * lock is released.
 */
#include "tools/emulator/CommandHandlers.h"

#include <mutex>

namespace Emulator::CommandHandlers {

namespace {

struct Registry {
    std::mutex mutex;
    // Starts with the built-in handlers, so registering one of their codes replaces the built-in;
    // the last registration for a code wins.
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

void Put(std::map<uint8_t, Handler> Registry::*table, uint8_t key, Handler handler)
{
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    (r.*table)[key] = std::move(handler);
}

Handler Get(std::map<uint8_t, Handler> Registry::*table, uint8_t key)
{
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    const auto it = (r.*table).find(key);
    return it == (r.*table).end() ? Handler{} : it->second;
}

} // namespace

void Register(uint8_t code, Handler handler)
{
    Put(&Registry::handlers, code, std::move(handler));
}

void RegisterInitializer(Initializer initializer)
{
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    r.initializers.push_back(std::move(initializer));
}

Handler Find(uint8_t code)
{
    return Get(&Registry::handlers, code);
}

void RegisterFamily(uint8_t family, Handler handler)
{
    Put(&Registry::families, family, std::move(handler));
}

Handler FindFamily(uint8_t family)
{
    return Get(&Registry::families, family);
}

void Initialize(AmpState& amp)
{
    Registry& r = TheRegistry();
    std::vector<Initializer> initializers;
    {
        // Only the copying is done under the lock: an initializer that registers or looks up a
        // handler would otherwise deadlock on this mutex.
        std::lock_guard lock(r.mutex);
        initializers = r.initializers;
    }
    for (const Initializer& init : initializers)
        init(amp);
}

} // namespace Emulator::CommandHandlers
