/*
 * Makes the channel window's widgets and keeps the multimap that joins them to the property store
 * by control and index. A value from the store goes through Parts::Apply to the function of the
 * bound kind, ApplyPlain by default, which sets the widget without echoing the change back. A
 * user's slider move goes the other way: into the store first, then to the block's handler. The
 * row builders turn table rows into widgets inside frames they find by object name, so those
 * frames must exist first. Box values are twips, QRect arguments are pixels. The widgets belong to
 * their Qt parents; the multimap holds plain pointers.
 */
#include "control/channel_window/FrmQTA8Parts.h"

#include "control/app/OptionLists.h"
#include "control/strip/UCValueField.h"
#include "platform/widgets/ClickLabel.h"
#include "platform/widgets/ControlLook.h"
#include "platform/widgets/FitText.h"
#include "platform/widgets/Twips.h"
#include "platform/widgets/UCButton.h"
#include "platform/widgets/UCCombo.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <algorithm>

namespace ChannelPages {

using namespace PageTables;

// ---- Widgets --------------------------------------------------------------------------------

QWidget* Frame(QWidget* parent, const Box& b, uint32_t back)
{
    auto* w = new QWidget(parent);
    w->setGeometry(Twips::Rect(b.left, b.top, b.width, b.height));
    ControlLook::SetBackground(w, back);
    return w;
}

QLabel* Label(QWidget* parent, const QString& text, const Box& b, uint32_t colour, double points, bool bold,
              Qt::Alignment align)
{
    auto* l = new QLabel(text, parent);
    // Plain text keeps a caption with angle brackets from being taken for rich text, which QLabel
    // would otherwise detect by itself.
    l->setTextFormat(Qt::PlainText);
    l->setGeometry(Twips::Rect(b.left, b.top, b.width, b.height));
    l->setFont(ControlLook::SansFont(points, bold));
    l->setAlignment(align);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, Twips::Bgr(colour));
    l->setPalette(pal);
    return l;
}

QLabel* Caption(QWidget* parent, const QString& text, QRect rect, Qt::Alignment align)
{
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setGeometry(rect);
    l->setFont(ControlLook::SansFont(7));
    l->setAlignment(align);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, QColor(192, 192, 192));
    l->setPalette(pal);
    return l;
}

UCButton* Switch(QWidget* parent, const QString& caption, const QString& tip, QRect rect)
{
    auto* b = new UCButton(parent);
    // Initialize takes the height before the width, both in twips, so the pixel rectangle is
    // converted back here; the position is set separately in pixels.
    b->Initialize(caption, 8, tip, 0, 0x141414, 0, true, Twips::FromPixels(rect.height()), Twips::FromPixels(rect.width()));
    b->move(rect.topLeft());
    return b;
}

QSlider* VerticalSlider(QWidget* parent, QRect rect, std::function<void()> moved)
{
    auto* s = new QSlider(Qt::Vertical, parent);
    s->setGeometry(rect);
    // Position 1 at the top is the largest value of every block.
    s->setInvertedAppearance(true);
    // With the smallest value drawn at the top, the keys and the wheel must be inverted too, or
    // "up" would move the handle down.
    s->setInvertedControls(true);
    s->setSingleStep(1);
    s->setPageStep(5);
    // The two properties are read at the moment of the change, so the maker of the slider must set
    // them before its value can change; without them the value would be stored under control 0,
    // index 0. The store is written first because moved receives no value of its own.
    QObject::connect(s, &QSlider::valueChanged, s, [s, moved] {
        ChannelWindow::SetValue(ChannelWindow::Ctl(s->property("ctl").toInt()), s->property("index").toInt(), s->value());
        moved();
    });
    return s;
}

BlockFrame::BlockFrame(QWidget* parent, const QString& caption, const Box& b) : BlockFrame(parent, caption, caption, b) {}

