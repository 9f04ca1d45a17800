#include "equalizer/sessions/FrmAEQSettings.h"

#include "equalizer/app/ModLanguageStrings.h"
#include "platform/Dialogs.h"
#include "platform/widgets/ClickLabel.h"
#include "platform/widgets/Twips.h"
#include "platform/widgets/UCButton.h"

#include <QLabel>
#include <QTimer>

namespace {

const QString& Text(int index)
{
    return ModLanguageStrings::StrAeqSet[size_t(index)];
}

QString Css(uint32_t bgr)
{
    return Twips::Bgr(bgr).name();
}

QLabel* Heading(QWidget* parent, const QString& text, QRect where)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setGeometry(where);
    label->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(Css(0xC0C0C0)));
    return label;
}

UCButton* Button(QWidget* parent, int caption, int tip, int16_t status, double width, double left, double top)
{
    auto* b = new UCButton(parent);
    b->Initialize(Text(caption), 10, tip >= 0 ? Text(tip) : QString(), status, 0x202020, 0, true, 420, width);
    b->move(Twips::ToPixels(left), Twips::ToPixels(top));
    return b;
}

} // namespace

FrmAEQSettings::FrmAEQSettings(QWidget* parent) : QDialog(parent)
{
    setModal(true);
    setWindowTitle(Text(4));
    setStyleSheet(QStringLiteral("FrmAEQSettings { background: %1; }").arg(Css(0x141414)));
    setFixedSize(Twips::ToPixels(6600), Twips::ToPixels(5580));

    // the menu column: one page (PLOT), and Close at its foot
    Heading(this, Text(0), Twips::Rect(120, 120, 1845, 300));
    Button(this, 1, 9, 1, 1845, 120, 480);
    auto* exit = Button(this, 5, 10, 0, 1845, 120, 4980);
    connect(exit, &UCButton::Click, this, &QDialog::accept);

    // the page: plot layout, then the trace colours
    const double left = 2160;
    Heading(this, Text(1), Twips::Rect(left, 120, 4200, 300));
    Heading(this, Text(2), Twips::Rect(left, 480, 2400, 300));
    auto* resetTraces = Button(this, 6, 12, 0, 1607, left + 2640, 420);
    connect(resetTraces, &UCButton::Click, this, [this] { logic_.UCButtonResetTraces_Click(); });

    Heading(this, Text(3), Twips::Rect(left, 1020, 2400, 300));
    const std::array<QString, PlotSettings::Slots>& names = PlotSettings::SlotNames();
    int row = 0;
    for (int slot = 0; slot < PlotSettings::Slots; ++slot) {
        auto* swatch = new ClickLabel(this);
        auto* name = new ClickLabel(names[size_t(slot)], this);
        name->setTextFormat(Qt::PlainText);
        name->setStyleSheet(QStringLiteral("color: %1;").arg(Css(0xC0C0C0)));
        for (QLabel* l : {static_cast<QLabel*>(swatch), static_cast<QLabel*>(name)})
            l->setCursor(Qt::PointingHandCursor);
        connect(swatch, &ClickLabel::clicked, this, [this, slot] { LabelColor_Click(slot); });
        connect(name, &ClickLabel::clicked, this, [this, slot] { LabelColor_Click(slot); });
        if (slot == PlotSettings::HiddenSlot) {
            swatch->hide();
            name->hide();
        } else {
            const double top = 1380 + row++ * 330;
            swatch->setGeometry(Twips::Rect(left, top, 600, 240));
            name->setGeometry(Twips::Rect(left + 720, top - 15, 1800, 270));
        }
        labelColor_[size_t(slot)] = swatch;
        labelTraces_[size_t(slot)] = name;
    }

    auto* resetColours = Button(this, 6, 11, 0, 1607, left + 2640, 1380);
    connect(resetColours, &UCButton::Click, this, [this] { UCButtonResetColor_Click(); });
    apply_ = Button(this, 7, -1, 0, 1607, left + 2640, 1920);
    connect(apply_, &UCButton::Click, this, [this] { UCButtonApply_Click(); });
    cancel_ = Button(this, 8, -1, 0, 1607, left + 2640, 2460);
    connect(cancel_, &UCButton::Click, this, [this] { UCButtonCancel_Click(); });

    blink_ = new QTimer(this);
    blink_->setInterval(PlotSettings::BlinkMs);
    connect(blink_, &QTimer::timeout, this, [this] { TimerBlink_Timer(); });
    blink_->start();
    ShowSwatches();
}

void FrmAEQSettings::ShowSwatches()
{
    for (int slot = 0; slot < PlotSettings::Slots; ++slot)
        labelColor_[size_t(slot)]->setStyleSheet(
            QStringLiteral("background: %1; border: 1px solid %2;").arg(Css(logic_.Working()[size_t(slot)]), Css(0x808080)));
}

void FrmAEQSettings::LabelColor_Click(int index)
{
    if (const std::optional<uint32_t> chosen = Dialogs::ColourDialog(Text(3), logic_.Working()[size_t(index)])) {
        logic_.ChooseTraceColour(index, *chosen);
        ShowSwatches();
    }
}

void FrmAEQSettings::TimerBlink_Timer()
{
    logic_.TimerBlink_Timer();
    if (apply_->myStatus != logic_.ApplyStatus())
        apply_->eStatus(logic_.ApplyStatus(), Text(7));
}

void FrmAEQSettings::UCButtonResetColor_Click()
{
    logic_.ResetColours();
    ShowSwatches();
}

void FrmAEQSettings::UCButtonApply_Click()
{
    if (!logic_.Changed())
        return;
    apply_->eStatus(1, Text(7));
    logic_.UCButtonApply_Click();
    apply_->eStatus(logic_.ApplyStatus(), Text(7));
}

void FrmAEQSettings::UCButtonCancel_Click()
{
    if (!logic_.Changed())
        return;
    cancel_->eStatus(1, Text(8));
    if (logic_.UCButtonCancel_Click())
        ShowSwatches();
    cancel_->eStatus(0, Text(8));
}
