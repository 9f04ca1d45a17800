// The auto-equalizer's files in "\Tmp" below its equalizer folder: the workspace settings
// files (written at exit, read at start), the impulse-response files, the session name, the
// sound-card choice, the trace colours, and the plots' trace lists.
//
// Each workspace file has a module-level image (WorkspaceRecords): a writer copies the live
// settings objects, tables and arrays into the image and writes it; a reader fills the image,
// and PutBack* hands an image back to the live objects (what the design page restores). A
// reader returns false for a missing file, another version, or a short or inconsistent file,
// and leaves its image as it was. Every file is written to a temporary file and renamed into
// place, so an interrupted write never leaves half a file. A save that fails is told
// (TellNotWritten), with the reason the writer kept.
#pragma once

#include "equalizer/support/WorkspaceRecords.h"

#include <QString>
#include <cstdint>
#include <optional>

class IrWindowSettings;
class SmoothSettings;

namespace ModAEQProject {

inline WorkspaceRecords::DeviceViewRecord DeviceView;
inline WorkspaceRecords::MainRecord Main;
inline WorkspaceRecords::IrWindowRecord IrWindow;
inline WorkspaceRecords::FirRecord Fir;
inline WorkspaceRecords::IirRecord Iir;
inline WorkspaceRecords::PeqImage Peq;
inline WorkspaceRecords::PostPeqImage PostPeq;
inline WorkspaceRecords::CorrectionImage MagnCorr, PhaseCorr;
inline WorkspaceRecords::SmoothImage SmoothMagn, SmoothPhase;

inline QString StoredSessionName;   // the name LoadSessionTmp read
inline QString LastError;           // why the last file WriteFile could not write failed
// True while the plots' trace lists could not be written: their files are older than the lists
// on screen, which a reload then keeps.
inline bool TraceListsUnwritten = false;

// EqFolder + "\Tmp\" + name.
QString TmpPath(const QString& name);

// Writes one of Eqorra's own files (a temporary file renamed into place, its folder made when
// missing); false, with LastError saying why, when it could not be written.
bool WriteFile(const QString& path, const QByteArray& bytes);
// Tells the user that the file at path could not be written, why, and that the file on disk
// was left as it was.
void TellNotWritten(const QString& path);
// The same for the workspace: what was changed since it was last written is not kept for the
// next start.
void TellWorkspaceNotWritten();

// The live settings objects, tables and arrays into the eleven images, nothing written (what
// a stored correction keeps beside its block).
void CaptureSettings();

// Writers (true when the file was written) and readers of the eleven workspace files.
bool SaveDeviceTmp();
bool SaveParamTmp();
bool SaveIrCutParamTmp();
bool SaveAeqFirTmp();
bool SaveAeqIirTmp();
bool SavePeqTmp();
bool SavePostPeqTmp();
bool SaveMagnCorrTmp();
bool SavePhaseCorrTmp();
bool SaveSmoothMagnTmp();
bool SaveSmoothPhaseTmp();
bool LoadDeviceTmp();
bool LoadParamTmp();
bool LoadIrCutParamTmp();
bool LoadAeqFirTmp();
bool LoadAeqIirTmp();
bool LoadPeqTmp();
bool LoadPostPeqTmp();
bool LoadMagnCorrTmp();
bool LoadPhaseCorrTmp();
bool LoadSmoothMagnTmp();
bool LoadSmoothPhaseTmp();

// The images back into the live settings objects, tables and arrays.
// A stored window or smoothing into a settings object (what the PutBack* below do for the page).
void PutIrWindow(const WorkspaceRecords::IrWindowRecord& record, IrWindowSettings& settings);
void PutSmoothSegments(const WorkspaceRecords::SegmentArrays& segments, SmoothSettings& settings);
void PutBackParam();
void PutBackIrCutParam();
void PutBackAeqFir();
void PutBackAeqIir();
void PutBackPeq();
void PutBackPostPeq();
void PutBackMagnCorr();
void PutBackPhaseCorr();
void PutBackSmoothMagn();
void PutBackSmoothPhase();

// Impulse-response files: the workspace IR and the IR of the last verification.
bool SaveIrTmp(const QString& name, const std::vector<double>& array1, const std::vector<double>& array2,
               const std::vector<double>& array3);
bool SaveIrVerifyTmp(const QString& name, const std::vector<double>& array1, const std::vector<double>& array2,
                     const std::vector<double>& array3);
std::optional<WorkspaceRecords::IrImage> LoadIrFile(const QString& path);

bool SaveSessionTmp();
bool LoadSessionTmp();
bool SaveAsioTmp();
bool LoadAsioTmp();
bool SaveTraceColors(const QString& path);
bool LoadTraceColors(const QString& path);

// Every workspace file, the plots' trace lists, the session name and the sound-card choice;
// each is written even after one failed. True when all were written.
bool SaveWorkspace();
bool SavePlotTraceLists();
// The trace lists read from their files (or, while TraceListsUnwritten, kept) and shown again.
bool LoadPlotTraceLists();

void Reset();

} // namespace ModAEQProject