BlockFrame::BlockFrame(QWidget* parent, const QString& name, const QString& caption, const Box& b)
    : QWidget(parent), caption_(caption)
{
    // SideFrame looks frames up by this name. Binding such a frame with named left true replaces
    // it with the control's name, after which a table row can no longer find it by caption.
    setObjectName(name);
    setGeometry(Twips::Rect(b.left, b.top, b.width, b.height));
}

void BlockFrame::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The top edge lies at 8.5, the middle of the 17-pixel title strip, so the caption sits on the
    // border line. The half pixels centre the one-pixel pen on whole pixels and keep it inside the
    // widget.
    const QRectF r = QRectF(rect()).adjusted(0.5, 8.5, -0.5, -0.5);
    p.setPen(Twips::Bgr(FrameBorder));
    p.setBrush(Twips::Bgr(0x1E1E1E));
    p.drawRoundedRect(r, 6, 6);
    if (caption_.isEmpty())
        return;
    p.setFont(ControlLook::SansFont(8, true));
    QRectF title(10, 0, p.fontMetrics().horizontalAdvance(caption_) + 10, 17);
    // In a frame 49 pixels wide the limit is 45, and the title takes 10 pixels before the text and
    // 10 of padding, so a text wider than 25 pixels goes to the smaller font.
    if (title.right() > width() - 4) {
        // A narrow column frame: its caption smaller and centred.
        p.setFont(ControlLook::SansFont(7, true));
        const double w = std::min<double>(p.fontMetrics().horizontalAdvance(caption_) + 6, width() - 4);
        title = QRectF((width() - w) / 2, 0, w, 17);
    }
    // The strip is painted over the border in the window's background, which opens a gap in the
    // line for the text; it must come after the rounded rectangle and before the text.
    p.fillRect(title, Twips::Bgr(WindowBack));
    p.setPen(Twips::Bgr(captionColour_));
    p.drawText(title, Qt::AlignCenter, caption_);
}

void BlockFrame::SetCaptionColour(uint32_t bgr)
{
    // An unchanged colour asks for no repaint, so callers may set it repeatedly.
    if (captionColour_ != bgr)
        captionColour_ = bgr, update();
}

Shape::Shape(QWidget* parent, const Box& b, uint32_t fill, uint32_t border, bool round)
    : QWidget(parent), fill_(fill), border_(border), round_(round)
{
    setGeometry(Twips::Rect(b.left, b.top, b.width, b.height));
}

// update queues a paint instead of painting at once, so several setters called in a row are drawn
// together.
void Shape::SetFill(uint32_t fill) { fill_ = fill, update(); }
void Shape::SetBorder(uint32_t border) { border_ = border, update(); }
void Shape::SetText(const QString& text) { text_ = text, update(); }

void Shape::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // A switch's body in a locked block keeps its state's hue, sunk (a plain lamp is never
    // disabled).
    p.setPen(Twips::Bgr(isEnabled() ? border_ : ControlLook::Dimmed(border_)));
    p.setBrush(Twips::Bgr(isEnabled() ? fill_ : ControlLook::Dimmed(fill_)));
    if (round_)
        p.drawRoundedRect(r, 3, 3);
    else
        p.drawRect(r);
    if (!text_.isEmpty()) {
        p.setPen(Twips::Bgr(Silver));
        p.setFont(ControlLook::SansFont(8));
        p.drawText(r.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, text_);
    }
}

// ---- Applies --------------------------------------------------------------------------------

namespace {

// Going through 64 bits keeps the low 32 bits of both a negative number and one above 0x7FFFFFFF;
// a value that is no number gives 0.
uint32_t ToBgr(const QVariant& v) { return uint32_t(v.toLongLong()); }

} // namespace

