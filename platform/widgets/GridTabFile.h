// The file list of both programs (rules in GridTabFileModel): the stored corrections of a
// session, each with its check picture and name, five rows in view with the list's own
// scroll bar beyond that. A click chooses a row; a double click on a name asks to store it.
#pragma once

#include "platform/controls/GridTabFileModel.h"

#include <QWidget>
#include <vector>

class ClickArea;
class QLabel;
class UCvScroll;

class GridTabFile : public QWidget {
    Q_OBJECT
public:
    explicit GridTabFile(QWidget* parent = nullptr);
    ~GridTabFile() override;

    void InitGrid(int16_t nItemMax, bool tEditEnable);
    void setSelection(int16_t Index);
    void setRemoveFocus();
    void SettaFocus(int16_t) {}
    void SettaItemFocus(int16_t Item);
    void refreshGrid();
    void RefreshName(int16_t Item, const QString& strName);
    void AddAllRowUsed(int Item, const QString& strName, int16_t fCheck, int16_t RowEnabled, int16_t RowSelected);
    void FinishAdd();
    void RemoveAllRow();
    void ChangeVScroll(int16_t IncDecr);

    const GridTabFileModel& Model() const { return model_; }
    UCvScroll* ScrollBar() const { return vScroll1_; }
    ClickArea* NameArea(int row) const;
    QLabel* NameLabel(int row) const;
    ClickArea* CheckArea(int row) const;

signals:
    void AutoSizeGrid();
    void SendItemSelect(int Item);
    void SendCheckFile(int Item, bool fval);
    void SendStoreFile(int Item);

private:
    struct RowWidgets;
    void SyncRows();
    void ApplyFace();

    UCvScroll* vScroll1_;
    GridTabFileModel model_;
    QWidget* frameBase_;
    QWidget* frameMobile_;
    std::vector<RowWidgets*> rows_;
};
