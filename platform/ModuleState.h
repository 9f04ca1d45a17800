// Module-level state of both programs is put back to its start-up values through one door.
// Every module that keeps state defines Reset() beside it and registers it from its own .cpp:
//
//   namespace ModFilter {
//   void Reset() { Use48k = 0; ... }
//   } // namespace ModFilter
//   QTA_MODULE_RESET(ModFilter);
//
// ResetAllModules() then reaches every module linked into the program, so a new module cannot
// be left out of a hand-kept list. The test main calls it before every test. A Reset touches
// its own module's state only (never another module's, never a registered view), so the order
// in which modules registered does not matter. The registration's name is numbered by
// __COUNTER__, so that several modules' .cpp files may share one unity-build unit.
#pragma once

#include <utility>
#include <vector>

namespace ModuleState {

using ResetFunction = void (*)();

struct Registration {
    Registration(const char* module, ResetFunction reset);
};

// Every registered module with its Reset, in registration order.
const std::vector<std::pair<const char*, ResetFunction>>& Registered();

} // namespace ModuleState

void ResetAllModules();

#define QTA_MODULE_RESET_JOIN2(a, b) a##b
#define QTA_MODULE_RESET_JOIN(a, b) QTA_MODULE_RESET_JOIN2(a, b)
#define QTA_MODULE_RESET(Module)                                                                                  \
    static const ModuleState::Registration QTA_MODULE_RESET_JOIN(qtaModuleReset_, __COUNTER__)(#Module, &Module::Reset)
