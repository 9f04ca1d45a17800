// The rules of the editable grid: a short list of rows of three values that the equalizer's
// correction tables (target segments, PEQ points, smoothing, correction bands, IIR results)
// are edited in. The grid keeps its own copy of every row as three texts and three flags; its
// owner fills it through the row methods and learns of every user action through the events,
// and the grid never adds or removes a row by itself.
//
// Everything the grid shows is kept in Face (twips and 0xBBGGRR colours); the widget copies
// it to the screen. The layout runs in two passes: during InitGrid every property is written,
// afterwards only those whose value changes (FaceWriter counts the writes).
#pragma once

#include "platform/controls/FaceWriter.h"
#include "platform/controls/ScrollThumb.h"

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

struct GridRow {
    std::array<QString, 3> strCol;   // stored texts of columns 1 to 3
    int16_t RowAdded = 0;            // -1: in use, shown
    int16_t RowEnabled = 0;          // -1: holds a committed item
    int16_t RowSelected = 0;         // -1: carries the selection
};

namespace GridTabRules {

// Grid type of the grid whose cell opened the band-width or smoothing menu last.
inline int16_t MenuGridType = 0;
void Reset();

constexpr uint32_t BorderColor = 0x848182;
constexpr uint32_t SelectedColor = 0x1CA0FA;
constexpr uint32_t ButtonFace = 0x646464;
constexpr uint32_t ButtonBorder = 0x836352;
constexpr int SegmentGridType = 255;

// Column kinds: a number typed into the cell, or a value picked from a pop-up menu.
enum ColumnKind : int16_t { Typed = 0, Menu = 1 };

// What the key filter of a typed cell did with a key.
enum class KeyAction { Pass, Replace, Discard };
struct KeyResult {
    KeyAction action = KeyAction::Pass;
    QChar key;   // the key to enter when Replace
};

} // namespace GridTabRules

class GridTabModel {
public:
    struct RowFace {
        bool visible = false;
        int top = 0;
        bool enabled = true;                   // a disabled row takes no clicks
        std::array<QString, 3> text;           // the cells as shown (may hold typed, uncommitted text)
        std::array<uint32_t, 3> border{GridTabRules::BorderColor, GridTabRules::BorderColor, GridTabRules::BorderColor};
        std::array<bool, 3> locked{};
        std::array<bool, 3> tabStop{true, true, true};
        std::array<int, 3> textLeft{}, textWidth{};
        std::array<int, 3> borderLeft{}, borderWidth{};
    };
    struct Face {
        std::array<QString, 3> titles, tooltips;
        std::array<QString, 3> buttonCaptions;
        std::array<bool, 3> buttonVisible{true, true, false};   // ADD, REMOVE, AUTO
        std::array<bool, 3> buttonEnabled{true, true, true};
        uint32_t autoFill = GridTabRules::ButtonFace;
        uint32_t autoBorder = GridTabRules::ButtonBorder;
        int baseHeight = 0, baseWidth = 0;      // FrameBase: the visible window of rows
        int slidingTop = 0, slidingHeight = 0, slidingWidth = 0;   // FrameMobile
        int buttonsTop = 0;                     // FrameBtn
        int scrollLeft = 0, scrollTop = 0, scrollHeight = 0;
        int width = 0, height = 0;              // the control
        std::vector<RowFace> rows;
    };

    // Geometry of the grid (twips).
    static constexpr int BaseTop = 300;
    static constexpr int Gap = 120;
    static constexpr int TitleHeight = 295;
    static constexpr int ButtonsWidth = 3250;
    static constexpr int ButtonsHeight = 315;
    static constexpr int ControlWidth = 3225;
    static constexpr int NarrowWidth = 2985;
    static constexpr int ScrollLeft = 3030;
    static constexpr int ScrollWidth = 165;
    static constexpr int RowWidth = 3225;
    static constexpr std::array<int, 3> TextTop = {30, 45, 30};
    static constexpr int TextHeight = 240;
    static constexpr int BorderHeight = 315;

    // bar is the grid's own scroll bar (the widget's, or a test's).
    explicit GridTabModel(ScrollThumb& bar);

    void InitGrid(int16_t nItemMax, const QString& TitleCol1, const QString& TitleCol2, const QString& TitleCol3,
                  int16_t TypeCol1, int16_t TypeCol2, int16_t TypeCol3, int16_t nbtns, double tCol1Max,
                  double tCol1Min, double tCol2Max, double tCol2Min, double tCol3Max, double tCol3Min,
                  int16_t tGridType, const QString& tooltip1, const QString& tooltip2, const QString& tooltip3,
                  bool tEditEnable);

