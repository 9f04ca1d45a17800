// The LISTEN page: the sessions on disk, the stored corrections (entries) of one session, the
// information and status of the entry shown, and sending it to the amplifier channel. Rules
// only; the window (FrmListenPage) shows PageFace and hands the user's clicks back here.
//
// Reading an entry commits all of it or nothing: a failed read shows no information of an
// earlier entry and leaves nothing that could be sent under the new name.
#pragma once

#include "platform/ViewSlot.h"

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

namespace ListenPage {

// The height of the listen panel's content when open (the window's controls in it).
constexpr double DefaultListenPanelHeight = 1620;
inline double ListenPanelContentHeight = DefaultListenPanelHeight;

struct FileRow {
    QString name;
    bool checked = false, inUse = false, enabled = false, selected = false;
};
inline std::vector<FileRow> Rows;           // ListenFileTable; empty when the session has no entry
inline int16_t ChosenRow = -1;
inline int16_t ListenFilesPresent = -1;     // -1 the listed session has entries, 0 none

struct Selection {
    bool shown = false;
    QString session, entry;
    bool inAmplifier = false;
};
inline Selection ListenSelection;
inline QString ListedSession;
inline bool SendBlinkPhase = false;
// The tool bar sent the correction being designed (cleared by the engine's next results).
inline bool CurrentAeqSent = false;
inline int32_t MaxTaps = 512, MaxBands = 12;   // ListenChannelLimits

// Colours 0x00BBGGRR of the information values.
constexpr uint32_t NormalColor = 0xA0A0A0, MismatchColor = 0x8080FF;

// The controls' tops (twips) inside the LISTEN panel.
struct Layout {
    double comboTop = 600, sessionButtonsTop = 0, gridTop = 0, entryButtonsTop = 0, frameTop = 0, sendTop = 0,
           bypTop = 0, linkTop = 0, verifyLabelTop = 0, verifyButtonsTop = 0, openHeight = 0;
    bool listShown = false, verifyShown = false;
};

struct Face {
    QString comboCaption;
    std::array<QString, 5> infos{"--", "--", "--", "--", "--"};
    std::array<uint32_t, 5> infoColors{NormalColor, NormalColor, NormalColor, NormalColor, NormalColor};
    bool errorShown = false;
    std::array<bool, 6> sessionButtonEnabled{true, true, false, false, false, false};
    int16_t sendStatus = 0;
    std::array<bool, 2> verifyEnabled{false, false};   // UCBtnAsio 2 and 3
    bool engineBusy = false;   // the window's engine is working: no send can run until it is done
    Layout layout;
    // Session button i as the window shows it: the send (4) waits, disabled, while the engine works.
    bool ButtonEnabled(int i) const { return sessionButtonEnabled[size_t(i)] && (i != 4 || !engineBusy); }
};
inline Face PageFace;

class View {
public:
    virtual ~View() = default;
    virtual void ShowFace() = 0;
    // The file list's rows again (RemoveAllRow, AddAllRowUsed, FinishAdd).
    virtual void ShowRows() = 0;
    virtual void ShowRowName(int row, const QString& name) = 0;
    virtual void FocusRow(int row) = 0;
    // The listen and verify plots' trace lists, names and colours from the filled tables.
    virtual void SetUpPlots() {}
    // The traces of ListenTraceData registered again on the three listen plots, which redraw.
    virtual void RedrawPlots() = 0;
    // The session menu below the combo; the choice comes back through SessionMenuItemSelectListen.
    virtual void PopupListenSessionMenu() = 0;
    // The name dialog in the given mode, modal.
    virtual void ShowSaveDialog(int mode) = 0;
};
inline ViewSlot<View> Window{"FrmListenPage"};

// Heights (twips) the placing reads.
constexpr double ComboHeight = 315, ButtonHeight = 315, FrameHeight = 2130, BypHeight = 285, LinkHeight = 240,
                 LinkCaptionHeight = 285, VerifyLabelHeight = 285;
// The session combo's top: its caption stands above it.
constexpr double ComboTop = 600;

// The page's part of the window's load: its plots set up once the trace tables are filled.
void SetUpPlots();
// Entering the page: the current session's entries, the auto-saved one chosen and read.
void LoadSessionFiles();
void ShowStoredAeqInfo(bool show);
void ShowListenStatus();
void InitListenVerifyCurves();
void UpdateListenControls();
// Index of the session list's last row, -1 when it is empty.
int SessionListLastRow();

// Reads an entry into StoredAeq and ListenTraceData; false (all emptied) when it cannot.
bool ReadFileListen(const QString& session, const QString& entry);

void RowChosen(int row);
void CheckFile(int row, bool checked);
void StoreFile(int row);                   // double-click: send from the list
void SessionButton(int index);             // UCBtnSession 0..5
void ComboSessionClick();
void SessionMenuItemSelectListen(int index);
void ReInitfileListen();
// After the name dialog renamed the shown entry.
void EntryRenamed(const QString& newName);

// The window's engine is working (the processing animation runs): nothing is sent.
bool Busy();
// The engine started or ended its work: the send buttons (this page's and the tool bar's) are
// shown disabled while it works and enabled again when it is done.
void EngineWorkChanged();

void Reset();

} // namespace ListenPage
