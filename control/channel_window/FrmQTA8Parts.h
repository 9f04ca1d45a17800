// The channel window's shared parts: the table that binds its widgets to the property store
// (ChannelWindow), and what every builder of the window makes its widgets with (frames,
// captions, lamps, switches, value columns, sliders, and one builder per kind of row of the page
// tables, PageTables.h). The window (FrmQTA8) owns the parts and runs the builders declared at
// the end, one file each; a builder's file includes this header and no other builder's.
#pragma once

#include "control/channel_window/ChannelEditor.h"
#include "control/channel_window/PageTables.h"
#include "control/params/ChannelWindow.h"

#include <QWidget>
#include <functional>
#include <map>
#include <span>
#include <utility>
#include <vector>

class QLabel;
class QSlider;
class UCButton;
class UCPlot;

namespace ChannelPages {

using Ctl = ChannelWindow::Ctl;
using Prop = ChannelWindow::Prop;
using PageTables::Box;
using Key = std::pair<Ctl, int>;

// The window's design, in twips: the tool bar over the area the three pages share.
constexpr Box PageArea{0, 900, ChannelEditor::WindowWidth, ChannelEditor::WindowHeight - 900};

// The window's colours (BGR).
constexpr uint32_t WindowBack = 0x141414;
constexpr uint32_t FrameBorder = 0x836352;
constexpr uint32_t Silver = 0xC0C0C0;

// Dynamic properties of a bound widget: twips added to the Left and Top the store gives
// (a block laid out in another frame's twips), and the width in twips of the column a
// caption is centred on (its Left is the column's).
constexpr const char* ShiftX = "shiftX";
constexpr const char* ShiftY = "shiftY";
constexpr const char* CentredOn = "centredOn";
// A label whose captions wrap and shrink to fit its box (FitText::ShowLines).
constexpr const char* FitsLines = "fitsLines";
// A lock cover: a click on it is a click on the locked block it hides (FrmQTA8::mousePressEvent).
constexpr const char* LockCover = "lockCover";

// How a kind of bound widget takes the store's properties and, where the logic calls methods
// of it, those calls. The builder that makes a widget of a kind of its own binds it with that
// kind; every other widget is Plain.
using Apply = void (*)(QWidget* w, const Key& key, Prop property, const QVariant& value);
using Invoke = void (*)(QWidget* w, const ChannelWindow::Call& call);
struct Kind {
    Apply apply;
    Invoke invoke = nullptr;
};
// Values, texts, colours and placement.
void ApplyPlain(QWidget* w, const Key& key, Prop property, const QVariant& value);
// Minimum, maximum, value, texts and state of the value controls and buttons.
void ApplyValue(QWidget* w, Prop property, const QVariant& value);
inline constexpr Kind Plain{ApplyPlain};
// The k-th argument of a method call as a whole number (0 when the call has none).
inline int Arg(const ChannelWindow::Call& call, int k) { return k < call.args.size() ? call.args[k].toInt() : 0; }

// A plain panel, and a plain-text label in the window's sans font.
QWidget* Frame(QWidget* parent, const Box& b, uint32_t back = WindowBack);
QLabel* Label(QWidget* parent, const QString& text, const Box& b, uint32_t colour = Silver, double points = 8,
              bool bold = false, Qt::Alignment align = Qt::AlignCenter);
// The editors' small silver captions.
QLabel* Caption(QWidget* parent, const QString& text, QRect rect, Qt::Alignment align = Qt::AlignCenter);
// A switch (UCButton) at its place, and a vertical slider whose moves reach the store under the
// slider's "ctl" and "index" properties before moved runs.
UCButton* Switch(QWidget* parent, const QString& caption, const QString& tip, QRect rect);
QSlider* VerticalSlider(QWidget* parent, QRect rect, std::function<void()> moved);

// A captioned frame with a rounded border, as the window's block frames are drawn. It takes its
// caption for its name, by which the builders find it, unless it is given a name of its own
// (a frame whose caption differs from its name, or an empty caption where the block it holds
// shows its own title).
class BlockFrame : public QWidget {
public:
    BlockFrame(QWidget* parent, const QString& caption, const Box& b);
    BlockFrame(QWidget* parent, const QString& name, const QString& caption, const Box& b);
    const QString& Caption() const { return caption_; }
    // The caption's colour (BGR); the frames' own until set.
    void SetCaptionColour(uint32_t bgr);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString caption_;
    uint32_t captionColour_ = 0x1CA0FA;
};

// A lamp or box drawn in its fill and border colours (speaker-drive lamps, thermal lamps, mix
// cells, signal-flow strips until they draw their blocks).
class Shape : public QWidget {
public:
    Shape(QWidget* parent, const Box& b, uint32_t fill, uint32_t border, bool round = true);
    void SetFill(uint32_t fill);
    void SetBorder(uint32_t border);
    void SetText(const QString& text);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    uint32_t fill_, border_;
    bool round_;
    QString text_;
};

// The window's bound widgets, and the builders' ways of making and binding them.
class Parts {
public:
    explicit Parts(QWidget* window) : window_(window) {}
    Parts(const Parts&) = delete;
    Parts& operator=(const Parts&) = delete;

