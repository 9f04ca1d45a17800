/*
 * Builds the design page's controls into the main window's AEQ panels, passes the user's actions
 * to the panel modules (target, smoothing, correction options, correction bands) and copies those
 * modules' state back to the screen. The constructor makes the grids, plots, labels and boxes and
 * connects their signals, while keys, loss of focus and clicks on the geometry labels arrive
 * through eventFilter. The modules keep what is to be shown in their PanelFace structures, and
 * Refresh reads these in one direction, into the controls. Refresh uses the grids and type labels
 * without a null check, so the constructor must have finished before it runs.
 */
#include "equalizer/design/FrmDesignPage.h"

#include "equalizer/app/WizBuild.h"
#include "equalizer/app/ControlSetup.h"
#include "equalizer/app/FrmWizTunora.h"
#include "equalizer/app/ModLanguage.h"
#include "equalizer/app/WizGeometry.h"
#include "equalizer/app/frmImages.h"
#include "equalizer/design/CorrectionBands.h"
#include "equalizer/design/SmoothingPanel.h"
#include "equalizer/design/TargetPanel.h"
#include "equalizer/plot/UCPlotCalcolate.h"
#include "equalizer/support/ModAEQTabGrid.h"
#include "equalizer/widgets/UCUpDown.h"
#include "platform/widgets/ClickLabel.h"
#include "platform/widgets/ControlLook.h"
#include "platform/widgets/GridTab.h"
#include "platform/widgets/Twips.h"
#include "platform/widgets/UCButton.h"
#include "platform/widgets/UCCombo.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

namespace {

namespace DP = DesignPage;
namespace TP = DesignPage::TargetPanel;
namespace SP = DesignPage::SmoothingPanel;
namespace CO = DesignPage::CorrectionOptions;
namespace CB = DesignPage::CorrectionBands;
namespace L = DesignPage::PanelLayout;
using C = SetupControl;
using I = WizItem;
using T = CaptionTarget;

constexpr uint32_t CaptionColor = 0xC8C8C8;
constexpr uint32_t BoxBack = 0x303030;

QString Lang(const char* key)
{
    return ModLanguage::LangText(QString::fromLatin1(key));
}

// Gives a colour number as the "#rrggbb" text a style sheet takes; the byte order is settled in
// Twips::Bgr, so the constants here must not be pasted into a style sheet as they stand.
QString Css(uint32_t bgr)
{
    return Twips::Bgr(bgr).name();
}

// Moves a control only when its place changes (a move repaints).
void Move(QWidget* w, double left, double top)
{
    // The comparison is made in pixels, after the conversion, so a change in twips too small to
    // reach another pixel causes no move.
    const QPoint at(Twips::ToPixels(left), Twips::ToPixels(top));
    // A null control is accepted, since Refresh passes the result of SetupWidget straight in.
    if (w && w->pos() != at)
        w->move(at);
}

} // namespace

