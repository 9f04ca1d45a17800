/*
 * Shows the trace list and turns clicks into calls on selection_, which holds the state. Clicks
 * and the public setters change selection_ first, and ApplyFace then copies its face into the row
 * frames, which paint from that copy. Name clicks, check clicks and setters work on whatever
 * exchange_ points to at that moment: own_ until Bind supplies another. The UpdateTraceList
 * callback refreshes the rows before it emits the signal, so slots find the widgets up to date.
 */
#include "platform/widgets/UCSelTrace.h"

#include "platform/widgets/ClickArea.h"
#include "platform/widgets/ControlLook.h"
#include "platform/widgets/ControlPictures.h"
#include "platform/widgets/Twips.h"

#include <QPainter>

// One trace row: swatch, short name and check box drawn on the row frame, with the click
// areas of the name (carrying the long name as its tooltip) and of the check box on top.
class TraceRowFrame : public QWidget {
public:
    explicit TraceRowFrame(QWidget* parent) : QWidget(parent)
    {
        ControlLook::SetBackground(this, 0x202020);
        setGeometry(Twips::Rect(TraceSelection::RowLeft, TraceSelection::RowsTop, TraceSelection::RowWidth,
                                TraceSelection::RowHeight));
        nameArea = new ClickArea(this);
        nameArea->setGeometry(Twips::Rect(0, 0, 1695, TraceSelection::RowHeight));
        ControlLook::SetPointer(nameArea, ControlLook::PointerOwn);
        // Created after the name area, so it lies on top where the two overlap: the name area ends
        // at 1695 / 15 = 113 pixels, the box starts at 1665 / 15 = 111.
        checkArea = new ClickArea(this);
        // Needs the row's geometry set first, because CheckRect centres the box on height().
        checkArea->setGeometry(CheckRect().toRect());
        ControlLook::SetPointer(checkArea, ControlLook::PointerOwn);
    }

    QRectF CheckRect() const
    {
        const double side = 195 / Twips::PerPixel;
        return {1665 / Twips::PerPixel, (height() - side) / 2, side, side};
    }

    TraceSelection::RowFace face;
    ClickArea* nameArea;
    ClickArea* checkArea;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const double h = height();
        const double swatch = 135 / Twips::PerPixel;
        p.fillRect(QRectF(60 / Twips::PerPixel, (h - swatch) / 2, swatch, swatch), Twips::Bgr(face.color));
        p.setFont(ControlLook::Font(QStringLiteral("Arial Narrow"), 8.25));
        p.setPen(Twips::Bgr(0xA0A0A0));
        const double nameHeight = 225 / Twips::PerPixel;
        p.drawText(QRectF(300 / Twips::PerPixel, (h - nameHeight) / 2, 1350 / Twips::PerPixel, nameHeight),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, face.name);
        // The box is 195 / 15 = 13 pixels a side, the same as the source rectangle, so the picture
        // is not scaled.
        p.drawPixmap(CheckRect(), ControlPictures::CheckBox(face.checked), QRectF(0, 0, 13, 13));
    }
};

UCSelTrace::UCSelTrace(QWidget* parent) : QWidget(parent), exchange_(&own_)
{
    ControlLook::SetBackground(this, 0x404040);
    resize(Twips::ToPixels(1965), Twips::ToPixels(3165));
    title_ = new ClickArea(this);
    title_->setGeometry(Twips::Rect(105, 15, 990, 165));
    expand_ = new ClickArea(this);
    expand_->setGeometry(Twips::Rect(1740, 0, 180, 180));
    ControlLook::SetPointer(expand_, ControlLook::PointerOwn);
    for (int i = 0; i < TraceSelection::MaxRows; ++i) {
        auto* row = new TraceRowFrame(this);
        row->hide();
        // exchange_ is read at the click, not captured here, so a later Bind takes effect without
        // reconnecting.
        connect(row->nameArea, &ClickArea::clicked, this, [this, i] {
            selection_.NameClick(i, *exchange_);
            ApplyFace();
        });
        connect(row->checkArea, &ClickArea::clicked, this, [this, i] {
            selection_.CheckClick(i, *exchange_);
            ApplyFace();
        });
        rows_[size_t(i)] = row;
    }
    const auto toggle = [this] {
        selection_.ToggleExpand();
        ApplyFace();
    };
    connect(expand_, &ClickArea::clicked, this, toggle);
    connect(title_, &ClickArea::doubleClicked, this, toggle);
    selection_.UpdateTraceList = [this](int16_t tplot, int16_t tsel) {
        ApplyFace();
        emit UpdateTraceList(tplot, tsel);
    };
}

// The exchange is kept as a bare pointer and must outlive its use here; null goes back to own_.
// Nothing is refreshed, so the rows keep their old face until the next selector call.
void UCSelTrace::Bind(TraceSelExchange* exchange, std::function<int16_t(int16_t)> plotType)
{
    exchange_ = exchange ? exchange : &own_;
    plotType_ = std::move(plotType);
}

void UCSelTrace::InizializeTraceSelector(int16_t idPlot)
{
    const int16_t type = plotType_ ? plotType_(idPlot) : 0;
    selection_.InizializeTraceSelector(idPlot, type, *exchange_);
    ApplyFace();
}

void UCSelTrace::setCheckbox(const std::vector<int16_t>& valCheckbox)
{
    selection_.setCheckbox(valCheckbox, *exchange_);
    ApplyFace();
}

ClickArea* UCSelTrace::NameArea(int row) const
{
    return row >= 0 && row < TraceSelection::MaxRows ? rows_[size_t(row)]->nameArea : nullptr;
}

ClickArea* UCSelTrace::CheckArea(int row) const
{
    return row >= 0 && row < TraceSelection::MaxRows ? rows_[size_t(row)]->checkArea : nullptr;
}

void UCSelTrace::ApplyFace()
{
    const auto& f = selection_.face();
    // Fixed rather than merely resized, so a layout cannot stretch the list away from the size its
    // face asks for.
    setFixedSize(Twips::ToPixels(f.width), Twips::ToPixels(f.height));
    for (size_t i = 0; i < rows_.size(); ++i) {
        TraceRowFrame* row = rows_[i];
        row->face = f.rows[i];
        row->move(Twips::ToPixels(TraceSelection::RowLeft), Twips::ToPixels(f.rows[i].top));
        row->setVisible(f.rows[i].visible);
        ControlLook::SetPlainToolTip(row->nameArea, f.rows[i].tooltip);
        // Swatch, name and check mark are painted from the copied face, so a change shows only
        // after a repaint.
        row->update();
    }
    expand_->raise();
    update();
}

void UCSelTrace::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setFont(ControlLook::SerifFont(6.75));
    p.setPen(Twips::Bgr(0xA0A0A0));
    // The same rectangle as title_'s geometry in the constructor: move both together, or the
    // double click misses the text.
    p.drawText(QRectF(Twips::Rect(105, 15, 990, 165)), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("TRACES"));
    p.drawPixmap(QRectF(Twips::Rect(1740, 0, 180, 180)), ControlPictures::EditToggle(!selection_.face().expanded),
                 QRectF(0, 0, 12, 12));
}
