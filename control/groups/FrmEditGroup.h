// The group editor: a borderless window with the group's gain fader, mute, delay (with its unit,
// step buttons and headroom bar) and, when the group has filters, the response plot with its
// view, zoom, shift and cursor buttons and the twelve filter columns. It draws
// ModEditGroup::Editors and hands every edit to GroupEditor; GroupEditors is the editors' host.
#pragma once

#include "control/groups/GroupEditor.h"
#include "control/response/GroupPlotSurface.h"

#include <QPointer>
#include <QWidget>
#include <array>
#include <map>
#include <vector>

class QLineEdit;
class QMdiArea;
class QSpinBox;

// The plot picture: it keeps what the response module drew (lines in twips, the axis labels)
// and adds the filter points and the read-out of a held point.
class GroupPlotView : public QWidget, public GroupPlotSurface {
public:
    GroupPlotView(int16_t group, QWidget* parent);

    // The picture's rectangle inside this widget (pixels): labels sit around it.
    QRect Picture() const;
    QRect PointRect(int k) const;

    void Cls() override;
    void SetDrawWidth(int width) override { width_ = width; }
    void SetForeColor(uint32_t colour) override { colour_ = colour; }
    double Width() const override;
    double Height() const override;
    void Line(float x1, float y1, float x2, float y2) override;
    void Refresh() override { update(); }
    QString LabelCaption(Label label, int index) const override;
    void SetLabelCaption(Label label, int index, const QString& caption) override;
    double LabelLeft(Label label, int index) const override;
    void SetLabelLeft(Label label, int index, double left) override;
    double LabelTop(Label label, int index) const override;
    void SetLabelTop(Label label, int index, double top) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    struct Segments {
        uint32_t colour;
        std::vector<QLineF> lines;
    };
    struct Caption {
        QString text;
        double left = 0, top = 0;
    };
    std::map<std::pair<int, int>, Caption>& Labels() const { return labels_; }

    int16_t group_;
    int width_ = 1;
    uint32_t colour_ = 0;
    std::vector<Segments> drawing_;
    mutable std::map<std::pair<int, int>, Caption> labels_;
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
};

// A child of the client area it opens the windows in, so that it goes with the main window.
class GroupEditors : public QObject, public ModEditGroup::EditorView {
public:
    explicit GroupEditors(QMdiArea* area);
    ~GroupEditors() override;
    GroupEditors(const GroupEditors&) = delete;
    GroupEditors& operator=(const GroupEditors&) = delete;

    FrmEditGroup* Find(int16_t group) const;
    GroupPlotSurface* PlotSurface(int16_t group) override;
    void OpenEditor(int16_t group) override;
    void CloseEditor(int16_t group) override;
    void SetEditorEnabled(int16_t group, bool enabled) override;
    void Changed(int16_t group) override;

private:
    QPointer<QMdiArea> area_;
    std::map<int16_t, QPointer<FrmEditGroup>> editors_;
    int32_t nextHandle_ = 4000;
    ViewRegistration<ModEditGroup::EditorView> registration_{ModEditGroup::EditorWindows, this};
};
