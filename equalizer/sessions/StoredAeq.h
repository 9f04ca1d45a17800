// The stored correction last read (a LISTEN entry or a project): the one copy that the
// information panel shows, the LISTEN send transmits, the editor loads (LoadEdit) and the
// verification computes with. A read commits everything at once or, when it fails, empties
// it: nothing of an earlier entry stays to be shown or sent under the new name.
#pragma once

#include "equalizer/sessions/AeqFile.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace StoredAeq {

struct Info {
    int16_t correctionType = 0, magnOn = 0, phaseOn = 0, tapCount = 0, bandCount = 0;
    int16_t year = 0, month = 0, day = 0, hour = 0, minute = 0;
    bool operator==(const Info&) const = default;
};

// The verification's set-up from the stored correction.
struct ListenSetup {
    WorkspaceRecords::IrWindowRecord irWindow;
    WorkspaceRecords::SegmentArrays smoothMagn, smoothPhase;
    int32_t mode = 0, correctionType = 0;
    double latencySeconds = 0;
};

inline bool Valid = false;                  // an entry is held (read whole)
inline Info StoredAeqInfo;
inline std::vector<int32_t> Taps{0x200000};                   // 24-bit words as stored
inline std::vector<int32_t> Frequencies{0}, Gains{0}, Qs{0};  // the stored bands
inline AeqFile::Settings LoadedAeqRecord;
inline WorkspaceRecords::IrImage StoredIr;
inline AeqFile::Responses StoredResponses;
inline ListenSetup Listen;

// Takes a whole file and its decoded block.
void Take(const AeqFile::Image& image, const AeqFile::StoredBlock& block);
// After a failed read.
void Clear();

void Reset();

} // namespace StoredAeq
