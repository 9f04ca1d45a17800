#include "control/channel_window/ChannelEditor.h"

#include "control/app/Placeholders.h"

namespace ChannelEditor {

void OpenEditor(int16_t device) { Placeholders::Reached(Placeholders::Id::OpenEditor, {device}); }

} // namespace ChannelEditor
