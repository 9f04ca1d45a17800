// The PEQ frames of the channel page: one column per band (type, gain knob over its travel,
// gain, frequency and Q fields, Q arrows, ON/OFF), the channel's EQ bypass and FLAT, and the
// channel plot UCPlot1 beside the columns. The controls are bound to the property store; their
// events go to PeqEditor. Positions are twips inside the PEQ frames.
#include "control/channel_window/FrmQTA8Parts.h"

#include "control/app/FlagScope.h"
#include "control/channel_window/BlockEditors.h"
#include "control/channel_window/PeqEditor.h"
#include "control/device/ModCommon.h"
#include "control/device/ModDevice.h"
#include "control/plots/FrmViewGraph.h"
#include "control/plots/PeqCursors.h"
#include "control/plots/UCPlot.h"
#include "control/response/ModGraph.h"
#include "control/strip/UCValueField.h"
#include "platform/widgets/ClickLabel.h"
#include "platform/widgets/ControlLook.h"
#include "platform/widgets/FitText.h"
#include "platform/widgets/PopupMenuBuilder.h"
#include "platform/widgets/Twips.h"
#include "platform/widgets/UCButton.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace ChannelPages {

namespace CW = ChannelWindow;

namespace {

// ---- Geometry, twips ----------------------------------------------------------------------

constexpr double ColumnLeft = 100;    // band k's column starts at ColumnLeft + ColumnPitch * k
constexpr double ColumnPitch = 660;
constexpr double ColumnTop = 0;       // the knob's travel (PeqEditor) is counted from here
constexpr double ColumnWidth = 630;
constexpr double ColumnHeight = 3960;
constexpr double TypeTop = 300, RowHeight = 255;
constexpr double KnobSide = 390;      // the knob stands over its travel's line
constexpr double GainTop = 2370, FreqTop = 2700, QTop = 3030, SwitchTop = 3390;
constexpr double ArrowsWidth = 195;   // the Q arrows beside the Q field
constexpr double FooterTop = 4380;    // the channel's EQ bypass and FLAT
constexpr double PlotLeft = 8160, PlotTop = 240, PlotRight = 120, PlotBottom = 120;

constexpr uint32_t FieldBack = 0x141414;

// The channel's EQ bypass and FLAT under the columns; left counted from the columns' (twips).
struct FooterSwitch {
    Ctl ctl;
    const char* caption;
    const char* tip;
    double left;
    void (*click)(int side);
};
constexpr FooterSwitch FooterSwitches[] = {
    {Ctl::UCBtnEqByp, "OFF", "PEQ on / off", 390, PeqEditor::EqBypassClicked},
    {Ctl::UCBtnFlat, "FLAT", "Flat PEQ", 1320, PeqEditor::FlatClicked},
};
// The gain knob of a band: the hidden slider's thumb, dragged up and down its travel, moved by
// the arrow and page keys while it has the focus, reset by a double click. Its place and its
// look (0 plain, 1 highlighted, 2 greyed) come from the store.
class PeqKnob : public QWidget {
public:
    PeqKnob(QWidget* parent, int band) : QWidget(parent), band_(band)
    {
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::SizeVerCursor);
        ControlLook::SetPlainToolTip(this, QStringLiteral("Gain"));
    }
    void SetPicture(int picture)
    {
        if (picture_ != picture)
            picture_ = picture, update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
        // A knob of a locked block is greyed as the store greys it.
        const int picture = isEnabled() ? picture_ : 2;
        const QColor rim = picture == 1 ? Twips::Bgr(0x1CA0FA) : picture == 2 ? QColor(80, 80, 80) : QColor(170, 170, 170);
        QRadialGradient body(r.center() - QPointF(r.width() * 0.2, r.height() * 0.2), r.width() * 0.7);
        body.setColorAt(0, picture == 2 ? QColor(70, 70, 70) : QColor(120, 120, 120));
        body.setColorAt(1, picture == 2 ? QColor(40, 40, 40) : QColor(45, 45, 45));
        p.setPen(QPen(rim, 1.5));
        p.setBrush(body);
        p.drawEllipse(r);
        // The pointer mark across the knob, level with the value it reads.
        p.setPen(QPen(picture == 2 ? QColor(90, 90, 90) : Twips::Bgr(0x1CA0FA), 2));
        p.drawLine(QPointF(r.left() + 3, r.center().y()), QPointF(r.right() - 3, r.center().y()));
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        setFocus(Qt::MouseFocusReason);
        PeqEditor::KnobDown(band_, Twips::FromPixels(int(event->position().y())));
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        PeqEditor::KnobMove(band_, Twips::FromPixels(int(event->position().y())));
    }
    void mouseReleaseEvent(QMouseEvent*) override { BlockEditors::KnobUp(); }
    void mouseDoubleClickEvent(QMouseEvent*) override { PeqEditor::ImgEQGainDblClick(band_); }
    void focusInEvent(QFocusEvent*) override { PeqEditor::KnobFocus(band_, true); }
    void focusOutEvent(QFocusEvent*) override { PeqEditor::KnobFocus(band_, false); }
    void keyPressEvent(QKeyEvent* event) override
    {
        // The slider's own keys: small step 1, large step 5, position 1 at the top.
        int step = 0;
        switch (event->key()) {
        case Qt::Key_Up: step = -1; break;
        case Qt::Key_Down: step = 1; break;
        case Qt::Key_PageUp: step = -5; break;
        case Qt::Key_PageDown: step = 5; break;
        default: QWidget::keyPressEvent(event); return;
        }
        const int now = CW::Value(Ctl::Slider2, band_);
        CW::SetValue(Ctl::Slider2, band_, now + step);
        if (CW::Value(Ctl::Slider2, band_) != now)
            PeqEditor::ValueChanged(band_);
    }

private:
    int band_;
    int picture_ = 0;
};