// The window becomes the QObject parent and so destroys the page with itself. The body first
// fetches the panels, because everything created below is placed in one of them, then makes the
// grids and plots, and last the controls panel by panel. No values are written here: boxes, marks
// and colours stay unset until the first Refresh.
FrmDesignPage::FrmDesignPage(FrmWizTunora& window) : QObject(&window), window_(window)
{
    QWidget* smooth = window.Item(I::FrameParam2);
    QWidget* target = window.Item(I::FrameParam3);
    QWidget* correction = window.Item(I::FrameParam4);
    QWidget* post = window.Item(I::FrameParam5);
    QWidget* magn = window.Item(I::FrameMagn);
    QWidget* phase = window.Item(I::FramePhase);
    QWidget* iir = window.Item(I::FrameIir);

    // grids: the window places them as items; the page drives their models
    const struct {
        DP::Grid grid;
        I item;
        QWidget* parent;
    } grids[] = {{DP::Grid::TargetSeg, I::GridTargetSeg, target},   {DP::Grid::EQTarget, I::GridEQTarget, target},
                 {DP::Grid::EQpostTarget, I::GridEQpostTarget, post}, {DP::Grid::SmoothMagn, I::GridSmoothMagn, smooth},
                 {DP::Grid::SmoothPhase, I::GridSmoothPhase, smooth}, {DP::Grid::AEQMagn, I::GridAEQMagn, magn},
                 {DP::Grid::AEQPhase, I::GridAEQPhase, phase},      {DP::Grid::IIRAeq, I::GridIIRAeq, iir}};
    // A grid is stored under its own enum value and not under its place in this table, so the
    // table's order is free.
    for (const auto& g : grids) {
        auto* grid = new GridTab(g.parent);
        grids_[size_t(g.grid)] = grid;
        window.PlaceItem(g.item, grid);
        // Copied by value for the handler: g refers to a local table that is gone when the
        // constructor returns, while the signal comes later.
        const DP::Grid which = g.grid;
        connect(grid, &GridTab::LostFocus, this, [which] {
            switch (which) {
            case DP::Grid::TargetSeg: TP::GridTargetSeg_LostFocus(); break;
            case DP::Grid::EQTarget: TP::PointLostFocus(false); break;
            case DP::Grid::EQpostTarget: TP::PointLostFocus(true); break;
            case DP::Grid::SmoothMagn: SP::SmoothLostFocus(false); break;
            case DP::Grid::SmoothPhase: SP::SmoothLostFocus(true); break;
            case DP::Grid::AEQMagn: CB::BandLostFocus(false); break;
            case DP::Grid::AEQPhase: CB::BandLostFocus(true); break;
            // Of the eight grids this leaves IIRAeq, which needs nothing done when it loses the
            // focus.
            default: break;
            }
        });
    }
    for (int k = 0; k < 3; ++k) {
        // the build's family of design plots (the control program's verification variant)
        auto* plot = new UCPlotCalcolate(&window, WizBuild::Current.designPlots ? WizBuild::Current.designPlots()
                                                                                 : DesignPlot::Rules());
        // The place in plots_ is the number PlotLogic is asked for, and the same k is added to the
        // first design plot's window item below.
        plots_[size_t(k)] = plot;
        window.PlaceItem(FirstPlot(PlotFamily::Design) + k, plot);
    }

    // AEQ mode and loudspeaker geometry (INFO page)
    if (auto* mode = qobject_cast<ComboFieldBase*>(window.SetupWidget(C::UCComboAEQMode)))
        connect(mode, &ComboFieldBase::Click, this, [this, mode] {
            // Filled again at each opening, because the check marks depend on the mode in use at
            // that moment.
            SP::FillModeMenu();
            // The point (0, height) is the combo's lower left corner, so the menu opens right
            // under it. A negative result means no entry was chosen.
            const int index = window_.PopupMenu(FrmWizTunora::Menu::GenericMenu, mode->mapToGlobal(QPoint(0, mode->height())));
            if (index >= 0)
                SP::GenericMenuItem_Click(index);
        });
    // Relies on LabelGeo0 and the two targets after it being consecutive enum values; eventFilter
    // and Refresh count through them in the same way.
    for (int g = 0; g < 3; ++g)
        if (QWidget* label = window.CaptionWidget(CaptionTarget(int(CaptionTarget::LabelGeo0) + g))) {
            // These labels are made by the window, so their clicks are caught by a filter and not
            // by a signal as with the ClickLabels below.
            label->installEventFilter(this);
            label->setCursor(Qt::PointingHandCursor);
        }

    // The captions take their texts when the window applies its texts at its load (the language
    // file is read after the window is built).

    // smoothing
    Caption(smooth, T::Label1, 120, L::SmoothCaptionTop, 3000);
    // The top of 0 is a placeholder. The caption stands below the magnitude grid, whose height
    // varies, and Refresh moves it to smoothPhaseCaptionTop; eqCaption_ below is handled alike.
    smoothPhaseCaption_ = Caption(smooth, T::Label3, 120, 0, 3000);

    // target and post-EQ points
    Caption(target, T::Label6_1, 120, L::LevelTop, 1400);
    // The last argument is a function and not a text, so the box reads the value in use at the
    // moment it has to be shown.
    NumberBox(target, QStringLiteral("TextTargetLevel"), 1560, L::LevelTop, NumberKeys::SignedDecimal,
              TP::TextTargetLevel_Enter, [] { return TP::PanelFace.textTargetLevel; });
    segCaption_ = Caption(target, T::Label6_12, 120, L::SegCaptionTop, 3000);
    eqCaption_ = Caption(target, T::Label6_13, 120, 0, 3000);
    postCaption_ = Caption(post, T::Label6_18, 120, L::FileListTop + L::ButtonHeight + 60, 3000);
    if (auto* spinner = qobject_cast<UCUpDown*>(window.SetupWidget(C::UCUpDownTargetLevel)))
        connect(spinner, &UCUpDown::UpDownClick, this, [](int16_t, int16_t v) { TP::UCUpDownTargetLevel_UpDownClick(v); });
    // Runs once for the target curve and once for the post-EQ curve; isPost picks the widget, the
    // menu and the index given to SaveCurve (0 or 1).
    for (bool isPost : {false, true}) {
        if (auto* combo = qobject_cast<ComboFieldBase*>(window.SetupWidget(isPost ? C::UCLabelFileListPPeq : C::UCLabelFileList)))
            connect(combo, &ComboFieldBase::Click, this, [this, combo, isPost] {
                TP::FillFileMenu(isPost);
                // The returned index is not used, unlike with the mode menu above; the page is
                // simply shown again once the call returns.
                window_.PopupMenu(isPost ? FrmWizTunora::Menu::FileListMenuPost : FrmWizTunora::Menu::FileListMenu,
                                  combo->mapToGlobal(QPoint(0, combo->height())));
                Refresh();
            });
        if (auto* save = qobject_cast<UCButton*>(window.SetupWidget(isPost ? C::UCLabelSavePost : C::UCLabelSaveTarget)))
            connect(save, &UCButton::Click, this, [isPost] { TP::SaveCurve(isPost ? 1 : 0); });
    }

    // correction type, boost and switches
    const char* typeNames[] = {"FIR", "IIR", "FIR+IIR"};
    // k is the number LabelSelCorr_Click receives and Refresh compares with selectedType, so the
    // order of the names is fixed: 0 FIR, 1 IIR, 2 FIR+IIR.
    for (int k = 0; k < 3; ++k) {
        auto* label = new ClickLabel(correction);
        label->setText(QString::fromLatin1(typeNames[k]));
        label->setAlignment(Qt::AlignCenter);
        // The labels start at 120, 1305 and 2490 twips; a step of 1185 with a width of 1095 leaves
        // gaps of 90.
        label->setGeometry(Twips::Rect(120 + k * 1185, L::TypeTop, 1095, 285));
        label->setCursor(Qt::PointingHandCursor);
        types_[size_t(k)] = label;
        connect(label, &ClickLabel::clicked, this, [k] { CO::LabelSelCorr_Click(k); });
    }
    Caption(correction, T::Label6_6, 120, L::BoostTop, 1400);
    NumberBox(correction, QStringLiteral("TextBoost"), 1560, L::BoostTop, NumberKeys::Digits, CO::TextBoost_Enter,
              [] { return CO::PanelFace.textBoost; });
    if (auto* spinner = qobject_cast<UCUpDown*>(window.SetupWidget(C::UCUpDownBoost))) {
        Move(spinner, 2520, L::BoostTop);
        connect(spinner, &UCUpDown::UpDownClick, this, [](int16_t, int16_t v) { CO::UCUpDownBoost_UpDownClick(v); });
    }
    // The magnitude label reaches under the phase label. Qt puts the child created later on top,
    // so the phase switch must be created second to get the clicks from 1800 twips on.
    Option(correction, CO::MagnCorr, T::LabelOptionCorr0, 120, L::SwitchTop, [] { CO::ToggleCorrection(0); });
    Option(correction, CO::PhaseCorr, T::LabelOptionCorr1, 1800, L::SwitchTop, [] { CO::ToggleCorrection(1); });

    // the band frames: show and range buttons, range boxes, grid
    for (int kind = 0; kind < 2; ++kind) {
        QWidget* frame = kind == 0 ? magn : phase;
        if (auto* show = qobject_cast<UCButton*>(window.SetupWidget(kind == 0 ? C::UCLabelShow0 : C::UCLabelShow1)))
            connect(show, &UCButton::Click, this, [kind] { CB::UCLabelShow_Click(kind); });
        if (auto* autoRange = qobject_cast<UCButton*>(window.SetupWidget(kind == 0 ? C::UCLabelAutoFreq0 : C::UCLabelAutoFreq1)))
            connect(autoRange, &UCButton::Click, this, [kind] { CB::UCLabelAutoFreq_Click(kind); });
        // each box under its caption: the captions name their unit
        Caption(frame, kind == 0 ? T::Label6_4 : T::Label6_11, 120, L::RangeTop, 1740);
        Caption(frame, kind == 0 ? T::Label6_5 : T::Label6_10, 1920, L::RangeTop, 1740);
        for (int end = 0; end < 2; ++end) {
            // Numbers the four range boxes: 0 and 1 are the ends of the magnitude range, 2 and 3
            // those of the phase range. The upper phase end, for example, is 1 * 2 + 1 = 3, named
            // "TextFreqMinMax(3)".
            const int box = kind * 2 + end;
            // box is captured by value, as both functions are called long after the loop has
            // ended.
            NumberBox(frame, QStringLiteral("TextFreqMinMax(%1)").arg(box), end == 0 ? 120 : 1920, L::RangeBoxTop,
                      NumberKeys::Digits, [box](const QString& t) { CB::TextFreqMinMax_Enter(box, t); },
                      [box] { return CB::TextFreqMinMax[size_t(box)]; });
        }
    }

    // FIR options
    frameFir_ = new QWidget(correction);
    frameFir_->setObjectName(QStringLiteral("FrameFir"));
    // Just the size of the rectangle is used; the place comes from firTop in Refresh.
    frameFir_->resize(Twips::Rect(0, 0, L::ColumnWidth - 60, L::FirFrameHeight).size());
    Caption(frameFir_, T::Label6_0, 120, 60, 1400);
    NumberBox(frameFir_, QStringLiteral("TextTaps"), 1560, 60, NumberKeys::Digits, CO::TextTaps_Enter,
              [] { return CO::PanelFace.textTaps; });
    Caption(frameFir_, T::Label6_2, 120, 420, 1400);
    NumberBox(frameFir_, QStringLiteral("TextLatency"), 1560, 420, NumberKeys::Decimal, CO::TextLatency_Enter,
              [] { return CO::PanelFace.textLatency; });
    Option(frameFir_, CO::AutoLatency, T::Label6_3, 120, 780, CO::LabelAutoLatency_Click);
    Option(frameFir_, CO::MinPhase, T::LabelCheckMinPhase, 120, 1140, CO::ToggleMinimumPhase);
    Option(frameFir_, CO::LinearPhase, T::LabelCheckLinearPhase, 120, 1440, CO::ToggleLinearPhase);
    Option(frameFir_, CO::MinLatency, T::LabelCheckMinLatency, 120, 1740, CO::ToggleMinimizeLatency);
    Option(frameFir_, CO::MinError, T::LabelCheckMinError, 120, 2040, CO::ToggleMinimizeError);

    // IIR options
    Caption(iir, T::Label6_8, 120, 120, 1400);
    NumberBox(iir, QStringLiteral("TextnFilterIIR"), 1560, 120, NumberKeys::Digits, CO::TextnFilterIIR_Enter,
              [] { return CO::PanelFace.textIirCount; });
    if (auto* spinner = qobject_cast<UCUpDown*>(window.SetupWidget(C::UCUpDownnFilterIIR)))
        connect(spinner, &UCUpDown::UpDownClick, this, [](int16_t, int16_t v) { CO::UCUpDownnFilterIIR_UpDownClick(v); });
    // Unlike the other switches this one can be hidden altogether; Refresh does so by
    // iirResetShown.
    Option(iir, CO::IirReset, T::LabelOptionIIR, 120, 480, CO::ImgOptionIIR_Click);
}

