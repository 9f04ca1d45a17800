/*
 * Wires the measurement page into the wizard window: plots are placed, buttons, pictures and
 * combos are connected to the MeasurePage handlers, and the cut window panel is built. The panel's
 * values come from IrCutPanel::PanelFace through ShowCutWindowPanel, and what the user enters goes
 * back to IrCutPanel through the event filter, the up/down and the automatic button. The flag
 * showingPanel_ keeps the two directions apart while values are being shown. The remaining methods
 * change single widgets, run the two modal windows or hand out a plot's logic.
 */
#include "equalizer/measure/FrmIrPage.h"

#include "equalizer/app/FrmWizTunora.h"
#include "equalizer/app/ModLanguageStrings.h"
#include "equalizer/app/WizGeometry.h"
#include "equalizer/app/frmImages.h"
#include "equalizer/measure/FrmMeasure.h"
#include "equalizer/measure/FrmTestMic.h"
#include "equalizer/measure/IrCutPanel.h"
#include "equalizer/measure/ModMeasure.h"
#include "equalizer/measure/UCPlotMisure.h"
#include "equalizer/measure/VerifyTraces.h"
#include "equalizer/widgets/UCUpDown.h"
#include "platform/aeq/AeqEngine.h"
#include "platform/widgets/ClickLabel.h"
#include "platform/widgets/ControlLook.h"
#include "platform/widgets/Twips.h"
#include "platform/widgets/UCButton.h"
#include "platform/widgets/UCCombo.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace {

// The index is not checked, so k must be 0 to 3. The result is null when the slot holds no
// UCButton, which the callers test for.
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
    // An engine that is already registered is used as it is. Otherwise the page creates one and
    // keeps ownership, and the registry only gets the raw pointer, which the destructor has to
    // take back.
    if (!ModMeasure::Aeq()) {
        ownEngine_ = std::make_unique<AeqEngine>();
        ModMeasure::UseAeq(ownEngine_.get());
    }
    MeasurePage::UseVerifyComputation(&VerifyTraces::ComputeVerifyTraces);
    // the three measurement plots, drawing off until the first results
    for (int k = 0; k < 3; ++k) {
        auto* plot = new UCPlotMisure(&window);
        plots_[size_t(k)] = plot;
        window.PlaceItem(FirstPlot(PlotFamily::Measure) + k, plot);
        plot->InitCurve({0, 0, 0, 0, 0});
        plot->InitPlot(k, k, false);
    }
    for (int k = 0; k < 4; ++k)
        if (UCButton* button = AsioButton(window_, k))
            connect(button, &UCButton::Click, this, [k] { MeasurePage::UCBtnAsio_Click(k); });
    for (int k = 0; k < 2; ++k)
        if (auto* button = qobject_cast<UCButton*>(window.SetupWidget(k == 0 ? SetupControl::UCBtnCtrlPnl0 : SetupControl::UCBtnCtrlPnl1)))
            connect(button, &UCButton::Click, this, [k] { MeasurePage::UCBtnCtrlPnl_Click(k); });
    // Relies on the two caption targets being consecutive: k = 1 is the enumerator value right
    // after ImageBtnIr0.
    for (int k = 0; k < 2; ++k)
        if (auto* picture = qobject_cast<ClickLabel*>(window.CaptionWidget(CaptionTarget(int(CaptionTarget::ImageBtnIr0) + k))))
            connect(picture, &ClickLabel::clicked, this, [k] { MeasurePage::ImageBtnIr_Click(k); });
    constexpr SetupControl combos[] = {SetupControl::UCComboAsio0, SetupControl::UCComboAsio1, SetupControl::UCComboAsio2,
                                       SetupControl::UCComboAsio3, SetupControl::UCComboAsio4, SetupControl::UCComboAsio5};
    for (int k = 0; k < 6; ++k)
        if (auto* combo = qobject_cast<ComboFieldBase*>(window.SetupWidget(combos[k])))
            connect(combo, &ComboFieldBase::Click, this, [this, k, combo] {
                // The menu opens only when the click handler returns true.
                if (!MeasurePage::UCComboAsio_Click(k))
                    return;
                // Opens at the combo's lower left corner in screen coordinates. A negative index
                // means there is no item to pass on.
                const int index = window_.PopupMenu(FrmWizTunora::Menu::MenuAsio, combo->mapToGlobal(QPoint(0, combo->height())));
                if (index >= 0)
                    MeasurePage::MenuAsioItem_Click(index);
            });
    BuildCutWindowPanel();
}

