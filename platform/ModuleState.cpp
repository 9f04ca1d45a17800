#include "platform/ModuleState.h"

namespace ModuleState {

namespace {

std::vector<std::pair<const char*, ResetFunction>>& Modules()
{
    // Made on first use: registrations run during static initialisation, in any order.
    static std::vector<std::pair<const char*, ResetFunction>> modules;
    return modules;
}

} // namespace

Registration::Registration(const char* module, ResetFunction reset)
{
    Modules().emplace_back(module, reset);
}

const std::vector<std::pair<const char*, ResetFunction>>& Registered() { return Modules(); }

} // namespace ModuleState

void ResetAllModules()
{
    for (const auto& [module, reset] : ModuleState::Registered())
        reset();
}
