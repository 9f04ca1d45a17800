/*
 * Paints the page selector and turns mouse positions into page numbers. Layout, colours and tips
 * are read from PageSelector at each use, so nothing is cached here except the widget's size,
 * which Refresh brings up to date after a layout change. Painting, clicks, cursor and tool tips
 * all go through ButtonRect, which keeps them in step.
 */
#include "control/strip/UCBtnPage.h"

#include "control/strip/PageSelector.h"
#include "platform/widgets/Twips.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace {

constexpr double CaptionTop = 90;
constexpr double CaptionHeight = 195;
constexpr double GroupCaptionTop = 405;
constexpr double GroupCaptionHeight = 195;
constexpr uint32_t GroupCaptionColor = 0xC0C0C0;

// Keeps fractions of a pixel, so button edges do not gather rounding errors.
double Px(double twips) { return twips / Twips::PerPixel; }

} // namespace

UCBtnPage::UCBtnPage(PageSelector& state, QWidget* parent) : PaintedControl(parent), state_(state)
{
    setMouseTracking(true);
    ControlLook::SetBackground(this, 0x000000);
    Refresh();
}

// The width is 0 until the selector has been laid out for a model with channels, hence the minimum
// of one pixel.
void UCBtnPage::Refresh()
{
    resize(std::max(1, Twips::ToPixels(state_.Width())), Twips::ToPixels(PageSelector::Height));
    Invalidate();
}

// A button's left is relative to its group, so the group's left is added.
QRectF UCBtnPage::ButtonRect(int page) const
{
    const auto& b = state_.ButtonAt(page);
    const auto& g = state_.GroupAt(state_.GroupOf(page));
    return QRectF(Px(g.left + b.left), 0, Px(b.width), Px(PageSelector::ButtonHeight));
}

// A bridged pair's hidden second button is skipped, and the widened first one covers its place:
// 400 twips into the outputs gives page 8. Buttons of a disabled group are still found, so they
// keep their tips and hand cursor.
int UCBtnPage::PageAt(QPointF pos) const
{
    for (int page = 0; page < PageSelector::Pages; ++page) {
        const auto& g = state_.GroupAt(state_.GroupOf(page));
        if (state_.ButtonAt(page).visible && g.visible && ButtonRect(page).contains(pos))
            return page;
    }
    return -1;
}

void UCBtnPage::Render(QPainter& p)
{
    p.fillRect(rect(), Qt::black);
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(ControlLook::SansFont(8.25, true));
    for (int page = 0; page < PageSelector::Pages; ++page) {
        const auto& b = state_.ButtonAt(page);
        const auto& g = state_.GroupAt(state_.GroupOf(page));
        if (!b.visible || !g.visible)
            continue;
        const QRectF r = ButtonRect(page).adjusted(0.5, 0.5, -0.5, -0.5);
        // A disabled group is dark grey in outline and caption, even on the selected page.
        const QColor colour = Twips::Bgr(g.enabled ? state_.ButtonColor(page) : 0x404040);
        ControlLook::PaintRoundedBody(p, r, 0x000000, g.enabled ? state_.ButtonColor(page) : 0x404040);
        p.setPen(colour);
        p.drawText(QRectF(r.left(), Px(CaptionTop), r.width(), Px(CaptionHeight)), Qt::AlignCenter, b.caption);
    }
    // Group captions under the groups, and "Level" / "Rout" under the two overview buttons.
    p.setFont(ControlLook::SansFont(8));
    p.setPen(Twips::Bgr(GroupCaptionColor));
    // Text is centred in a fixed 120 pixel box, which may be wider than a narrow group.
    auto caption = [&](double centre, const QString& text) {
        p.drawText(QRectF(Px(centre) - 60, Px(GroupCaptionTop), 120, Px(GroupCaptionHeight)), Qt::AlignCenter, text);
    };
    for (int group : {0, 1}) {
        const auto& g = state_.GroupAt(group);
        if (g.visible)
            caption(g.left + g.width / 2, g.caption);
    }
    // These two captions are centred on their own buttons, at 652.5 and 187.5 twips inside the
    // group.
    for (auto [page, text] : {std::pair{PageSelector::LevelPage, QStringLiteral("Level")},
                              std::pair{PageSelector::RoutingPage, QStringLiteral("Rout")}}) {
        const auto& b = state_.ButtonAt(page);
        caption(state_.GroupAt(2).left + b.left + b.width / 2, text);
    }
}

void UCBtnPage::mouseMoveEvent(QMouseEvent* event)
{
    setCursor(PageAt(event->position()) >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

// Only reports the page. The selection, the click switch and the group lock are not looked at
// here; PageSelector::Click tests them.
void UCBtnPage::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const int page = PageAt(event->position());
    if (page >= 0)
        emit PageClicked(page);
}

bool UCBtnPage::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int page = PageAt(help->pos());
        // The tip is escaped so that Qt shows it as plain text. Off the buttons, a tip still
        // showing is taken down.
        if (page >= 0)
            QToolTip::showText(help->globalPos(), state_.Tip(page).toHtmlEscaped(), this);
        else
            QToolTip::hideText();
        return true;
    }
    // All other events must reach the base, or painting and mouse handling would stop.
    return PaintedControl::event(event);
}
