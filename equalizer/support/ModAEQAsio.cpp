#include "equalizer/support/ModAEQAsio.h"

namespace ModAEQAsio {

void LoadAsioDrivers() {}

} // namespace ModAEQAsio