    // Selection.
    void setSelection(int16_t Index) { SelectRow(Index); }
    void setRemoveFocus(int16_t Index);

    // Layout and scrolling.
    void refreshGrid();
    void ChangeVScroll(int16_t IncDecr);
    void ScrollValueChanged(int32_t Value);   // an arrow of the bar stepped it
    void ScrollDragged();                     // the thumb was dragged to a new value

    // Rows, as the owner fills them.
    void RefreshRow(int16_t Item, const QString& strCol1, const QString& strCol2, const QString& strCol3);
    void AddAllRowUsed(int16_t Item, const QString& strCol1, const QString& strCol2, const QString& strCol3,
                       int16_t RowAdded, int16_t RowEnabled, int16_t RowSelected);
    void AddRow(int16_t Item, const QString& strCol1, const QString& strCol2, const QString& strCol3,
                int16_t RowAdded, int16_t RowEnabled, int16_t RowSelected);
    void RemoveRowNotUsed(int16_t RemoveItem);
    void RemoveRow(bool fRemoveAll, int16_t RemoveItem);
    void BtnAutoCorr(bool flag);
    void ButtonClick(int index);   // 0 ADD, 1 REMOVE, 2 AUTO

    // Cell editing (column c is 0, 1 or 2).
    void CellEdited(int16_t row, int c, const QString& text);   // the user typed: no event
    GridTabRules::KeyResult KeyPress(int16_t row, int c, QChar key);
    void CellMouseDown(int16_t row, int c);
    void CellMouseUp(int16_t row, int c);
    void CellLostFocus(int16_t row, int c);
    void BWCorrMenuItemSelected(int16_t Index);
    void SmothingOctMenuItemSelected(int16_t Index);
    // Where a cell's pop-up menu opens: left edge and top, in twips of the grid, below the
    // cell as it stands unscrolled (a scrolled grid opens it lower by the distance scrolled).
    void MenuPoint(int16_t row, int c, double& x, double& y) const;

    int16_t LastUsedRow() const;
    int16_t nItemMax() const { return nItemMax_; }
    int16_t GridType() const { return gridType_; }
    int16_t SegmentGrid() const { return segmentGrid_; }
    bool EditEnable() const { return editEnable_; }
    int16_t MenuRow() const { return menuRow_; }
    const std::vector<GridRow>& Rows() const { return rows_; }
    const Face& face() const { return face_; }
    int Writes() const { return writer_.writes; }

    // Events.
    std::function<void(int16_t Item, const QString& Col1, const QString& Col2, const QString& Col3)> CurveChanged;
    std::function<void()> AutoSizeGrid;
    std::function<void()> SendAutoCorr;
    std::function<void()> SendAddRow;
    std::function<void()> SendRemoveRow;
    std::function<void(int16_t Item)> SendItemSelect;
    // The grid asks its host to pop up the band-width (column 1) or smoothing (column 2)
    // menu at a place in twips; the answer is the chosen item, or -1.
    std::function<int(int c, double x, double y)> PopupMenu;

private:
    bool Valid(int16_t row) const { return row >= 0 && row <= nItemMax_; }
    void SetCells(int16_t row, const QString& a, const QString& b, const QString& c);
    void SetCellsAlways(int16_t row, const QString& a, const QString& b, const QString& c);
    void SetButtons(bool addEnabled, bool removeEnabled, bool always);
    void ButtonsByRule(bool always);
    void PutBackFirstRow(const std::array<QString, 3>& texts, bool enabled);
    void ArrangeColumns();
    void SelectRow(int16_t Item);
    void OpenMenu(int16_t row, int c);
    void MenuChoice(int c, const QString& text);
    void EnterPressed(int16_t row, int c);
    void Refuse(int16_t row, int c);
    void Clamp(int16_t row, int c);
    bool CommitRow(int16_t row);
    double Max(int c) const { return limits_[size_t(c)][0]; }
    double Min(int c) const { return limits_[size_t(c)][1]; }
    bool MinusAllowed(int c) const;
    bool GuardApplies(int c) const;

    ScrollThumb& bar_;
    FaceWriter writer_;
    Face face_;
    std::vector<GridRow> rows_;
    int16_t nItemMax_ = 0;
    std::array<int16_t, 3> type_{};
    std::array<std::array<double, 2>, 3> limits_{};   // max, min per column
    int16_t gridType_ = 0;
    int16_t segmentGrid_ = 0;
    bool editEnable_ = true;
    int16_t menuRow_ = 0;
};
