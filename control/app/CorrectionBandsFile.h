// The bands the equalizer's corrections left live (ModAEQtoQTA::CorrectionBands), kept across a
// restart in a side file of the session (SessionSideFile), so that a correction sent in a later run
// still switches off the bands of one sent before. One line per channel with such bands, its value
// the bands as band=ten hex digits (the five band bytes), separated by commas.
#pragma once

#include "control/device/SessionSideFile.h"

namespace CorrectionBandsFile {

// "\tmpAeqBands.tmp": empty when no correction left a band live; takes the lines whose amplifier
// is still the one listed in their slot and whose bands are whole.
extern const SessionSideFile::File File;

} // namespace CorrectionBandsFile