// The widget's class decides which properties it understands. A property that means nothing to the
// class, or a widget of another class, is passed over silently, so callers need not check first.
void ApplyValue(QWidget* w, Prop property, const QVariant& value)
{
    if (auto* slider = qobject_cast<QSlider*>(w)) {
        // Without the blocker a value from the store would emit valueChanged and be handled like a
        // user's move. Qt also clamps to the range in force: a new slider runs 0 to 99, so Value
        // 200 followed by Max 255 leaves it at 99. Min and Max therefore have to arrive before
        // Value.
        const QSignalBlocker quiet(slider);
        if (property == Prop::Min)
            slider->setMinimum(value.toInt());
        else if (property == Prop::Max)
            slider->setMaximum(value.toInt());
        else if (property == Prop::Value)
            slider->setValue(value.toInt());
    } else if (auto* spin = qobject_cast<QSpinBox*>(w)) {
        const QSignalBlocker quiet(spin);
        if (property == Prop::Min)
            spin->setMinimum(value.toInt());
        else if (property == Prop::Max)
            spin->setMaximum(value.toInt());
        else if (property == Prop::Value)
            spin->setValue(value.toInt());
    } else if (auto* field = qobject_cast<QLineEdit*>(w)) {
        // No blocker is needed here: setText does not emit textEdited, the signal by which Bind
        // marks a field's text stale.
        if (property == Prop::Text || property == Prop::Caption)
            field->setText(value.toString());
    } else if (auto* combo = qobject_cast<UCCombo*>(w)) {
        if (property == Prop::Caption || property == Prop::Text)
            combo->cCaption(value.toString());
    } else if (auto* button = qobject_cast<UCButton*>(w)) {
        // eStatus sets state and caption together, so each branch passes the other one back
        // unchanged. A fill colour becomes a state: 0x1CA0FA gives 1, any other colour 0.
        if (property == Prop::Status || property == Prop::Picture)
            button->eStatus(int16_t(value.toInt()), button->CaptionText());
        else if (property == Prop::Caption)
            button->eStatus(button->myStatus, value.toString());
        else if (property == Prop::FillColor)
            button->eStatus(value.toInt() == 0x1CA0FA ? 1 : 0, button->CaptionText());
    }
}

// Works in two passes. Range, value and state properties end in ApplyValue; texts and the fill
// colour go there and then on to the second switch, because labels and shapes take theirs only
// there.
void ApplyPlain(QWidget* w, const Key&, Prop property, const QVariant& value)
{
    switch (property) {
    case Prop::Min:
    case Prop::Max:
    case Prop::Value:
    case Prop::Status:
    case Prop::Picture:
        ApplyValue(w, property, value);
        return;
    case Prop::Caption:
    case Prop::Text:
    case Prop::FillColor:
        ApplyValue(w, property, value);
        break;
    default:
        break;
    }
    const QRect g = w->geometry();
    switch (property) {
    case Prop::Left: {
        const double left = value.toDouble() + w->property(ShiftX).toDouble();
        const QVariant centred = w->property(CentredOn);
        // The presence of CentredOn matters, not its value: 0 still centres the widget on the
        // point Left. With Left 3000 and CentredOn 600 the middle is 3300 twips, or 220 pixels at
        // 15 twips each, so a widget 40 pixels wide starts at 200. The current width is used, and
        // a later Width does not centre it again.
        w->move(centred.isValid() ? Twips::ToPixels(left + centred.toDouble() / 2) - g.width() / 2 : Twips::ToPixels(left),
                g.y());
        break;
    }
    case Prop::Top:
        w->move(g.x(), Twips::ToPixels(value.toDouble() + w->property(ShiftY).toDouble()));
        break;
    case Prop::Front:
        w->raise();
        break;
    case Prop::Width:
        // Zero, a negative value or less than a pixel still leaves one pixel, so thin lines stay
        // drawn; hiding is left to Visible.
        w->resize(std::max(1, Twips::ToPixels(value.toDouble())), g.height());
        break;
    case Prop::Height:
        w->resize(g.width(), std::max(1, Twips::ToPixels(value.toDouble())));
        break;
    case Prop::Visible:
        w->setVisible(value.toBool());
        break;
    case Prop::Enabled:
        w->setEnabled(value.toBool());
        break;
    case Prop::Caption:
    case Prop::Text:
        if (auto* label = qobject_cast<QLabel*>(w)) {
            if (label->property(FitsLines).toBool())
                FitText::ShowLines(label, value.toString());
            else
                label->setText(value.toString());
        }
        break;
    case Prop::ForeColor:
        if (auto* label = qobject_cast<QLabel*>(w)) {
            QPalette pal = label->palette();
            pal.setColor(QPalette::WindowText, Twips::Bgr(ToBgr(value)));
            label->setPalette(pal);
        }
        break;
    case Prop::FillColor:
        // Shape has no Q_OBJECT macro, so qobject_cast cannot be used on it.
        if (auto* shape = dynamic_cast<Shape*>(w))
            shape->SetFill(ToBgr(value));
        break;
    case Prop::BorderColor:
        if (auto* shape = dynamic_cast<Shape*>(w))
            shape->SetBorder(ToBgr(value));
        break;
    case Prop::ToolTip:
        ControlLook::SetPlainToolTip(w, value.toString());
        break;
    default:
        break;
    }
}

