// Group parts still to take off the inputs of off-line amplifiers (ModGroup::PendingClears),
// kept across a restart in a side file of the session (SessionSideFile): the session's own files
// keep the layout every version reads. One line per input with parts pending, its value the parts.
#pragma once

#include "control/device/SessionSideFile.h"

namespace PendingClearsFile {

// "\tmpGroupClears.tmp": empty when nothing is pending; takes the lines whose amplifier is still
// the one listed in their slot.
extern const SessionSideFile::File File;

} // namespace PendingClearsFile