void FrmIrPage::BuildCutWindowPanel()
{
    QWidget* panel = window_.Item(WizItem::FrameParam1);
    if (!panel)
        return;
    // captions on the left, values right-aligned under the up/down and the button
    const struct {
        // Tops are in twips. A caption starts 30 lower than its box and is 285 high, so both end
        // level: in the first row 420 + 30 + 285 = 735, and the box ends at 420 + 315 = 735.
        CaptionTarget caption;
        double top;
    } rows[] = {{CaptionTarget::Label5_17, 420}, {CaptionTarget::Label5_16, 780}, {CaptionTarget::Label5_15, 1140},
                {CaptionTarget::Label5_14, 1620}, {CaptionTarget::Label5_12, 2160}};
    for (const auto& row : rows) {
        auto* label = new QLabel(panel);
        label->setTextFormat(Qt::PlainText);
        label->setGeometry(Twips::Rect(120, row.top + 30, 1650, 285));
        window_.RegisterCaption(row.caption, label);
    }
    const auto box = [panel](double left, double top, double width) {
        auto* edit = new QLineEdit(panel);
        edit->setGeometry(Twips::Rect(left, top, width, 315));
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return edit;
    };
    cutBoxes_[0] = box(1800, 420, 1575);
    cutBoxes_[1] = box(1800, 780, 1575);
    taperBox_ = box(1800, 1620, 660);
    cutBoxes_[0]->setObjectName(QStringLiteral("TextIrCutWin(0)"));
    cutBoxes_[1]->setObjectName(QStringLiteral("TextIrCutWin(1)"));
    taperBox_->setObjectName(QStringLiteral("TextTaper"));
    cutLength_ = new QLabel(panel);
    cutLength_->setTextFormat(Qt::PlainText);
    cutLength_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cutLength_->setGeometry(Twips::Rect(1800, 1140, 1575, 315));
    // Installed once all three boxes exist, because the filter recognises a box by comparing it
    // with these pointers.
    for (QLineEdit* edit : {cutBoxes_[0], cutBoxes_[1], taperBox_})
        edit->installEventFilter(this);
    if (auto* autoButton = qobject_cast<UCButton*>(window_.SetupWidget(SetupControl::UCLabelAutotIrCutWin)))
        connect(autoButton, &UCButton::Click, this, [] { IrCutPanel::UCLabelAutotIrCutWin_Click(); });
    if (auto* upDown = qobject_cast<UCUpDown*>(window_.SetupWidget(SetupControl::UCUpDownTaper)))
        connect(upDown, &UCUpDown::UpDownClick, this, [this](int16_t, int16_t value) {
            // Ignores clicks raised while ShowCutWindowPanel sets the up/down, so that a value
            // merely shown is not taken as the user's input.
            if (!showingPanel_)
                IrCutPanel::UCUpDownTaper_UpDownClick(value);
        });
    ShowCutWindowPanel();
}