// The Q spinner: an up and a down arrow beside the Q field, one code per click.
class QArrows : public QWidget {
public:
    QArrows(QWidget* parent, int band) : QWidget(parent), band_(band)
    {
        setCursor(Qt::PointingHandCursor);
        ControlLook::SetPlainToolTip(this, QStringLiteral("Q"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(rect(), Twips::Bgr(FieldBack));
        p.setPen(QColor(80, 80, 80));
        p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        p.setPen(Qt::NoPen);
        p.setBrush(isEnabled() ? QColor(200, 200, 200) : QColor(90, 90, 90));
        const double w = width(), h = height() / 2.0;
        p.drawPolygon(QPolygonF({{w / 2, 2}, {w - 3, h - 1.5}, {3, h - 1.5}}));
        p.drawPolygon(QPolygonF({{3, h + 1.5}, {w - 3, h + 1.5}, {w / 2, 2 * h - 2}}));
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        const int now = CW::Value(Ctl::UDEqQ, band_);
        CW::SetValue(Ctl::UDEqQ, band_, now + (event->position().y() < height() / 2.0 ? 1 : -1));
        if (CW::Value(Ctl::UDEqQ, band_) != now)
            PeqEditor::ValueChanged(band_);
    }

private:
    int band_;
};

// A column's knob travel: the line the knob runs along, with the 0 dB mark.
class KnobTrack : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const int x = width() / 2;
        p.fillRect(QRect(x - 1, 0, 3, height()), QColor(10, 10, 10));
        p.setPen(QColor(90, 90, 90));
        p.drawLine(x - 2, 0, x - 2, height() - 1);
        const int zero = height() / 2;
        p.setPen(QColor(130, 130, 130));
        p.drawLine(0, zero, width() - 1, zero);
    }
};

void ApplyPeqKnob(QWidget* w, const Key& key, Prop property, const QVariant& value)
{
    if (property == Prop::Picture)
        static_cast<PeqKnob*>(w)->SetPicture(value.toInt());
    else
        ApplyPlain(w, key, property, value);   // place and enabled state
}

// The bands' type captions of a side, in one font: the largest at which every type shown stands
// inside its frame with a margin (a "Custom" band narrows the whole row).
constexpr const char* PeqTypeMark = "peqType";
constexpr int TypeCaptionRoom = 2 * (1 + 2);   // the frame's border and the margin, both sides

void ApplyPeqType(QWidget* w, const Key& key, Prop property, const QVariant& value)
{
    ApplyPlain(w, key, property, value);
    if (property != Prop::Caption && property != Prop::Text)
        return;
    std::vector<QLabel*> row;
    for (QLabel* type : w->parentWidget()->parentWidget()->findChildren<QLabel*>())
        if (type->property(PeqTypeMark).toBool())
            row.push_back(type);
    std::vector<std::pair<QString, QSize>> captions;
    for (const QLabel* type : row)
        captions.emplace_back(type->text(), QSize(type->width() - TypeCaptionRoom, type->height()));
    const QFont font = FitText::FontForAll(ControlLook::SansFont(7.5, true), captions);
    for (QLabel* type : row)
        type->setFont(font);
}