FrmDesignPage::~FrmDesignPage() = default;

// A grid that has not been made yet is passed over silently. The row goes to the grid unchecked.
void FrmDesignPage::FocusGridRow(DesignPage::Grid grid, int16_t row)
{
    if (GridTab* widget = grids_[size_t(grid)])
        widget->SettaFocus(row);
}

// The model stays the property of the grid widget, so the pointer is good while that widget lives.
// Null means the grid has not been made, as in the first part of the constructor.
GridTabModel* FrmDesignPage::GridModel(DesignPage::Grid grid)
{
    GridTab* widget = grids_[size_t(grid)];
    return widget ? &widget->EditableModel() : nullptr;
}

// Gives null for a k outside 0 to 2 as well as for a plot not made yet, so callers have one case
// to test.
CalcPlotControl* FrmDesignPage::PlotLogic(int k)
{
    UCPlotCalcolate* plot = k >= 0 && k < 3 ? plots_[size_t(k)] : nullptr;
    return plot ? &plot->Logic() : nullptr;
}

// Leaves the label empty and registers it under its target, through which the window later
// supplies the text.
QLabel* FrmDesignPage::Caption(QWidget* parent, CaptionTarget target, double left, double top, double width)
{
    auto* label = new QLabel(parent);
    // Keeps the language file's texts literal; otherwise Qt could take a text containing tags for
    // rich text.
    label->setTextFormat(Qt::PlainText);
    window_.RegisterCaption(target, label);
    label->setGeometry(Twips::Rect(left, top, width, L::CaptionHeight));
    label->setStyleSheet(QStringLiteral("color: %1;").arg(Css(CaptionColor)));
    return label;
}

