/*
 * Holds the registered window's pointer, nullptr until one is set.
 */
#include "equalizer/app/WizTunoraView.h"

namespace {
WizTunoraView* Registered = nullptr;
}

WizTunoraView* View()
{
    return Registered;
}

void SetView(WizTunoraView* view)
{
    Registered = view;
}