// ---- The bound widgets ----------------------------------------------------------------------

namespace {

void Name(QWidget* widget, Ctl control, int index)
{
    // The form is control name, underscore, index, as in FrameAdjust_0. Style sheets select
    // widgets by it, so a change here must be made in them as well.
    widget->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(ChannelWindow::Name(control))).arg(index));
}

} // namespace

QWidget* Parts::Bind(Ctl control, int index, QWidget* widget, bool named)
{
    if (named)
        Name(widget, control, index);
    // Nothing is replaced: a second widget under the same key is added after the first, and one
    // widget may stand under several keys. Binding does not show the held values; that takes
    // ApplyStore or a later Apply.
    bound_.emplace(Key{control, index}, Bound{widget, Plain});
    // A typed value the block snaps to the one it held, or a text it refuses, leaves the store's
    // text as it was, so no change redraws the field: it shows the held text again itself (under
    // its own name; another name it is bound by only hides it).
    if (auto* field = qobject_cast<UCValueField*>(widget); field && named) {
        // Text typed and not (yet) taken: the store's text no longer says what the field shows.
        QObject::connect(field, &QLineEdit::textEdited, field, [control, index] {
            // Both properties are marked because the store may hold a field's text under either
            // one.
            ChannelWindow::MarkStale(control, index, Prop::Text);
            ChannelWindow::MarkStale(control, index, Prop::Caption);
        });
        QObject::connect(field, &UCValueField::Taken, field, [field, control, index] {
            QVariant held = ChannelWindow::Get(control, index, Prop::Text);
            if (!held.isValid())
                held = ChannelWindow::Get(control, index, Prop::Caption);   // the crossover's fields
            // When the store holds neither text, the field keeps what was typed.
            if (held.isValid())
                field->setText(held.toString());
        });
    }
    return widget;
}

// This overload connects none of the stale marking or re-showing that the other gives a
// UCValueField.
QWidget* Parts::Bind(Ctl control, int index, QWidget* widget, const Kind& kind, bool named)
{
    if (named)
        Name(widget, control, index);
    bound_.emplace(Key{control, index}, Bound{widget, kind});
    return widget;
}

// An unbound key gives null. Callers that use the result as a parent depend on the build order:
// BuildGainColumns needs the FrameGain frames that BuildLevelPage bound.
QWidget* Parts::Control(Ctl control, int index) const
{
    auto it = bound_.find({control, index});
    return it == bound_.end() ? nullptr : it->second.widget;
}