// Makes the box and records it with its key rules and its two functions. All later handling goes
// through that record: eventFilter finds it by the widget pointer, Refresh runs through the whole
// list and Box searches it by name.
QLineEdit* FrmDesignPage::NumberBox(QWidget* parent, const QString& name, double left, double top,
                                    NumberKeys::Options keys, std::function<void(const QString&)> enter,
                                    std::function<QString()> shown)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setGeometry(Twips::Rect(left, top, 900, 285));
    box->setAlignment(Qt::AlignRight);
    box->setStyleSheet(QStringLiteral("QLineEdit { background: %1; color: %2; border: 1px solid %3; }")
                           .arg(Css(BoxBack), Css(CaptionColor), Css(0x505050)));
    box->installEventFilter(this);
    // The list grows while the constructor runs and not afterwards, so eventFilter can hold a
    // reference to an entry while its enter function works.
    numberBoxes_.push_back({box, keys, std::move(enter), std::move(shown)});
    return box;
}

// The click function is connected directly, and the label is kept under its option number, which
// is also its index in CorrectionOptions::PanelFace.options.
QLabel* FrmDesignPage::Option(QWidget* parent, DesignPage::CorrectionOptions::Option option, CaptionTarget target,
                              double left, double top, std::function<void()> click)
{
    auto* label = new ClickLabel(parent);
    label->setObjectName(QStringLiteral("Option%1").arg(int(option)));
    label->setTextFormat(Qt::PlainText);
    window_.RegisterCaption(target, label);
    // The phase switch stands beside the magnitude one: it ends before the frame's edge.
    const double width = option == DesignPage::CorrectionOptions::PhaseCorr ? 1620 : 3300;
    // Both widths lead to the same right edge: 120 + 3300 and 1800 + 1620 are both 3420 twips.
    label->setGeometry(Twips::Rect(left, top, width, 285));
    label->setCursor(Qt::PointingHandCursor);
    options_[size_t(option)] = label;
    connect(label, &ClickLabel::clicked, this, [click] { click(); });
    return label;
}

