/*
 * Shows a limiter level on a fader, a field and a unit caption, with a release menu and a lamp the
 * strip paints itself. state_ holds the level and release; device_ and channel_, set by Upload,
 * decide the unit in which the level is written. Fader moves and typed levels pass through state_
 * to Notify, which refreshes the controls and emits the level code. A release choice takes its own
 * path and signal. Slider changes made by Refresh run under updating_, so they are not reported.
 */
#include "control/strip/UCHLimiter.h"

#include "control/device/ModDevice.h"
#include "control/device/ModVar.h"
#include "control/params/ModFuncDynamics.h"
#include "control/strip/UCValueField.h"
#include "platform/Dialogs.h"
#include "platform/NumberText.h"
#include "platform/PopupMenuItems.h"
#include "platform/widgets/PopupMenuBuilder.h"
#include "platform/widgets/Twips.h"
#include "platform/widgets/UCButton.h"

#include <QLabel>
#include <QPainter>
#include <QSlider>

namespace {

constexpr uint32_t Back = 0x1E1E1E;   // the editor frames' face
constexpr uint32_t Grey = 0xC0C0C0;
constexpr uint32_t Title = 0x1CA0FA;   // as the window's block captions
constexpr uint32_t LampOn = 0x0080FF;
constexpr uint32_t LampOff = 0x404040;

QLabel* Caption(QWidget* parent, const QRect& rect)
{
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setGeometry(rect);
    l->setAlignment(Qt::AlignCenter);
    l->setFont(ControlLook::SansFont(7));
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, Twips::Bgr(Grey));
    l->setPalette(pal);
    return l;
}

} // namespace

UCHLimiter::UCHLimiter(QWidget* parent) : QWidget(parent)
{
    // Laid out to the output page's frame: the title, release button, fader with its field and
    // lamp, the level and unit captions under it.
    setFixedSize(Twips::ToPixels(1080), Twips::ToPixels(3630));
    title_ = Caption(this, Twips::Rect(0, 60, 1065, 240));
    title_->setFont(ControlLook::SansFont(8, true));
    QPalette orange = title_->palette();
    orange.setColor(QPalette::WindowText, Twips::Bgr(Title));
    title_->setPalette(orange);
    release_ = new UCButton(this);
    release_->Initialize(QStringLiteral("Rel: Slow"), 8, QString(), 0, Back, 0, true, 285, 945);
    release_->move(Twips::ToPixels(60), Twips::ToPixels(390));
    connect(release_, &UCButton::Click, this, [this] {
        // The menu is built afresh on each click so that its check mark matches the present
        // release; a negative result means nothing was chosen.
        PopupMenuItems menu(3);
        static const char* Names[3] = {"Slow", "Mid", "Fast"};
        for (int i = 0; i < 3; ++i)
            menu.items[size_t(i)].caption = QString::fromLatin1(Names[i]);
        menu.checkOnly(state_.CheckedItem());
        const int item = PopupMenuBuilder::Exec(menu, release_->mapToGlobal(QPoint(0, release_->height())), this);
        if (item >= 0)
            ReleaseItemSelected(item);
    });
    value_ = new UCValueField(this, [this](const QString& t) { LevelEntered(t); });
    value_->setGeometry(Twips::Rect(150, 810, 780, 285));
    value_->setText(QStringLiteral("0.0"));
    connect(value_, &QLineEdit::textEdited, this, &UCHLimiter::ChangedByUser);
    // The lamp is a painted area, not a child widget. Its centre, 480 + 120 / 2 = 540, lies above
    // the slider's, 360 + 360 / 2.
    lamp_ = Twips::Rect(480, 1200, 120, 120);
    slider_ = new QSlider(Qt::Vertical, this);
    slider_->setGeometry(Twips::Rect(360, 1380, 360, 1770));
    slider_->setInvertedAppearance(true);
    slider_->setInvertedControls(true);
    // Set before the handler is connected, since going from value 0 to 1 here would run it.
    slider_->setRange(1, state_.Max());
    slider_->setSingleStep(1);
    slider_->setPageStep(5);
    connect(slider_, &QSlider::valueChanged, this, [this](int p) {
        if (updating_)
            return;
        if (state_.SetPosition(p))
            Notify();
    });
    caption_ = Caption(this, Twips::Rect(0, 3150, 1080, 240));
    unit_ = Caption(this, Twips::Rect(0, 3390, 1080, 240));
    Inizialize(NumberText::DecimalCommaFlag, 0);
}

