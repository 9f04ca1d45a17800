/*
 * Draws the three option rows and supplies the dialog base that the measurement windows derive
 * from. A click on a row only emits its index; the tick changes when the logic answers with
 * ShowOptions. The base owns the timers and the closing flag: a derived constructor hands its
 * handlers to Connect, then starts and stops both timers together through RunBothTimers. Closing
 * by the user runs the unload handler, closing through CloseNow does not.
 */
#include "equalizer/measure/FrmMeasureOptions.h"

#include "equalizer/app/ModLanguageStrings.h"
#include "platform/aeq/MeasureEngine.h"
#include "platform/widgets/ClickLabel.h"
#include "platform/widgets/Twips.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>

namespace {

QPixmap TickPicture(bool ticked, int size)
{
    QPixmap pixmap(size, size);
    // A new QPixmap holds undefined pixels, so it is cleared first; what lies outside the rounded
    // box stays transparent.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0xC0, 0xC0, 0xC0), 1.5));
    p.setBrush(QColor(0x20, 0x20, 0x20));
    p.drawRoundedRect(QRectF(1.5, 1.5, size - 3, size - 3), 2, 2);
    if (ticked) {
        p.setPen(QPen(QColor(0x40, 0xE0, 0x40), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // The corners are fractions of the size, so the tick scales with the box: at size 16 they
        // are about (3.5, 8.3), (6.7, 11.8) and (12.8, 4.2).
        const QPointF tick[] = {{size * 0.22, size * 0.52}, {size * 0.42, size * 0.74}, {size * 0.80, size * 0.26}};
        p.drawPolyline(tick, 3);
    }
    return pixmap;
}

} // namespace

namespace MeasureLook {
QString WindowStyle(const char* className)
{
    // className is a type selector, so it has to be the window's own class name or the dark
    // background does not apply.
    return QStringLiteral("%1 { background: #141414; } QLabel { color: #C0C0C0; }").arg(QLatin1String(className));
}
} // namespace MeasureLook

FrmMeasureOptions::FrmMeasureOptions(QWidget* parent) : QWidget(parent)
{
    namespace S = ModLanguageStrings;
    heading_ = new QLabel(this);
    heading_->setTextFormat(Qt::PlainText);
    heading_->setWordWrap(true);
    heading_->setText(S::strMisWin[2]);
    heading_->setGeometry(Twips::Rect(0, 0, 5400, 480));
    for (int k = 0; k < 3; ++k) {
        auto* tick = new ClickLabel(this);
        tick->setGeometry(Twips::Rect(120, 540 + k * 330, 240, 240));
        tick->setCursor(Qt::PointingHandCursor);
        auto* caption = new ClickLabel(S::strMisWin[size_t(7 + k)], this);
        caption->setTextFormat(Qt::PlainText);
        caption->setGeometry(Twips::Rect(480, 540 + k * 330, 4500, 240));
        caption->setCursor(Qt::PointingHandCursor);
        connect(tick, &ClickLabel::clicked, this, [this, k] { emit OptionClicked(k); });
        connect(caption, &ClickLabel::clicked, this, [this, k] { emit OptionClicked(k); });
        ticks_[size_t(k)] = tick;
        captions_[size_t(k)] = caption;
    }
    setFixedSize(Twips::ToPixels(5400), Twips::ToPixels(1560));
}

void FrmMeasureOptions::ShowOptions(const ChannelPrep::Options& options)
{
    for (size_t k = 0; k < 3; ++k) {
        ticks_[k]->setPixmap(TickPicture(options.on[k], ticks_[k]->height()));
        ticks_[k]->setVisible(options.shown[k]);
        captions_[k]->setVisible(options.shown[k]);
    }
}

namespace {
constexpr int PollMs = 150;
constexpr int TimeOutMs = MeasureEngine::kWindowWaitSeconds * 1000;  // the engine refuses sweeps longer than this allows
} // namespace

FrmMeasureBase::FrmMeasureBase(QWidget* parent, const char* name, const QString& title, double widthTwips,
                               double heightTwips)
    : QDialog(parent)
{
    setModal(true);
    setObjectName(QLatin1String(name));
    setWindowTitle(title);
    setStyleSheet(MeasureLook::WindowStyle(name));
    setFixedSize(Twips::ToPixels(widthTwips), Twips::ToPixels(heightTwips));
    options_ = new FrmMeasureOptions(this);
    options_->move(Twips::ToPixels(150), Twips::ToPixels(150));
    measureTimer_.setInterval(PollMs);
    timeOut_.setInterval(TimeOutMs);
    timeOut_.setSingleShot(true);
}

void FrmMeasureBase::Connect(std::function<void()> poll, std::function<void()> timeOut, std::function<void(int)> option,
                             std::function<void()> unload)
{
    connect(&measureTimer_, &QTimer::timeout, this, std::move(poll));
    connect(&timeOut_, &QTimer::timeout, this, std::move(timeOut));
    connect(options_, &FrmMeasureOptions::OptionClicked, this, std::move(option));
    unload_ = std::move(unload);
}

void FrmMeasureBase::RunBothTimers(bool on)
{
    if (on) {
        // Starting a running QTimer restarts it, so a second call with true gives the time-out its
        // full period again.
        measureTimer_.start();
        timeOut_.start();
    } else {
        measureTimer_.stop();
        timeOut_.stop();
    }
}

void FrmMeasureBase::CloseNow()
{
    // Set before done(), so that a close event or reject() that follows finds the flag and skips
    // the unload handler.
    closing_ = true;
    done(QDialog::Accepted);
}

void FrmMeasureBase::Unload()
{
    // The flag is set before unload_ runs, so a close from inside the handler does not enter it
    // again. Nothing clears it, so the handler runs at most once per window object.
    if (!closing_) {
        closing_ = true;
        if (unload_)
            unload_();
    }
}

void FrmMeasureBase::closeEvent(QCloseEvent* event)
{
    // QDialog's closeEvent calls reject() on a visible dialog, so a title bar close reaches Unload
    // twice and the second call does nothing; Escape comes through reject() alone.
    Unload();
    QDialog::closeEvent(event);
}

void FrmMeasureBase::reject()
{
    Unload();
    QDialog::reject();
}
