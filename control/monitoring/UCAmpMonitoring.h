// The scrolling device list of the monitoring window: one row per device slot (name, IP,
// "ON-LINE" / "OFF-LINE", unique ID, a monitoring check box), seven rows in view, used rows
// stacked in slot order. A click on a row selects it (ChangedSelection); the check box raises
// ChangedEnabled, except while the control sets it itself.
#pragma once

#include "control/monitoring/ModAmpMonitor.h"

#include <QFrame>
#include <QString>
#include <cstdint>
#include <vector>

class QCheckBox;
class QLabel;
class UCvScroll;

class UCAmpMonitoring : public QFrame {
    Q_OBJECT
public:
    explicit UCAmpMonitoring(QWidget* parent = nullptr);

    void Inizialize(int16_t capacity);
    void changeListItem(int16_t row, int16_t field, const QString& text, bool value);
    bool getItemStatus(int16_t row) const;
    QString getItemName(int16_t row) const;
    QString getItemIP(int16_t row) const;
    bool getItemEnable(int16_t row) const;
    void addList(int16_t row, bool enabled, const QString& name, const QString& ip, const QString& uniqueId, bool online);
    void RemoveListItem(int16_t row);
    void RefreshList();
    void SelectItem(int16_t row);

    int16_t SelectedItem() const { return selected_; }
    int16_t TopItem() const { return top_; }
    bool ScrollShown() const;
    ModAmpMonitor::RowState Row(int16_t row) const;

signals:
    void ChangedSelection(int16_t row);
    void ChangedEnabled(int16_t row, bool enabled);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Item {
        bool used = false;
        bool enable = false;
        bool status = false;
        QString name, ip, uniqueId;
        QFrame* panel = nullptr;
        QLabel* device = nullptr;
        QLabel* address = nullptr;
        QLabel* connect = nullptr;
        QLabel* uniqueIdLabel = nullptr;
        QCheckBox* check = nullptr;
    };
    bool Valid(int16_t row) const { return row >= 1 && row <= int(items_.size()); }
    Item& At(int16_t row) { return items_[size_t(row - 1)]; }
    const Item& At(int16_t row) const { return items_[size_t(row - 1)]; }
    void SetCheck(Item& item, bool ticked);
    void PlaceRows();
    void AdjustWidths();
    void Clicked(int16_t row);

    QFrame* fix_;
    QFrame* mobile_;
    UCvScroll* scroll_;
    std::vector<Item> items_;
    bool internalChange_ = false;
    int16_t selected_ = 0;
    int16_t top_ = 0;
};
