// Target and post-EQ target curve files ("\Target\<name>.txt", "\Post Target\<name>.txt"
// below the equalizer folder): the lists behind the design page's two file menus, the reader
// that fills the segment and point tables and the engine's PEQ point objects, the writers, and
// store-and-select of a stored correction's target. Also the folder helper the session code
// shares and the level range of the magnitude plots' automatic Y range.
//
// A name that becomes a path must be one plain file-name component (no separators, ':', "..",
// control characters), whether typed or read from a stored correction; anything else is
// refused with a message and no file is touched.
#pragma once

#include "equalizer/support/ModAEQTabGrid.h"
#include "equalizer/support/WorkspaceRecords.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

class GridTabModel;

namespace ModAEQImportTarget {

inline QStringList TargetFileList;          // "FLAT", "AUTO", then the files without ".txt"
inline QStringList PostTargetFileList;      // "FLAT", then the files
inline int16_t TargetMenuCount = 0;         // highest index of each list, as the menus hold it
inline int16_t PostTargetMenuCount = 0;
inline int16_t TargetFileIndex = 0;         // 0 FLAT, 1 AUTO, 2.. a file
inline int16_t PostTargetFileIndex = 0;     // 0 FLAT, 1.. a file
inline int16_t TargetBaseKind = 0;          // 0 FLAT, 1 AUTO, 2 neither: what the current target is built on
inline int16_t TargetModified = 0;          // -1: the target differs from its file
inline int16_t PostTargetModified = 0;
// The enabled segments as last handed to the target (start, stop, slope); one -1, 0, 0
// segment when none is enabled. The saved set is the copy the workspace file keeps.
inline WorkspaceRecords::SegmentArrays TargetSegmentArrays{{-1}, {0}, {0}};
inline WorkspaceRecords::SegmentArrays SavedTargetSegmentArrays{{-1}, {0}, {0}};
// Highest and lowest level of each magnitude trace slot between 10 Hz and 22 kHz (the results
// intake fills them).
inline std::array<double, 10> TraceLevelMax{-20, -20, -20, -20, -20, -20, -20, -20, -20, -20};
inline std::array<double, 10> TraceLevelMin{20, 20, 20, 20, 20, 20, 20, 20, 20, 20};

// The design page's grids of the two point tables and the segment table, when it shows them.
struct Grids {
    GridTabModel* segments = nullptr;
    GridTabModel* targetPoints = nullptr;
    GridTabModel* postPoints = nullptr;
};
inline Grids PageGrids;

// Creates the folder (and its parents) when it does not exist; true when it exists afterwards.
bool EnsureFolder(const QString& path);

QString TargetFolder();
QString PostTargetFolder();
// True when name can stand as one file name in a folder.
bool IsPlainName(const QString& name);

bool ListTargetFiles();
bool ListPostTargetFiles();

// Reads the chosen file and applies it as one step; false (message "StrWrongFile") when the
// file is missing, unreadable or breaks a rule, and then nothing but TargetBaseKind changes.
bool ImportTargetFile(const QString& name);
bool ImportPostTargetFile(const QString& name);

// The file texts (CR LF lines, numbers in the locale's separator).
QByteArray TargetFileText(int16_t baseKind);
QByteArray PostTargetFileText();
// Writers: true when the file was written.
bool SaveTargetFile(const QString& path);
bool SaveTargetFileFromBase(const QString& path);
bool SavePostTargetFile(const QString& path);

// Writes the current (post-EQ) target under name, lists the folder again and selects name.
void SelectTargetFile(const QString& name);
void SelectPostTargetFile(const QString& name);

// Highest and lowest level over the ten slots, never below -20 and never above +20 dB.
struct LevelRange {
    double highest = -20, lowest = 20;
};
LevelRange TargetLevelRange();

void Reset();

} // namespace ModAEQImportTarget