// The check box is drawn as a character in front of the label's own text: a filled square when
// checked, an empty one otherwise.
void FrmDesignPage::ShowOption(QLabel* label, const DesignPage::CorrectionOptions::OptionFace& face)
{
    if (!label)
        return;
    const QString mark = face.checked ? QStringLiteral("\u25A0 ") : QStringLiteral("\u25A1 ");
    QString text = label->text();
    // The text may still carry the mark of the last call or be fresh from the window's texts
    // without one. Mark and blank are two characters, so mid(2) leaves the bare caption; without
    // this step a new mark would be added at each Refresh.
    if (text.startsWith(QChar(0x25A0)) || text.startsWith(QChar(0x25A1)))
        text = text.mid(2);
    label->setText(mark + text);
    // A disabled widget gets no mouse clicks from Qt, so this also stops the switch from being
    // toggled.
    label->setEnabled(face.enabled);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(Css(face.color)));
}

// Returning true ends the event here, false lets the watched control have it as well. Only number
// box keys that the filter has dealt with are held back; loss of focus and clicks are merely
// observed.
bool FrmDesignPage::eventFilter(QObject* watched, QEvent* event)
{
    // Every key goes through the box's key filter; only Enter hands the text on.
    if (event->type() == QEvent::KeyPress)
        for (const NumberBoxShown& b : numberBoxes_) {
            if (watched != b.box)
                continue;
            QString text;
            switch (ControlLook::FilterBoxKey(b.box, static_cast<QKeyEvent*>(event), b.keys, text)) {
            case ControlLook::BoxKey::BoxOwn:
                // The key is one the line edit handles itself, so it must be let through.
                return false;
            case ControlLook::BoxKey::Handled:
                return true;
            case ControlLook::BoxKey::Enter:
                // FilterBoxKey has put the box's text into text by now. Showing the accepted value
                // is not done here but left to the Refresh that follows a change.
                b.enter(text);
                return true;
            }
        }
    // A value typed without Enter is not taken: once the keyboard goes elsewhere in the window
    // the box shows the value in use again, as the plots' range boxes do (a dialog or another
    // window taking the keyboard leaves the typing as it was).
    if (event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            for (const NumberBoxShown& b : numberBoxes_)
                if (watched == b.box)
                    b.box->setText(b.shown());
    }
    // Any mouse button counts. The index passed on is the label's distance from LabelGeo0, 0 to 2.
    if (event->type() == QEvent::MouseButtonPress)
        for (int g = 0; g < 3; ++g)
            if (watched == window_.CaptionWidget(CaptionTarget(int(CaptionTarget::LabelGeo0) + g)))
                SP::ShowGeometryImages(g);
    return QObject::eventFilter(watched, event);
}

