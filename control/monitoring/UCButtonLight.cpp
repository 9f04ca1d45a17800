/*
 * Gives a push button its starting size, its pointer and its two colour sets, with status 1
 * choosing the lit one.
 */
#include "control/monitoring/UCButtonLight.h"

#include "platform/widgets/ClickArea.h"
#include "platform/widgets/Twips.h"

namespace {

constexpr uint32_t LitColour = 0x1CA0FA;       // RGB(250, 160, 28)
constexpr uint32_t BodyColour = 0x969696;      // RGB(150, 150, 150)
constexpr uint32_t BorderColour = 0x836352;    // RGB(82, 99, 131)

} // namespace

UCButtonLight::UCButtonLight(QWidget* parent) : PushButtonBase(parent)
{
    resize(Twips::ToPixels(945), Twips::ToPixels(300));
    ApplyStatus(0);
}

void UCButtonLight::myWait(int16_t pointer)
{
    ControlLook::SetPointer(Overlay(), pointer);
}

void UCButtonLight::ApplyStatus(int16_t status)
{
    // Any status other than 1, such as 0 or 2, gives the grey look.
    fill_ = status == 1 ? LitColour : BodyColour;
    border_ = status == 1 ? LitColour : BorderColour;
}