void UCHLimiter::Inizialize(int, int language)
{
    state_.SetRelease(0);
    ChangeLanguage(language);
    Refresh();
    release_->eStatus(0, state_.ReleaseCaption());
}

void UCHLimiter::ChangeLanguage(int)
{
    // The level table follows the device's model (Upload), never a fixed top level.
    title_->setText(QStringLiteral("HARD LIM"));
    caption_->setText(QStringLiteral("Level"));
}

void UCHLimiter::Upload(int code, int release, int16_t device, int16_t channel)
{
    device_ = device;
    channel_ = channel;
    // An invalid slot falls back to model 0 instead of indexing DeviceConn.
    const int model = ModDevice::ValidSlot(device) ? ModVar::DeviceConn[size_t(device)].Model : 0;
    state_.Upload(code, release, model);
    Refresh();
    release_->eStatus(0, state_.ReleaseCaption());
}

QString UCHLimiter::ValueText() const { return value_->text(); }

void UCHLimiter::Refresh()
{
    updating_ = true;
    // The range comes first: Max can differ after an upload, and setValue would clamp the position
    // to the old range. Shrinking the range can itself move the slider, so it is under the flag
    // too.
    slider_->setRange(1, state_.Max());
    slider_->setValue(state_.Position());
    updating_ = false;
    value_->setText(NumberText::Format(ModFunc::LevelInUnit(device_, channel_, state_.Level()), 2));
    unit_->setText(ModFunc::OutputUnitCaption(device_, channel_));
}

void UCHLimiter::Notify()
{
    Refresh();
    emit ChangedByUser();
    emit UpdateHardLimiter(state_.Code());
}

// A refused text is replaced by the stored level. An accepted one is reported even when the
// position did not change, because SetPosition's result is not tested.
void UCHLimiter::LevelEntered(const QString& text)
{
    const auto position = state_.TypedPosition(text);
    if (!position) {
        Dialogs::MsgBox(QStringLiteral("Wrong Value."), Dialogs::Exclamation, QStringLiteral("HARD LIM"));
        Refresh();
        return;
    }
    state_.SetPosition(*position);
    Notify();
}

// Emits on each choice, even of the item already checked, and does not resend the level code.
void UCHLimiter::ReleaseItemSelected(int item)
{
    state_.SetRelease(HfLimiterStrip::ReleaseOfItem(item));
    release_->eStatus(0, state_.ReleaseCaption());
    emit ChangedByUser();
    emit UpdateHardLimiterRel(state_.Release());
}

// From dark, the values 4, 4, 0 cause two repaints of the lamp's rectangle, for the first and the
// last; any value but 4 counts as dark.
void UCHLimiter::VuMeter(int lamp)
{
    const bool lit = lamp == 4;
    if (lit == lampLit_)
        return;
    lampLit_ = lit;
    update(lamp_);
}

void UCHLimiter::Locked(bool show, bool enabled)
{
    for (QWidget* w : std::initializer_list<QWidget*>{title_, release_, slider_, value_, caption_, unit_})
        w->setVisible(show);
    setEnabled(enabled);
    // The lamp is no child widget, so the strip must repaint to hide, show or dim it.
    update();
}

void UCHLimiter::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Twips::Bgr(Back));
    // The slider's visibility stands for the show flag of Locked: with the controls hidden, the
    // strip is plain background.
    if (!slider_->isVisible())
        return;
    p.setRenderHint(QPainter::Antialiasing);
    const uint32_t lamp = lampLit_ ? LampOn : LampOff;
    p.setPen(Twips::Bgr(isEnabled() ? 0x836352 : ControlLook::Dimmed(0x836352)));
    p.setBrush(Twips::Bgr(isEnabled() ? lamp : ControlLook::Dimmed(lamp)));
    // Half a pixel inwards keeps the one-pixel outline within lamp_, the area VuMeter repaints.
    p.drawEllipse(QRectF(lamp_).adjusted(0.5, 0.5, -0.5, -0.5));
}
