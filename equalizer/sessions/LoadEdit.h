// A stored correction back into the design page: the stored impulse response becomes the
// current one and every setting that produced the correction goes onto the page and to the
// engine, which computes it again. The record is checked against the editor's tables first;
// one that does not fit is refused with nothing changed.
#pragma once

#include "equalizer/sessions/AeqFile.h"

#include <QString>

namespace LoadEdit {

// Why the record does not fit the editor, empty when it does.
QString Validate(const AeqFile::Settings& settings, const WorkspaceRecords::IrImage& ir);
// Applies StoredAeq's record; false when refused or when the user keeps the current response.
bool Apply();

} // namespace LoadEdit
