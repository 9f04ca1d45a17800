// The rules of the file list: one row per stored correction of a session, a check picture in
// front of each name, exactly one row checked after a choice, and a double click on a name
// asking the window to store that entry. It shares the scrolling row window of the editable
// grid but has no columns, buttons or text editing. The list grows with its owner's entries
// and has no row limit.
#pragma once

#include "platform/controls/FaceWriter.h"
#include "platform/controls/ScrollThumb.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

struct FileRow {
    QString strName;
    int16_t fCheck = 0;       // -1 checked; the check picture follows it
    int16_t RowAdded = 0;     // -1 in use, shown
    int16_t RowEnabled = 0;   // kept for the owner
    int16_t RowSelected = 0;  // -1 carries the selection (orange border)
};

class GridTabFileModel {
public:
    struct RowFace {
        bool visible = false;
        int top = 0;
        QString name;
        QString tooltip;
        bool checked = false;
        uint32_t border = 0x848182;
        int borderWidth = 0;
        int labelWidth = 0;
    };
    struct Face {
        int baseHeight = 0, baseWidth = 0;
        int slidingTop = 0, slidingHeight = 0, slidingWidth = 0;
        int scrollLeft = 0, scrollTop = 0, scrollHeight = 0;
        int width = 0, height = 0;
        std::vector<RowFace> rows;
    };

    static constexpr int ScrollWidth = 195;
    static constexpr int ScrollLeft = 3030;
    static constexpr int WideWidth = 3225;
    static constexpr int NarrowWidth = 2985;
    static constexpr int LabelLeft = 330;
    static constexpr int LabelWidthWide = 2865;
    static constexpr int LabelWidthNarrow = 2610;
    static inline const QString StoreTip = QStringLiteral("Double Click to Store AEQ");

    explicit GridTabFileModel(ScrollThumb& bar);

    void InitGrid(int16_t nItemMax, bool tEditEnable);
    void setSelection(int16_t Index) { SelectRow(Index, true); }
    void setRemoveFocus() { ClearRows(); }
    void SettaItemFocus(int16_t Item) { SelectRow(Item, false); }
    void refreshGrid();
    void RefreshName(int16_t Item, const QString& strName);
    // Item may lie beyond the list: the list grows to it (rows between stay unused).
    void AddAllRowUsed(int Item, const QString& strName, int16_t fCheck, int16_t RowEnabled, int16_t RowSelected);
    void FinishAdd() { refreshGrid(); }
    void RemoveAllRow();
    void ChangeVScroll(int16_t IncDecr);
    void ScrollValueChanged(int32_t Value);
    void ScrollDragged();

    // Mouse on row k.
    void NameClick(int k);
    void NameDoubleClick(int k);
    void CheckClick(int k);

    int nItemMax() const { return int(rows_.size()) - 1; }
    int InUse() const;
    bool EditEnable() const { return editEnable_; }
    const std::vector<FileRow>& Rows() const { return rows_; }
    const Face& face() const { return face_; }
    int Writes() const { return writer_.writes; }

    std::function<void()> AutoSizeGrid;
    std::function<void(int Item)> SendItemSelect;
    std::function<void(int Item, bool fval)> SendCheckFile;
    std::function<void(int Item)> SendStoreFile;
    std::function<void()> RowsChanged;   // rows were created or destroyed: the widget follows

private:
    bool Valid(int k) const { return k >= 0 && k < int(rows_.size()); }
    void ClearRows();
    void SelectRow(int Index, bool raiseSelect);
    void ArrangeColumns(int n);

    ScrollThumb& bar_;
    FaceWriter writer_;
    Face face_;
    std::vector<FileRow> rows_;
    bool editEnable_ = true;
};
