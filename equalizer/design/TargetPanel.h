// The target panel of the design page (and its post-EQ twin, the page's post-EQ panel): the
// target segments and level, the EQ-target and post-EQ points, the target file choice and the
// saving of the curves. Every edit goes into its row table and into the target (post target)
// settings, which are handed to the engine at once.
#pragma once

#include "equalizer/design/BoxText.h"
#include "platform/aeq/AeqSettings.h"

#include <QString>
#include <array>
#include <cstdint>

namespace AeqFile {
struct Settings;
}
namespace DesignPage::Panels {
struct WorkspaceFiles;
}

namespace DesignPage::TargetPanel {

// ---- state ---------------------------------------------------------------------------------
inline TargetSettings Target;
inline PostTargetSettings PostTarget;
inline std::array<PeqPointSettings, 10> TargetPeqPoints;
inline std::array<PeqPointSettings, 10> PostTargetPeqPoints;
inline int16_t CurrentPeqPoint = 0, CurrentPostPeqPoint = 0;
inline int16_t SaveDialogMode = 0;       // 0 the target, 1 the post-EQ points
// Frequencies of the ten PEQ points of a new target.
constexpr std::array<double, 10> DefaultPeqFrequencies{31, 63, 125, 250, 500, 1000, 2000, 4000, 8000, 16000};

// What the window shows of the panel.
struct Face {
    QString fileCaption, postFileCaption;
    BoxText textTargetLevel = QStringLiteral("0");
    int levelSpinner = 100;
    // places the layout found for the save buttons (twips)
    double saveTargetTop = 0, savePostTop = 0;
};
inline Face PanelFace;

// ---- target segments and level ------------------------------------------------------------
void SendTargetPoint();
void GridTargetSeg_CurveChanged(int16_t row, const QString& t1, const QString& t2, const QString& t3);
void UCPlot1_CursorSegChanged(int plot, int16_t row, const QString& s, const QString& e, const QString& k);
void UCPlot1_SendFocusToGridSeg(int plot, int16_t row);
void GridTargetSeg_SendItemSelect(int16_t row);
void GridTargetSeg_LostFocus();
void GridTargetSeg_SendAddRow();
void GridTargetSeg_SendRemoveRow();
void ShowSegCursors(int16_t row);
void HideSegCursors();
int16_t SelectedSegRow();
void UCUpDownTargetLevel_UpDownClick(int value);
void LoadTargetLevel();
// Enter in the level box with its text.
void TextTargetLevel_Enter(const QString& text);
void MarkTargetChanged();
void LayoutTargetPanel();

// ---- EQ-target and post-EQ points (post: the post-EQ twin) --------------------------------
void SendTargetPeq(int plot, int16_t point);
void SendPostPeq(int plot, int16_t point);
void LoadPEQRemove();
void LoadPEQPostRemove();
int16_t SelectedEQTargetRow();
int16_t SelectedEQpostRow();
void PointCurveChanged(bool post, int16_t row, const QString& f, const QString& g, const QString& q);
void PointItemSelect(bool post, int16_t row);
void PointLostFocus(bool post);
void PointAddRow(bool post);
void PointRemoveRow(bool post);
void PointMarkerDragged(bool post, int plot, int16_t point, double frequency, double gain);
void PointMarkerPressed(bool post, int plot, int16_t point);
void PointMarkerReleased(bool post, int16_t point);
void LayoutPostEqPanel();

// ---- target files --------------------------------------------------------------------------
void SetFileTarget(int index);
void SetFileTargetPost(int index);
// Fills the target (post: post-EQ) file menu with the list, the chosen entry checked.
void FillFileMenu(bool post);
// The save buttons, mode 0 (target) or 1 (post-EQ points): the name asked with the save dialog
// (which asks before replacing a file); the name must be one plain component of the list's own
// folder. The saved file becomes the chosen entry, without the change mark.
void SaveCurve(int mode);
// The save dialog wrote the curve (post: the post-EQ points) as file name of its list: the list
// read again, the file chosen without the change mark.
void CurveSaved(bool post, const QString& name);

// ---- the page's start-up and stored corrections ------------------------------------------------
// Which point files the start-up read.
struct Restored {
    bool points = false, postPoints = false;
};
// The EQ-target and post-EQ points (Peq.tmp, PostPeq.tmp) and the target and post target bound
// to them, the page's objects and the start-up set's (startTarget, startPost): without a file
// the engine gets enabled points, the page none.
Restored LoadSettings(Panels::WorkspaceFiles& files, TargetSettings& startTarget, PostTargetSettings& startPost);
// The target file menus, the segment and point grids with their saved rows, the file captions.
void SetUpGrids(Restored read);
// The level box and spinner from the target's level; no point current.
void FillLevelControls();
// A stored correction's target and post target: segments, points, files chosen by name; to the
// engine.
void ApplyStored(const AeqFile::Settings& settings);
// The segment and point grids from the tables a stored correction left.
void RefillGrids(const AeqFile::Settings& settings);
// The file captions from the choice and its change mark.
void ShowFileCaptions();

void Reset();

} // namespace DesignPage::TargetPanel