void ApplyArrows(QWidget* w, const Key& key, Prop property, const QVariant& value)
{
    // The value lives in the store.
    if (property == Prop::Enabled || property == Prop::Visible)
        ApplyPlain(w, key, property, value);
}

void ApplyChannelPlot(QWidget* w, const Key&, Prop property, const QVariant& value)
{
    if (property == Prop::LabelCursor)
        static_cast<UCPlot*>(w)->SetLabelCursor(int16_t(value.toInt()));
}

void InvokeChannelPlot(QWidget* w, const CW::Call& call)
{
    const QVariantList& a = call.args;
    if (a.size() < 2)
        return;
    auto* plot = static_cast<UCPlot*>(w);
    const auto d = int16_t(a[0].toInt());
    const auto x = int16_t(a[1].toInt());
    switch (call.method) {
    case CW::Method::RefreshPlot: plot->RefreshPlot(d, x); break;
    case CW::Method::SetPosCursor: plot->SetPosCursor(d, x); break;
    case CW::Method::SetAllPosCursor: plot->SetAllPosCursor(d, x); break;
    case CW::Method::PrintExtIR: plot->PrintExtIR(d, x); break;
    default: break;
    }
}

constexpr Kind PeqKnobKind{ApplyPeqKnob};
constexpr Kind PeqTypeKind{ApplyPeqType};
constexpr Kind ArrowsKind{ApplyArrows};
constexpr Kind ChannelPlotKind{ApplyChannelPlot, InvokeChannelPlot};

} // namespace