// Matches the full object name, for example "TextFreqMinMax(0)", and gives null when no box bears
// it.
QLineEdit* FrmDesignPage::Box(const QString& name) const
{
    for (const NumberBoxShown& b : numberBoxes_)
        if (b.box->objectName() == name)
            return b.box;
    return nullptr;
}

// Called through ShowFace whenever a panel reports a change. It changes nothing in the modules'
// faces, so it can be repeated freely.
void FrmDesignPage::Refresh()
{
    const TP::Face& target = TP::PanelFace;
    const SP::Face& smoothing = SP::PanelFace;
    const CO::Face& correction = CO::PanelFace;
    const CB::Face& bands = CB::PanelFace;
    for (GridTab* grid : grids_)
        grid->ShowModel();
    if (auto* mode = qobject_cast<ComboFieldBase*>(window_.SetupWidget(C::UCComboAEQMode)))
        mode->cCaption(smoothing.modeCaption);
    for (CaptionTarget t : {CaptionTarget::LabelPage0_1, CaptionTarget::Label2_1, CaptionTarget::Label2_2})
        if (QWidget* label = window_.CaptionWidget(t))
            label->setVisible(smoothing.geometryShown);
    for (int g = 0; g < 3; ++g)
        if (QWidget* label = window_.CaptionWidget(CaptionTarget(int(CaptionTarget::LabelGeo0) + g))) {
            label->setVisible(smoothing.geometryShown);
            label->setStyleSheet(QStringLiteral("color: %1;").arg(Css(smoothing.geometryColors[size_t(g)])));
        }
    if (auto* combo = qobject_cast<ComboFieldBase*>(window_.SetupWidget(C::UCLabelFileList)))
        combo->cCaption(target.fileCaption);
    if (auto* combo = qobject_cast<ComboFieldBase*>(window_.SetupWidget(C::UCLabelFileListPPeq)))
        combo->cCaption(target.postFileCaption);
    // Setting the text from code does not pass through the key filter, so no enter function is
    // called. Digits typed but not yet entered are replaced here too.
    for (const NumberBoxShown& b : numberBoxes_)
        b.box->setText(b.shown());
    // The spinners are given the value in use, so that their next step starts from it and not from
    // where the last click left them.
    if (auto* spinner = qobject_cast<UCUpDown*>(window_.SetupWidget(C::UCUpDownTargetLevel)))
        spinner->SetValues(int16_t(target.levelSpinner));
    if (auto* spinner = qobject_cast<UCUpDown*>(window_.SetupWidget(C::UCUpDownBoost)))
        spinner->SetValues(int16_t(correction.boostSpinner));
    if (auto* spinner = qobject_cast<UCUpDown*>(window_.SetupWidget(C::UCUpDownnFilterIIR)))
        spinner->SetValues(int16_t(correction.iirSpinner));
    for (int k = 0; k < 2; ++k) {
        if (auto* show = qobject_cast<UCButton*>(window_.SetupWidget(k == 0 ? C::UCLabelShow0 : C::UCLabelShow1)))
            show->eStatus(bands.showPressed[size_t(k)] ? 1 : 0, Lang("StrMainBtn_5"));
        if (auto* autoRange = qobject_cast<UCButton*>(window_.SetupWidget(k == 0 ? C::UCLabelAutoFreq0 : C::UCLabelAutoFreq1)))
            autoRange->eStatus(bands.autoRangePressed[size_t(k)] ? 1 : 0, Lang("StrENABLE"));
    }
    for (int k = 0; k < 3; ++k) {
        // Exactly the label whose number equals selectedType is lit; a selectedType outside 0 to 2
        // leaves all three dark.
        const bool on = k == correction.selectedType;
        types_[size_t(k)]->setStyleSheet(QStringLiteral("color: %1; background: %2; border: 1px solid %3;")
                                             .arg(Css(on ? 0x000000 : CaptionColor), Css(on ? DP::ColorOn : 0x646464),
                                                  Css(on ? DP::ColorOn : 0x836352)));
    }
    for (int o = 0; o < CO::OptionCount; ++o)
        ShowOption(options_[size_t(o)], correction.options[size_t(o)]);
    options_[CO::IirReset]->setVisible(correction.iirResetShown);

    // the places the layout found for the controls that are no window items
    const WizGeometry& g = Geometry();
    Move(segCaption_, 120, L::SegCaptionTop);
    // This caption follows its grid: it ends 40 twips above the grid's top, wherever the layout
    // has put that.
    Move(eqCaption_, 120, g[I::GridEQTarget].top - L::CaptionHeight - 40);
    Move(smoothPhaseCaption_, 120, smoothing.smoothPhaseCaptionTop);
    Move(window_.SetupWidget(C::UCLabelSaveTarget), 120, target.saveTargetTop);
    Move(window_.SetupWidget(C::UCLabelSavePost), 120, target.savePostTop);
    frameFir_->setVisible(correction.frameFir);
    // Moved even while hidden, so the frame is in place when it is shown again.
    Move(frameFir_, 30, correction.firTop);
    window_.ApplyGeometry();
}
