/*
 * Turns the control, property and method enumerators into their spelled names by expanding the
 * same lists that build the enums, so entry i of a table is enumerator i.
 */
#include "control/params/ChannelWindowNames.h"

#include <iterator>

namespace ChannelWindow {

namespace {

#define QTA_CHANNEL_WINDOW_NAME_ENTRY(name) #name,
constexpr const char* ControlNames[] = {QTA_CHANNEL_WINDOW_CONTROLS(QTA_CHANNEL_WINDOW_NAME_ENTRY)};
constexpr const char* PropertyNames[] = {QTA_CHANNEL_WINDOW_PROPERTIES(QTA_CHANNEL_WINDOW_NAME_ENTRY)};
constexpr const char* MethodNames[] = {QTA_CHANNEL_WINDOW_METHODS(QTA_CHANNEL_WINDOW_NAME_ENTRY)};
#undef QTA_CHANNEL_WINDOW_NAME_ENTRY

template <typename Enum, size_t N>
const char* NameIn(const char* const (&names)[N], Enum value)
{
    const auto i = size_t(value);
    // A value cast from a number past the table gives an empty text.
    return i < N ? names[i] : "";
}

} // namespace

const char* Name(Ctl control) { return NameIn(ControlNames, control); }
const char* Name(Prop property) { return NameIn(PropertyNames, property); }
const char* Name(Method method) { return NameIn(MethodNames, method); }

} // namespace ChannelWindow