    // The window: the context of the widgets' connections and the parent of their menus and
    // dialogs.
    QWidget* Window() const { return window_; }

    // Binds a widget to a control of the store; two widgets may show one control (the input
    // and output sides of the channel page). The widget takes the control's name unless it
    // keeps its own (a frame found by caption).
    QWidget* Bind(Ctl control, int index, QWidget* widget, bool named = true);
    QWidget* Bind(Ctl control, int index, QWidget* widget, const Kind& kind, bool named = true);
    // The widget bound first to a control (null when there is none), and all of them.
    QWidget* Control(Ctl control, int index = 0) const;
    std::vector<QWidget*> Controls(Ctl control, int index) const;

    // A property or a method call of the store, to every widget bound to its control.
    void Apply(const Key& key, Prop property, const QVariant& value);
    void Invoke(const ChannelWindow::Call& call);
    // Every bound widget takes what the store holds of these properties.
    void ApplyStore(std::span<const Prop> properties);

    // One builder per kind of row of the pages' tables (PageTables.h); the editors' rows stand
    // in the frames of either side, in and out.
    void AddLabels(QWidget* parent, std::span<const PageTables::LabelRun> runs);
    void AddLamps(QWidget* parent, std::span<const PageTables::LampRow> rows);
    void AddSwitches(QWidget* in, QWidget* out, std::span<const PageTables::SwitchRow> rows);
    void AddTriples(QWidget* in, QWidget* out, std::span<const PageTables::TripleRow> rows);
    void AddCaptions(QWidget* in, QWidget* out, std::span<const PageTables::CaptionRow> rows);
    // A value column: caption over a field over a slider; returns the caption.
    QLabel* AddTriple(QWidget* frame, const QString& caption, Ctl text, Ctl slider, int index, double left, double top,
                      double height, std::function<void(const QString&)> entered, std::function<void()> moved);
    // A lamp with its caption over it, clicked through the caption: the lamp takes the shape's
    // fill and border colours, the caption the label's texts.
    QWidget* LampButton(QWidget* parent, Ctl shape, Ctl label, int index, const QString& caption, QRect rect,
                        std::function<void()> click, double points = 7.5);

private:
    struct Bound {
        QWidget* widget;
        Kind kind;
    };
    QWidget* window_;
    std::multimap<Key, Bound> bound_;
};

// ---- The builders, in the order the window runs them ----------------------------------------

// The tool bar (FrmQTA8Toolbar.cpp); returns it. ShowStandby draws its standby switch.
QWidget* BuildToolbar(Parts& parts);
void ShowStandby(QWidget* standby, bool standbyOn);
// The channel page's editor frames of either side, bound as FrameIn0 and FrameOut, with the
// strips and the meter the frames hold (FrmQTA8Editors.cpp).
void BuildChannelPage(Parts& parts, QWidget* page);
// The level page's columns, meters and outputs panel (FrmQTA8Level.cpp).
void BuildLevelPage(Parts& parts, QWidget* page);
// The routing page (FrmQTA8Routing.cpp).
void BuildRoutingPage(Parts& parts, QWidget* page);
// The editors in the channel page's frames (FrmQTA8Editors.cpp).
void BuildEditors(Parts& parts, QWidget* in, QWidget* out);
// The level page's value columns, mutes and masters in its columns (FrmQTA8Level.cpp).
void BuildGainColumns(Parts& parts);
// The PEQ frames of either side and the channel plot over them (FrmQTA8Peq.cpp); returns the plot.
UCPlot* BuildPeq(Parts& parts, QWidget* in, QWidget* out, QWidget* page);
// Lock covers, lock pictures and the standby panel over the pages (FrmQTA8Covers.cpp).
void BuildCovers(Parts& parts, QWidget* const (&pages)[3]);
// The level-adjust frame over the pages (FrmQTA8Level.cpp).
void BuildLevelAdjust(Parts& parts);
// The dynamics blocks' gain-reduction meters (FrmQTA8Editors.cpp).
void BuildReductionMeters(Parts& parts, QWidget* in, QWidget* out);

} // namespace ChannelPages