UCPlot* BuildPeq(Parts& parts, QWidget* in, QWidget* out, QWidget* page)
{
    QWidget* window = parts.Window();
    for (int side = 0; side < 2; ++side) {
        QWidget* frame = (side == 0 ? in : out)->findChild<QWidget*>(QStringLiteral("PEQ"));
        const int first = side == 0 ? 0 : PeqCursors::FirstOutput;
        const int count = side == 0 ? 12 : 8;
        for (int k = 0; k < count; ++k) {
            const int i = first + k;
            auto* column = new QWidget(frame);
            column->setGeometry(Twips::Rect(ColumnLeft + ColumnPitch * k, ColumnTop, ColumnWidth, ColumnHeight));
            if (side == 0)
                parts.Bind(Ctl::Frame280, i, column);
            const QRect row = Twips::Rect(0, 0, ColumnWidth, RowHeight);

            auto* type = new ClickLabel(QStringLiteral("Bell"), column);
            type->setProperty(PeqTypeMark, true);
            type->setGeometry(row.translated(0, Twips::ToPixels(TypeTop)));
            type->setAlignment(Qt::AlignCenter);
            type->setFont(ControlLook::SansFont(7.5, true));
            type->setCursor(Qt::PointingHandCursor);
            type->setStyleSheet(QStringLiteral("QLabel { color: #fac01c; border: 1px solid #526383; border-radius: 3px; }"
                                               "QLabel:disabled { color: #6e6e6e; border-color: #33394a; }"));
            ControlLook::SetPlainToolTip(type, QStringLiteral("Filter type"));
            parts.Bind(Ctl::LblEQType, i, type, PeqTypeKind);
            QObject::connect(type, &ClickLabel::clicked, window, [window, type, i] {
                const int chosen =
                    PopupMenuBuilder::Exec(PeqEditor::TypeMenu(i), type->mapToGlobal(QPoint(0, type->height())), window);
                if (chosen >= 0)
                    PeqEditor::PEQItemSelected(chosen);
            });

            const double travelTop = PeqEditor::KnobTop + KnobSide / 2;
            auto* track = new KnobTrack(column);
            track->setGeometry(Twips::Rect((ColumnWidth - KnobSide) / 2, travelTop, KnobSide, PeqEditor::KnobSpan));
            auto* knob = new PeqKnob(column, i);
            knob->setGeometry(Twips::Rect((ColumnWidth - KnobSide) / 2, PeqEditor::KnobTop + PeqEditor::KnobSpan / 2,
                                          KnobSide, KnobSide));
            parts.Bind(Ctl::ImgEQGain, i, knob, PeqKnobKind);

            auto field = [&](Ctl control, double top, double width, const QString& tip, auto entered, auto filter) {
                auto* f = new UCValueField(column, entered, filter);
                f->setGeometry(Twips::Rect(0, top, width, RowHeight));
                f->setFont(ControlLook::SansFont(7));
                f->setAlignment(Qt::AlignCenter);
                ControlLook::SetPlainToolTip(f, tip);
                parts.Bind(control, i, f);
                return f;
            };
            field(Ctl::TxtEqGain, GainTop, ColumnWidth, QStringLiteral("Gain [dB]"),
                  [i](const QString& t) { PeqEditor::GainEntered(i, t); }, PeqEditor::FilterDecimalKey);
            field(Ctl::TxtEqFreq, FreqTop, ColumnWidth, QStringLiteral("Frequency [Hz]"),
                  [i](const QString& t) { PeqEditor::FreqEntered(i, t); }, PeqEditor::FilterWholeKey);
            field(Ctl::TxtEqQ, QTop, ColumnWidth - ArrowsWidth, QStringLiteral("Q"),
                  [i](const QString& t) { PeqEditor::QEntered(i, t); }, PeqEditor::FilterDecimalKey);
            auto* arrows = new QArrows(column, i);
            arrows->setGeometry(Twips::Rect(ColumnWidth - ArrowsWidth, QTop, ArrowsWidth, RowHeight));
            parts.Bind(Ctl::UDEqQ, i, arrows, ArrowsKind);

            // The band's switch: its caption is ON/OFF, its lamp lit while the band is on.
            QWidget* onOff = parts.LampButton(column, Ctl::ShapeEQSByps, Ctl::LblEQsByp, i, QStringLiteral("ON"),
                                        Twips::Rect(0, SwitchTop, ColumnWidth, RowHeight),
                                        [i] { PeqEditor::BandSwitchClicked(i); }, 7);
            ControlLook::SetPlainToolTip(onOff, QStringLiteral("Band on / off"));
        }
        Caption(frame, QStringLiteral("EQ"), Twips::Rect(ColumnLeft, FooterTop, 360, RowHeight),
                   Qt::AlignLeft | Qt::AlignVCenter);
        for (const FooterSwitch& f : FooterSwitches) {
            auto* b = new UCButton(frame);
            b->Initialize(QString::fromLatin1(f.caption), 8, QString::fromLatin1(f.tip), 0, FieldBack, 0, true, RowHeight, 705);
            b->move(Twips::ToPixels(ColumnLeft + f.left), Twips::ToPixels(FooterTop));
            parts.Bind(f.ctl, side, b);
            QObject::connect(b, &UCButton::Click, window, [click = f.click, side] { click(side); });
        }
    }

    // One plot for both sides: it stands over the PEQ frames, which share their place.
    QWidget* peq = in->findChild<QWidget*>(QStringLiteral("PEQ"));
    const QRect frame = peq->geometry();
    auto* plot = new UCPlot(page);
    plot->setGeometry(frame.left() + Twips::ToPixels(PlotLeft), frame.top() + Twips::ToPixels(PlotTop),
                       frame.width() - Twips::ToPixels(PlotLeft + PlotRight),
                       frame.height() - Twips::ToPixels(PlotTop + PlotBottom));
    parts.Bind(Ctl::UCPlot1, 0, plot, ChannelPlotKind);
    // The CURSOR lamp changes by itself on a click: the next page writes its own channel's state.
    QObject::connect(plot, &UCPlot::CursorSwitchToggled, window, [] { CW::MarkStale(Ctl::UCPlot1, 0, Prop::LabelCursor); });
    QObject::connect(plot, &UCPlot::ReceivePEQFromPlot, window,
            [](int16_t index, int16_t freq, int16_t gainCode) { PeqCursorEdit::ReceivePeqFromPlot(index, freq, gainCode); });
    QObject::connect(plot, &UCPlot::ClickView, window, [window] {
        {
            const FlagScope modal(ModCommon::ModalBusy);
            FrmViewGraph view(window);
            view.exec();
        }
        const int16_t d = ModDevice::EditorDevice;
        ModGraph::RefreshChannelPlot(d, ModDevice::EditorChannel[size_t(d)]);
    });
    return plot;
}

} // namespace ChannelPages
