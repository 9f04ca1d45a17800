#include "equalizer/measure/FrmIrPage.h"

#include "equalizer/app/FrmWizTunora.h"
#include "equalizer/app/ModLanguageStrings.h"
#include "equalizer/app/WizTunoraView.h"
#include "equalizer/measure/FrmMeasure.h"
#include "equalizer/measure/FrmTestMic.h"
#include "equalizer/measure/ModMeasure.h"
#include "platform/aeq/AeqEngine.h"
#include "platform/widgets/ClickLabel.h"
#include "platform/widgets/UCButton.h"

#include <QLabel>

namespace {

UCButton* AsioButton(FrmWizTunora& window, int k)
{
    constexpr SetupControl buttons[] = {SetupControl::UCBtnAsio0, SetupControl::UCBtnAsio1, SetupControl::UCBtnAsio2,
                                        SetupControl::UCBtnAsio3};
    return qobject_cast<UCButton*>(window.SetupWidget(buttons[k]));
}

QString AsioCaption(int k)
{
    namespace S = ModLanguageStrings;
    return S::MeasureStepTexts[size_t(k)];
}

} // namespace

FrmIrPage::FrmIrPage(FrmWizTunora& window) : QObject(&window), window_(window)
{
    if (!ModMeasure::Aeq()) {
        ownEngine_ = std::make_unique<AeqEngine>();
        ModMeasure::UseAeq(ownEngine_.get());
    }
    for (int k = 0; k < 4; ++k)
        if (UCButton* button = AsioButton(window_, k))
            connect(button, &UCButton::Click, this, [k] { MeasurePage::UCBtnAsio_Click(k); });
    for (int k = 0; k < 2; ++k)
        if (auto* picture = qobject_cast<ClickLabel*>(window.CaptionWidget(CaptionTarget(int(CaptionTarget::ImageBtnIr0) + k))))
            connect(picture, &ClickLabel::clicked, this, [k] { MeasurePage::ImageBtnIr_Click(k); });
}

FrmIrPage::~FrmIrPage()
{
    if (ownEngine_ && ModMeasure::Aeq() == ownEngine_.get())
        ModMeasure::UseAeq(nullptr);
}

void FrmIrPage::ShowAsioButton(int k, int status)
{
    if (UCButton* button = AsioButton(window_, k))
        button->eStatus(int16_t(status), button->CaptionText().isEmpty() ? AsioCaption(k) : button->CaptionText());
}

void FrmIrPage::EnableAsioButton(int k, bool enabled)
{
    if (UCButton* button = AsioButton(window_, k))
        button->eEnabled(enabled);
}

void FrmIrPage::ShowIrName(const QString& name)
{
    if (auto* label = window_.findChild<QLabel*>(QStringLiteral("LabelImportExportIR"))) {
        label->setText(name);
        label->setToolTip(name);
    }
}

void FrmIrPage::RunMeasureWindow()
{
    FrmMeasure dialog(&window_);
    dialog.exec();
}

void FrmIrPage::RunMicTestWindow()
{
    FrmTestMic dialog(&window_);
    dialog.exec();
}

void FrmIrPage::LayoutVerifyPlots()
{
    if (WizTunoraView* view = WizTunoraSlot.get())
        view->ApplyGeometry();
}
