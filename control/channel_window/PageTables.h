// The rows the channel window's pages are built from. A row places one kind of widget, or a run
// of them side by side (captions, lamps with a caption, switches, value columns), and binds the
// k-th of a run to its control in the property store at index first + k. The window's shared
// parts (FrmQTA8Parts.h) read each kind of row with one builder, so a page's contents read as its
// tables.
#pragma once

#include "control/params/ChannelWindowNames.h"

#include <QString>
#include <Qt>
#include <cstdint>

namespace PageTables {

using Ctl = ChannelWindow::Ctl;

// A rectangle in twips.
struct Box {
    double left, top, width, height;
};

// How far the next of a run stands from the one before (twips).
struct Step {
    double x = 0, y = 0;
};

// The caption of the k-th of a run: the row's text, the channel letter A.. or the number 1..
enum class Text : uint8_t { Fixed, Letter, Number };

inline QString CaptionOf(Text text, const char* fixed, int k)
{
    switch (text) {
    case Text::Letter: return QString(QChar(u'A' + k));
    case Text::Number: return QString::number(k + 1);
    default: return QString::fromLatin1(fixed);
    }
}

// A caption's colour (BGR), or the channels' own colours: the k-th of a run takes
// OptionLists::ChannelColors[first + k], the inputs' from 0, the outputs' from 8.
constexpr uint32_t ChannelColours = 0x1000000;
constexpr uint32_t InputColours = ChannelColours + 0;
constexpr uint32_t OutputColours = ChannelColours + 8;

// Captions (plain-text labels).
struct LabelRun {
    Ctl ctl;
    int first, count;
    Box box;
    Step step;
    Text text;
    const char* caption;
    uint32_t colour;
    double points;
    bool bold;
    Qt::Alignment align;
};

// A lamp with its caption over it, clicked through the caption (Parts::LampButton). The caption
// is bound to label unless label is the shape's own name (a fixed caption).
struct LampRow {
    Ctl shape, label;
    int index;
    const char* caption;
    Box box;
    double points;
    void (*click)(int index);
};

// Which side's editor frames a row stands in, found there by its caption.
enum class Side : uint8_t { In, Out };

// A switch (UCButton) in an editor frame; clicking calls click(arg).
struct SwitchRow {
    Side side;
    const char* frame;
    Ctl ctl;
    int index;
    const char* caption;
    const char* tip;
    Box box;
    void (*click)(int arg);
    int arg;
};

// A caption of an editor frame (ChannelPages::Caption), bound to ctl(index) where the logic writes it.
constexpr int NotBound = -1;
struct CaptionRow {
    Side side;
    const char* frame;
    const char* text;
    Box box;
    Qt::Alignment align;
    Ctl ctl{};
    int index = NotBound;
};

// A value column (caption over a field over a slider, Parts::AddTriple) in an editor frame,
// editing value index; its caption is bound to head(headIndex) where a layout moves it.
struct TripleRow {
    Side side;
    const char* frame;
    const char* caption;
    Ctl text, slider;
    int index;
    double left, top, height;
    void (*entered)(int index, const QString& text);
    void (*moved)(int index);
    Ctl head = Ctl::LabelCmpPar;
    int headIndex = NotBound;
};

// A handler that takes no argument, in a row that passes one.
template <void (*F)()>
void Ignoring(int)
{
    F();
}

} // namespace PageTables
