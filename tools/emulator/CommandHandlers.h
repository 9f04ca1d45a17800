// The registry of command handlers. Each command code is answered by the first of: a handler
// set on that one amplifier (Amplifier::SetHandler), a handler registered here, the built-in
// handlers (identify, end of session, read and write block, status), and finally an empty reply
// of the table's length. Other files add handlers without touching this one:
//
//     static const Emulator::HandlerRegistration monitoring(CmdMonitoringPage, &AnswerMonitoringPage);
//     static const Emulator::InitializerRegistration factory(&FillFactoryContents);
//
// Frames of another family than the command family (the firmware loader's) go to the handler
// registered for that family, or get no reply:
//
//     static const Emulator::FamilyRegistration loader(FirmwareWire::Family, &AnswerLoaderFrame);
//
// Handlers run on the emulator's thread with the amplifier's lock held; they return the reply
// (any length is brought to the table's) or nullopt for no reply at all.
#pragma once

#include "tools/emulator/AmpState.h"
#include "tools/emulator/Frame.h"

#include <functional>
#include <optional>

namespace Emulator {

using Handler = std::function<std::optional<QByteArray>(AmpState& amp, const Frame& frame)>;
using Initializer = std::function<void(AmpState& amp)>;

namespace CommandHandlers {

void Register(uint8_t code, Handler handler);
void RegisterInitializer(Initializer initializer);   // runs on every new amplifier's state
Handler Find(uint8_t code);                          // empty when nothing handles code
void RegisterFamily(uint8_t family, Handler handler);
Handler FindFamily(uint8_t family);                  // empty when nothing handles the family
void Initialize(AmpState& amp);

// The built-in handlers, by code (BuiltinHandlers.cpp).
std::map<uint8_t, Handler> Builtins();

} // namespace CommandHandlers

struct HandlerRegistration {
    HandlerRegistration(uint8_t code, Handler handler) { CommandHandlers::Register(code, std::move(handler)); }
};

struct FamilyRegistration {
    FamilyRegistration(uint8_t family, Handler handler) { CommandHandlers::RegisterFamily(family, std::move(handler)); }
};

struct InitializerRegistration {
    explicit InitializerRegistration(Initializer initializer) { CommandHandlers::RegisterInitializer(std::move(initializer)); }
};

} // namespace Emulator
