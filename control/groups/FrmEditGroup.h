// The group editor: a borderless window with the group's gain fader, mute, delay (with its unit,
// step buttons and headroom bar) and, when the group has filters, the response plot with its
// view, zoom, shift and cursor buttons and the twelve filter columns. It draws
// ModEditGroup::Editors and hands every edit to GroupEditor; GroupEditors is the editors' host.
#pragma once

#include "control/groups/GroupEditor.h"
#include "control/groups/GroupPlot.h"
#include "platform/widgets/MdiWindows.h"
#include "platform/widgets/PlotSurface.h"

#include <QWidget>
#include <array>
#include <vector>

class QLineEdit;
class QMdiArea;
class QSpinBox;

// The response plot on the shared plot base: grid and labels (GroupPlot) as its backdrop, the
// group's curve as its trace, the filter points and the read-out of a held point as its overlay.
class GroupPlotView : public PlotSurface {
public:
    GroupPlotView(int16_t group, QWidget* parent);

    // The picture's rectangle inside this widget (pixels): labels sit around it.
    QRect Picture() const;
    QRect PointRect(int k) const;
    // The group's curve changed (and with it perhaps the view, zoom or shift).
    void Redraw();

protected:
    void PaintBackdrop(QPainter& p) override;
    void PaintTraces(QPainter& p) override;
    void PaintOverlay(QPainter& p) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int16_t group_;
    GroupPlot::View shown_;   // what the backdrop was painted for
    int held_ = -1;
    QPointF grab_;
};

class FrmEditGroup : public QWidget {
    Q_OBJECT
public:
    FrmEditGroup(int16_t group, int32_t handle, QWidget* parent = nullptr);

    int16_t Group() const { return group_; }
    int32_t Handle() const { return handle_; }
    GroupPlotView* Plot() const { return plot_; }

    // Draws Editors[group] again: texts, knobs, buttons, layout.
    void Refresh();
    // The frame in the main window's client area (the window itself when it has none).
    QWidget* Outer() const;

    enum class Part { None, Title, Close, GainKnob, Mute, DelayUnit, DelayButton, Cursor, View, Zoom, Shift, Type, Bypass, FilterKnob, EqBypass, Flat };
    QRect PartRect(Part part, int index = 0) const;
    QLineEdit* GainBox() const { return gainText_; }
    QLineEdit* DelayBox() const { return delayText_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    Part PartAt(QPoint pos, int& index) const;
    QPoint Frame(Part frame) const;   // top-left (pixels) of the gain, delay, mute, EQ, plot frames
    void Layout();
    void PopTypeMenu(int k);
    void PopUnitMenu();

    int16_t group_;
    int32_t handle_;
    GroupPlotView* plot_;
    QLineEdit* gainText_;
    QLineEdit* delayText_;
    std::array<QLineEdit*, 12> filterGain_{};
    std::array<QLineEdit*, 12> filterFreq_{};
    std::array<QLineEdit*, 12> filterQ_{};
    std::array<QSpinBox*, 12> filterQCode_{};
    GroupEditor::DelayStepper stepper_;
    Part dragging_ = Part::None;
    int dragIndex_ = 0;
    QPoint dragStart_;
    QPoint frameStart_;
    double knobStart_ = 0;
    // The fader that takes the arrow and page keys since its knob was pressed: GainFader, a
    // filter column, or NoFader; shown by the knob's red mark while the window has the focus.
    static constexpr int NoFader = -2, GainFader = -1;
    int focusedFader_ = NoFader;
    bool Focused(int fader) const { return focusedFader_ == fader && hasFocus(); }
};

// A child of the client area it opens the windows in, so that it goes with the main window.
class GroupEditors : public QObject, public ModEditGroup::EditorView {
public:
    explicit GroupEditors(QMdiArea* area);
    ~GroupEditors() override;
    GroupEditors(const GroupEditors&) = delete;
    GroupEditors& operator=(const GroupEditors&) = delete;

    FrmEditGroup* Find(int16_t group) const;
    bool HasPlot(int16_t group) override;
    void PlotChanged(int16_t group) override;
    void OpenEditor(int16_t group) override;
    void CloseEditor(int16_t group) override;
    void SetEditorEnabled(int16_t group, bool enabled) override;
    void Changed(int16_t group) override;

private:
    MdiWindows<FrmEditGroup> editors_;
    ViewRegistration<ModEditGroup::EditorView> registration_{ModEditGroup::EditorWindows, this};
};
