// The editable grid of both programs' equalizer tables (rules in GridTabModel): a title row,
// a window of rows of three cells with its own scroll bar, and the ADD, REMOVE and AUTO
// buttons. The widget only copies the model's face to its children and hands the user's
// mouse, keys and focus changes to the model.
#pragma once

#include "platform/PopupMenuItems.h"
#include "platform/controls/GridTabModel.h"

#include <QPoint>
#include <QWidget>
#include <array>
#include <functional>
#include <vector>

class QLabel;
class QLineEdit;
class UCvScroll;
class GridButtonRow;
class GridRowFrame;

class GridTab : public QWidget {
    Q_OBJECT
public:
    explicit GridTab(QWidget* parent = nullptr);
    ~GridTab() override;

    void InitGrid(int16_t nItemMax, const QString& TitleCol1, const QString& TitleCol2, const QString& TitleCol3,
                  int16_t TypeCol1, int16_t TypeCol2, int16_t TypeCol3, int16_t nbtns, double tCol1Max,
                  double tCol1Min, double tCol2Max, double tCol2Min, double tCol3Max, double tCol3Min,
                  int16_t tGridType, const QString& tooltip1, const QString& tooltip2, const QString& tooltip3,
                  bool tEditEnable);
    void setSelection(int16_t Index);
    void setRemoveFocus(int16_t Index);
    void refreshGrid();
    void SettaFocus(int16_t Item);
    void RefreshRow(int16_t Item, const QString& strCol1, const QString& strCol2, const QString& strCol3);
    void AddAllRowUsed(int16_t Item, const QString& strCol1, const QString& strCol2, const QString& strCol3,
                       int16_t RowAdded, int16_t RowEnabled, int16_t RowSelected);
    void AddRow(int16_t Item, const QString& strCol1, const QString& strCol2, const QString& strCol3,
                int16_t RowAdded, int16_t RowEnabled, int16_t RowSelected);
    void RemoveRowNotUsed(int16_t RemoveItem);
    void RemoveRow(bool fRemoveAll, int16_t RemoveItem);
    void BtnAutoCorr(bool flag);
    void BWCorrMenuItemSelected(int16_t Index);
    void SmothingOctMenuItemSelected(int16_t Index);
    void ChangeVScroll(int16_t IncDecr);

    // How a cell's menu pops up: the items and the global place; the chosen index or -1.
    // By default a pop-up menu; tests answer it.
    using MenuPresenter = std::function<int(const PopupMenuItems& items, QPoint globalPos)>;
    void SetMenuPresenter(MenuPresenter presenter) { presenter_ = std::move(presenter); }

    const GridTabModel& Model() const { return model_; }
    // For an owner that keeps the rows itself: it drives the model (its events included) and
    // shows the result with ShowModel.
    GridTabModel& EditableModel() { return model_; }
    void ShowModel() { ApplyFace(); }
    QLineEdit* Cell(int row, int column) const;
    UCvScroll* ScrollBar() const { return vScroll1_; }
    QRect ButtonRect(int index) const;   // 0 ADD, 1 REMOVE, 2 AUTO, in the grid's pixels

signals:
    void CurveChanged(int16_t Item, const QString& Col1, const QString& Col2, const QString& Col3);
    void AutoSizeGrid();
    void SendAutoCorr();
    void SendAddRow();
    void SendRemoveRow();
    void SendItemSelect(int16_t Item);
    // The keyboard focus left the grid for another control.
    void LostFocus();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildRows();
    void ApplyFace();
    bool CellAt(QObject* object, int& row, int& column) const;
    bool FilterKey(QLineEdit* cell, int row, int column, QKeyEvent* key);
    int ShowMenu(int column, double x, double y);

    UCvScroll* vScroll1_;
    GridTabModel model_;
    QWidget* frameTitle_;
    std::array<QLabel*, 3> captions_{};
    QWidget* frameBase_;
    QWidget* frameMobile_;
    GridButtonRow* frameBtn_;
    std::vector<GridRowFrame*> rows_;
    std::vector<std::array<QLineEdit*, 3>> cells_;
    MenuPresenter presenter_;
};