std::vector<QWidget*> Parts::Controls(Ctl control, int index) const
{
    std::vector<QWidget*> all;
    for (auto [it, last] = bound_.equal_range({control, index}); it != last; ++it)
        all.push_back(it->second.widget);
    return all;
}

void Parts::Apply(const Key& key, Prop property, const QVariant& value)
{
    const auto [first, last] = bound_.equal_range(key);
    // The apply function is called unchecked, so every Kind must have one, while invoke may be
    // null. A key with no widgets does nothing.
    for (auto it = first; it != last; ++it)
        it->second.kind.apply(it->second.widget, key, property, value);
}

void Parts::Invoke(const ChannelWindow::Call& call)
{
    for (auto [it, last] = bound_.equal_range({call.control, call.index}); it != last; ++it)
        if (it->second.kind.invoke)
            it->second.kind.invoke(it->second.widget, call);
}

void Parts::ApplyStore(std::span<const Prop> properties)
{
    // Properties are applied in the caller's order, which matters for ranges before values. Since
    // Apply reaches every widget of a key, a control with two widgets gives each of them the value
    // twice, so a kind's apply must tolerate repeats.
    for (const auto& [key, bound] : bound_)
        for (Prop p : properties)
            if (ChannelWindow::Has(key.first, key.second, p))
                Apply(key, p, ChannelWindow::Get(key.first, key.second, p));
}

// ---- Rows -----------------------------------------------------------------------------------

namespace {

// The frame of a row's side, found by its caption.
QWidget* SideFrame(QWidget* in, QWidget* out, Side side, const char* caption)
{
    // The search covers all depths and gives null when no object has the name. The row's widget
    // would then be made without a parent, outside the window, so the table's text must equal the
    // frame's name exactly.
    return (side == Side::In ? in : out)->findChild<QWidget*>(QLatin1String(caption));
}

} // namespace

void Parts::AddLabels(QWidget* parent, std::span<const LabelRun> runs)
{
    for (const LabelRun& r : runs)
        for (int k = 0; k < r.count; ++k) {
            // A colour from ChannelColours upwards is an index into the channels' colours, counted
            // on along the run: ChannelColours + 8 at k = 2 takes entry 10. The run's first index
            // plays no part in it.
            const uint32_t colour =
                r.colour >= ChannelColours ? uint32_t(OptionLists::ChannelColors[size_t(r.colour - ChannelColours) + size_t(k)])
                                           : r.colour;
            // With an empty step all labels of a run lie on the same spot until the store gives
            // each its Left.
            const Box box{r.box.left + r.step.x * k, r.box.top + r.step.y * k, r.box.width, r.box.height};
            // Indexes continue from the first: SpeakerGridNumbers, with first 10 and count 8,
            // binds Label8 10 to 17.
            Bind(r.ctl, r.first + k, Label(parent, CaptionOf(r.text, r.caption, k), box, colour, r.points, r.bold, r.align));
        }
}

void Parts::AddLamps(QWidget* parent, std::span<const LampRow> rows)
{
    // The handler and index are copied into the closure, so a click never reads the row again.
    for (const LampRow& r : rows)
        LampButton(parent, r.shape, r.label, r.index, QString::fromLatin1(r.caption),
                   Twips::Rect(r.box.left, r.box.top, r.box.width, r.box.height), [click = r.click, i = r.index] { click(i); },
                   r.points);
}

void Parts::AddSwitches(QWidget* in, QWidget* out, std::span<const SwitchRow> rows)
{
    for (const SwitchRow& r : rows) {
        UCButton* b = Switch(SideFrame(in, out, r.side, r.frame), QString::fromLatin1(r.caption), QString::fromLatin1(r.tip),
                             Twips::Rect(r.box.left, r.box.top, r.box.width, r.box.height));
        // The index names the switch in the store, while arg is what its handler receives; the two
        // may differ.
        Bind(r.ctl, r.index, b);
        QObject::connect(b, &UCButton::Click, window_, [click = r.click, arg = r.arg] { click(arg); });
    }
}

