// The window of one channel group: a borderless window with a title bar (EDIT, settings, group
// mute, collapse, close), column headers and one row per listed member with its interface,
// address, model, channel label, 15-lamp meter, mute picture and sync caption. Everything is
// painted from GroupWindowModel; the 100 ms meter feed repaints only the lamps that changed.
// GroupWindows is the group windows' host: it opens and closes them in the main window's client
// area and opens the add / settings dialog, the removal question and the meter-source menu.
#pragma once

#include "control/groups/GroupWindowModel.h"
#include "platform/widgets/MdiWindows.h"

#include <QFont>
#include <QWidget>

#include <array>
#include <cstdint>
#include <vector>

class QMdiArea;
class QScrollBar;

class FrmGroup : public QWidget {
    Q_OBJECT
public:
    FrmGroup(int16_t group, int32_t handle, QWidget* parent = nullptr);

    int16_t Group() const { return group_; }
    int32_t Handle() const { return handle_; }

    // The model changed: all of it, one member's row, one member's lamps.
    void Rebuild();
    void UpdateRow(int slot);
    void UpdateMeter(int slot);

    // The parts of the window a user clicks (pixels, window coordinates).
    enum class Part { None, Title, Edit, Settings, GroupMute, Collapse, Close, MeterHeader, MemberMute, Sync, Row };
    QRect PartRect(Part part, int slot = -1) const;
    // The meter-source pop-up under the "Meter" header; the item chosen, -1 none.
    int PopMeterMenu(int checked);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    const GroupWindowModel::Window& Model() const { return GroupWindowModel::Windows[size_t(group_)]; }
    // The row of a listed slot on the window (pixels); empty when it lies outside the list.
    QRect RowRect(int slot) const;
    int SlotAt(QPoint pos) const;
    Part PartAt(QPoint pos, int& slot) const;
    void PaintTitle(QPainter& p);
    void PaintHeaders(QPainter& p);
    void PaintRow(QPainter& p, int slot);
    void Close();

    // A member's text as its cell shows it: the font it fits at (at the smallest, the cell's edge
    // cuts what still does not fit). Found again only when the text, the cell's width or the font
    // differ from the last paint's: the 100 ms meter tick repaints every listed row with its texts.
    struct FittedText {
        QString text;
        int width = -1;
        QFont base, font;
    };
    static constexpr int TextCells = 4;   // interface, address, model, label
    const FittedText& Fitted(int slot, int cell, const QString& text, const QFont& base, int width);

    int16_t group_;
    int32_t handle_;
    QScrollBar* scroll_;
    bool moving_ = false;
    int pressedSlot_ = -1;   // the member row held down, for its release
    QPoint dragStart_;
    QPoint frameStart_;
    std::vector<std::array<FittedText, TextCells>> fitted_;
};

// A child of the client area it opens the windows in (MdiWindows), so that it goes with the main
// window.
class GroupWindows : public QObject, public GroupWindowModel::Host {
public:
    explicit GroupWindows(QMdiArea* area);
    ~GroupWindows() override;
    GroupWindows(const GroupWindows&) = delete;
    GroupWindows& operator=(const GroupWindows&) = delete;

    FrmGroup* Find(int16_t group) const;

    int32_t OpenWindow(int16_t group) override;
    bool HasWindow(int16_t group) const override;
    void CloseWindow(int16_t group) override;
    void MoveWindow(int16_t group, float top, float left) override;
    void PlaceNewWindow(int16_t group) override;
    void SetWindowEnabled(int16_t group, bool enabled) override;
    void Changed(int16_t group) override;
    void RowChanged(int16_t group, int slot) override;
    void MeterChanged(int16_t group, int slot) override;
    void ShowAddGroup(int16_t settingsGroup) override;
    int AskRemoveGroup(int16_t group) override;
    int ShowMeterMenu(int16_t group, int checked) override;

private:
    MdiWindows<FrmGroup> windows_;
    ViewRegistration<GroupWindowModel::Host> registration_{GroupWindowModel::WindowHost, this};
};