void FrmIrPage::ShowCutWindowPanel()
{
    // There is nothing to fill when the panel was not found and its boxes were not built.
    if (!taperBox_)
        return;
    const IrCutPanel::Face& f = IrCutPanel::PanelFace;
    showingPanel_ = true;
    // Skips only a focused box that already holds the text, since setting it again would move the
    // cursor to the end. A focused box with different text is overwritten.
    const auto set = [](QLineEdit* edit, const QString& text) {
        if (!edit->hasFocus() || edit->text() != text)
            edit->setText(text);
    };
    set(cutBoxes_[0], f.start);
    set(cutBoxes_[1], f.end);
    set(taperBox_, f.taper);
    cutLength_->setText(f.length);
    // The status call takes a caption as well, so the present one is passed back to keep it.
    if (auto* autoButton = qobject_cast<UCButton*>(window_.SetupWidget(SetupControl::UCLabelAutotIrCutWin)))
        autoButton->eStatus(int16_t(f.autoStatus), autoButton->CaptionText());
    if (auto* upDown = qobject_cast<UCUpDown*>(window_.SetupWidget(SetupControl::UCUpDownTaper)))
        upDown->SetValues(int16_t(f.upDown));
    showingPanel_ = false;
}

bool FrmIrPage::eventFilter(QObject* watched, QEvent* event)
{
    // 0 is the window's start, 1 its end, 2 the taper; -1 is any other object, which goes to the
    // base class.
    const int box = watched == cutBoxes_[0] ? 0 : watched == cutBoxes_[1] ? 1 : watched == taperBox_ ? 2 : -1;
    if (box < 0)
        return QObject::eventFilter(watched, event);
    // Leaving a window end hands over to IrCutPanel, while leaving the taper box shows the stored
    // value again, so a taper typed without Enter is dropped. Returning false lets the box handle
    // its own focus loss.
    if (event->type() == QEvent::FocusOut) {
        if (box < 2)
            IrCutPanel::TextIrCutWin_LostFocus(box);
        else
            ShowCutWindowPanel();
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    // Every key goes through the box's key filter: the window's ends are signed times in ms, the
    // taper a whole percentage. Only Enter hands the text on.
    QLineEdit* edit = box < 2 ? cutBoxes_[size_t(box)] : taperBox_;
    QString text;
    switch (ControlLook::FilterBoxKey(edit, static_cast<QKeyEvent*>(event),
                                      box < 2 ? NumberKeys::SignedDecimal : NumberKeys::Digits, text)) {
    case ControlLook::BoxKey::BoxOwn:
        return false;
    case ControlLook::BoxKey::Handled:
        return true;
    case ControlLook::BoxKey::Enter:
        break;
    }
    // Both ends are always passed together: Enter in box 1 sends the filter's text as the end and
    // box 0's current text as the start.
    if (box < 2)
        IrCutPanel::TextIrCutWin_Enter(box, box == 0 ? text : cutBoxes_[0]->text(),
                                       box == 1 ? text : cutBoxes_[1]->text());
    else
        IrCutPanel::TextTaper_Enter(text);
    // Enter is consumed here and does not reach the line edit.
    return true;
}

// Unregisters only the page's own engine, and before the member is destroyed, so no dangling
// pointer stays registered. An engine that someone else registered meanwhile is left in place.
FrmIrPage::~FrmIrPage()
{
    if (ownEngine_ && ModMeasure::Aeq() == ownEngine_.get())
        ModMeasure::UseAeq(nullptr);
}

// Keeps the button's caption and falls back to the language text for step k only when it is empty.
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

// Null for an index outside 0 to 2 or an empty slot, so callers must test the result.
CalcPlotControl* FrmIrPage::MeasurePlotLogic(int k)
{
    return k >= 0 && k < 3 && plots_[size_t(k)] ? &plots_[size_t(k)]->Logic() : nullptr;
}

// Uses repaint, which draws at once, because an ordinary update would wait for the event loop and
// not appear during a long computation on this thread.
void FrmIrPage::ShowProcessingFrame(int frame)
{
    if (auto* picture = qobject_cast<QLabel*>(window_.Item(WizItem::ImageProcessing))) {
        picture->setPixmap(frmImages::Processing(frame, picture->size()));
        picture->repaint();
    }
}