void Parts::AddTriples(QWidget* in, QWidget* out, std::span<const TripleRow> rows)
{
    for (const TripleRow& r : rows) {
        const int i = r.index;
        QLabel* head = AddTriple(SideFrame(in, out, r.side, r.frame), QString::fromLatin1(r.caption), r.text, r.slider, i,
                                 r.left, r.top, r.height, [i, f = r.entered](const QString& t) { f(i, t); },
                                 [i, f = r.moved] { f(i); });
        // An unbound head keeps its caption for good, since no store property can reach it.
        if (r.headIndex != NotBound)
            Bind(r.head, r.headIndex, head);
    }
}

void Parts::AddCaptions(QWidget* in, QWidget* out, std::span<const CaptionRow> rows)
{
    for (const CaptionRow& r : rows) {
        QLabel* l = Caption(SideFrame(in, out, r.side, r.frame), QString::fromLatin1(r.text),
                            Twips::Rect(r.box.left, r.box.top, r.box.width, r.box.height), r.align);
        if (r.index != NotBound)
            Bind(r.ctl, r.index, l);
    }
}

QLabel* Parts::AddTriple(QWidget* frame, const QString& caption, Ctl text, Ctl slider, int index, double left, double top,
                         double height, std::function<void(const QString&)> entered, std::function<void()> moved)
{
    // Column heads may take two lines ("Ratio [In:Out]" over a 49-pixel column); a one-line
    // head sits on its field.
    constexpr int HeadHeight = 26;
    // From here on the layout is in pixels. A height of 4200 twips is 280: the head takes 0 to 26,
    // the field 28 to 47, and the slider starts at 52 with a height of 224, leaving 4 below. A
    // column must be higher than 56 pixels, or 840 twips, for the slider to have any height.
    const QRect column = Twips::Rect(left, top, 735, height);
    // The head reaches 4 pixels past the column on either side to give long captions room. It is
    // made empty because ShowLines fits the text to the box, which must be set by then.
    QLabel* head = Caption(frame, QString(), QRect(column.left() - 4, column.top(), column.width() + 8, HeadHeight));
    head->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    FitText::ShowLines(head, caption);
    auto* field = new UCValueField(frame, std::move(entered));
    field->setGeometry(column.left(), column.top() + HeadHeight + 2, column.width(), 19);
    Bind(text, index, field);
    QSlider* s = VerticalSlider(frame, QRect(column.left() + column.width() / 2 - 11, column.top() + HeadHeight + 26, 22,
                                             column.height() - HeadHeight - 30), std::move(moved));
    s->setProperty("ctl", int(slider));
    s->setProperty("index", index);
    Bind(slider, index, s);
    return head;
}

QWidget* Parts::LampButton(QWidget* parent, Ctl shape, Ctl label, int index, const QString& caption, QRect rect,
                           std::function<void()> click, double points)
{
    auto* body = new Shape(parent, {0, 0, 0, 0}, 0x646464, 0x836352);
    // The rectangle is already in pixels, so it replaces the empty twips box given to the
    // constructor.
    body->setGeometry(rect);
    Bind(shape, index, body);
    auto* text = new ClickLabel(caption, body);
    // The caption covers the whole lamp and so receives its clicks. As a child it is hidden and
    // disabled along with the lamp, but its size is set once and does not follow a later Width or
    // Height of the shape.
    text->setGeometry(body->rect());
    text->setAlignment(Qt::AlignCenter);
    text->setFont(ControlLook::SansFont(points, true));
    text->setCursor(Qt::PointingHandCursor);
    // When both names are the same the caption stays unbound; under a shared key the lamp's Left
    // and Top would also shift the caption inside it.
    if (label != shape)
        Bind(label, index, text);
    QObject::connect(text, &ClickLabel::clicked, window_, std::move(click));
    return body;
}

} // namespace ChannelPages
