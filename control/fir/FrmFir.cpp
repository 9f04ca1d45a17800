/*
 * Builds and runs the modal FIR dialog of one channel: a response graph with axis labels, view and
 * phase options, Store, and either Load for an input or a crossover design panel for an output.
 * The values shown live in the FirWindowState of the dialog's side, not in the controls. A user
 * action changes that state, directly or through a FirWindow function, and ShowState copies it
 * back into the controls and, if asked, refreshes the graph, whose GridChanged signal places the
 * labels. The controls must be built and the channel opened before the first ShowState.
 */
#include "control/fir/FrmFir.h"

#include "control/app/MainWindowView.h"
#include "control/device/ModCommon.h"
#include "control/fir/FirGraph.h"
#include "control/fir/FrmWarningExt.h"
#include "control/fir/UCFirGraph.h"
#include "platform/widgets/ControlLook.h"
#include "platform/widgets/Twips.h"
#include "platform/widgets/UCButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QSignalBlocker>

using namespace FirWindow;

namespace {

constexpr uint32_t Background = 0x141414;
constexpr uint32_t Grey = 0xC0C0C0;
constexpr uint32_t Chosen = 0x0080FF;   // RGB(255, 128, 0)

// Places of the graph frame, in twips.
constexpr double SurfaceLeft = 360, SurfaceTop = 240;
constexpr double FreqLabelTop = 6120;
// The graph frame stands this far in from the window's left edge, so that the left level labels
// ("+100", "-50K") have room before the surface.
constexpr int FrameX = 12;
constexpr int WindowWidth = 932;
constexpr int ControlsTop = 440;        // pixels: the rows under the graph

// Style sheets want red first, while the constants above hold it in the lowest byte, so 0x0080FF
// comes out as "#ff8000".
QString Colour(uint32_t bgr) { return Twips::Bgr(bgr).name(); }

QLabel* Caption(QWidget* parent, const QString& text, QRect at, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setAlignment(align);
    label->setGeometry(at);
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(Colour(Grey)));
    return label;
}

QComboBox* List(QWidget* parent, const QStringList& entries, QRect at)
{
    auto* combo = new QComboBox(parent);
    combo->addItems(entries);
    combo->setGeometry(at);
    return combo;
}

// Replaces the widget's own style sheet, not the dialog's, so a radio button or check box
// recoloured here still takes its indicator look from the dialog's rules.
void SetColour(QWidget* widget, uint32_t bgr)
{
    widget->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(Colour(bgr)));
}

UCButton* Button(QWidget* parent, const QString& caption, const QString& tip, QRect at)
{
    auto* button = new UCButton(parent);
    // The size goes in here as twips, height before width, while move below sets the position in
    // pixels.
    button->Initialize(caption, 8, tip, 0, Background, 0x000000, true, Twips::FromPixels(at.height()), Twips::FromPixels(at.width()));
    button->move(at.topLeft());
    return button;
}

} // namespace

// Channels from 8 up are outputs: 7 gives the input window, 8 the output one. registration_ is
// handed this while the control pointers are still null; ShowProgress, for one, needs the bar that
// BuildButtons makes.
FrmFir::FrmFir(int16_t device, int16_t channel, QWidget* parent)
    : QDialog(parent),
      side_(channel >= 8 ? Side::Output : Side::Input),
      registration_(WindowOf(channel >= 8 ? Side::Output : Side::Input), this)
{
    setModal(true);
    setObjectName(side_ == Side::Output ? QStringLiteral("FormExternalFIRPhaseOut") : QStringLiteral("FormExternalFIRPhase"));
    // The object name must be set before this, as it goes into the selector that limits the
    // background to the dialog itself.
    setStyleSheet(QStringLiteral("#%1 { background: %2; } QComboBox, QLineEdit { background: #000000; color: %3; }"
                                 " QRadioButton, QCheckBox { background: transparent; }"
                                 " QRadioButton::indicator, QCheckBox::indicator { width: 10px; height: 10px;"
                                 " border: 1px solid %3; background: #000000; }"
                                 " QRadioButton::indicator { border-radius: 6px; }"
                                 " QRadioButton::indicator:checked, QCheckBox::indicator:checked { background: %4; border-color: %4; }")
                      .arg(objectName(), Colour(Background), Colour(Grey), Colour(Chosen)));
    // Must come before BuildButtons, which places the progress bar from height(): 580 - 26 = 554
    // for an input, 600 - 26 = 574 for an output.
    setFixedSize(WindowWidth, side_ == Side::Output ? 600 : 580);

    BuildGraphFrame();
    BuildViewChoice();
    BuildPhaseFrames();
    BuildButtons();
    if (side_ == Side::Output)
        BuildDesignPanel();

    FirWindow::Open(side_, device, channel);
    connect(&timer1_, &QTimer::timeout, this, [this] { Timer1_Timer(); });
    timer1_.start(1000);
    ShowState(true);
}

// The dialog lives on the stack: exec runs a nested event loop until it closes, and the controls
// and timer go with it on return.
void FrmFir::ShowModal(int16_t device, int16_t channel, QWidget* parent)
{
    FrmFir window(device, channel, parent);
    window.exec();
}

// ---- Building ----------------------------------------------------------------------------

void FrmFir::BuildGraphFrame()
{
    graph_ = new UCFirGraph(side_, this);
    graph_->setObjectName(QStringLiteral("Picture1"));
    graph_->setGeometry(Twips::Rect(SurfaceLeft, SurfaceTop, FirGraph::LaidOutWidth, FirGraph::LaidOutHeight).translated(FrameX, 0));
    connect(graph_, &UCFirGraph::GridChanged, this, [this] { PlaceAxisLabels(); });
    QFont small = ControlLook::SansFont(7.5);
    for (int j = 0; j < 7; ++j) {
        // Entries 0 to 6 are the left labels and 7 to 13 the right ones, so j and j + 7 belong to
        // the same grid line. The height set here is provisional, as PlaceAxisLabels moves them.
        // The left ones are right-aligned and end 3 pixels before the surface.
        levelLabels_[size_t(j)] = Caption(this, {}, QRect(0, 0, FrameX + Twips::ToPixels(SurfaceLeft) - 3, 13),
                                         Qt::AlignRight | Qt::AlignVCenter);
        levelLabels_[size_t(j + 7)] = Caption(this, {}, QRect(graph_->geometry().right() + 3, 0, 40, 13));
        levelLabels_[size_t(j)]->setFont(small);
        levelLabels_[size_t(j + 7)]->setFont(small);
    }
    for (int j = 0; j < 5; ++j) {
        freqLabels_[size_t(j)] = Caption(this, QString::fromLatin1(FirGraph::FrequencyTexts[size_t(j)]), QRect(0, 0, 44, 13));
        freqLabels_[size_t(j)]->setFont(small);
    }
}

void FrmFir::BuildViewChoice()
{
    // The radio buttons exclude one another because they share this parent, and ShowState hides
    // the whole choice through it.
    frameModeView_ = new QWidget(this);
    frameModeView_->setGeometry(24, ControlsTop, 180, 84);
    const char* captions[3] = {"Mag", "Phase", "Group Delay"};
    const char* units[3] = {"dB/Hz", "Deg/Hz", "ms/Hz"};
    // i is both the array index and the GraphView value, so the order of the captions must match
    // the views the state knows.
    for (int i = 0; i < 3; ++i) {
        auto* option = new QRadioButton(QString::fromLatin1(captions[i]), frameModeView_);
        option->setGeometry(0, 4 + 26 * i, 110, 22);
        connect(option, &QRadioButton::clicked, this, [this, i] { OptionGraph_Click(i); });
        optionGraph_[size_t(i)] = option;
        labelUnit_[size_t(i)] = Caption(frameModeView_, QString::fromLatin1(units[i]), QRect(112, 4 + 26 * i, 64, 22));
    }
}

void FrmFir::BuildPhaseFrames()
{
    // Each option has a frame of its own so that ShowState can hide caption and control together.
    // Rows are 32 pixels apart: the fourth starts at 440 + 96 = 536 and ends at 564, inside the
    // input window's 580.
    auto frame = [this](int row) {
        auto* f = new QWidget(this);
        f->setGeometry(220, ControlsTop + 32 * row, 190, 28);
        return f;
    };
    frameScaleX_ = frame(0);
    Caption(frameScaleX_, QStringLiteral("Scale X"), QRect(0, 0, 60, 26));
    comboScaleX_ = List(frameScaleX_, {QStringLiteral("Linear"), QStringLiteral("Logarthm")}, QRect(62, 1, 124, 24));
    // activated comes from the user's choice, not from setCurrentIndex, so ShowState can't set off
    // this handler. The entry's index is stored as the mode, which fixes the order of the entries.
    connect(comboScaleX_, &QComboBox::activated, this, [this](int i) { ComboScaleX_Click(i); });

    frameModePhase_ = frame(1);
    Caption(frameModePhase_, QStringLiteral("Phase"), QRect(0, 0, 60, 26));
    comboModePhase_ = List(frameModePhase_, {QStringLiteral("Wrapped"), QStringLiteral("Unwrapped")}, QRect(62, 1, 124, 24));
    connect(comboModePhase_, &QComboBox::activated, this, [this](int i) { ComboModePhase_Click(i); });

    frameZoomY_ = frame(2);
    Caption(frameZoomY_, QStringLiteral("Scale Y"), QRect(0, 0, 60, 26));
    comboZoomY_ = List(frameZoomY_, {QStringLiteral("-500 to 100"), QStringLiteral("-5K  to  1K"), QStringLiteral("-50k  to 10K")},
                       QRect(62, 1, 124, 24));
    connect(comboZoomY_, &QComboBox::activated, this, [this](int i) { ComboZoomY_Click(i); });

    frameModeLatency_ = frame(3);
    checkModeLatency_ = new QCheckBox(QStringLiteral("Remove FIR Latency"), frameModeLatency_);
    checkModeLatency_->setGeometry(0, 2, 186, 24);
    SetColour(checkModeLatency_, Grey);
    connect(checkModeLatency_, &QCheckBox::clicked, this, [this](bool on) { CheckModeLatency_Click(on); });
}

void FrmFir::BuildButtons()
{
    if (side_ == Side::Input) {
        loadButton_ = Button(this, QStringLiteral("Load"), QStringLiteral("Load FIR from PC"), QRect(430, ControlsTop + 2, 90, 24));
        loadButton_->setObjectName(QStringLiteral("ImageBtn"));
        connect(loadButton_, &UCButton::Click, this, [this] { ImageBtn_Click(); });
    }
    storeButton_ = Button(this, QStringLiteral("Store"), QStringLiteral("Update FIR to Device"),
                          QRect(WindowWidth - 24 - 90, ControlsTop + 2, 90, 24));
    storeButton_->setObjectName(QStringLiteral("ImageBtnStore"));
    connect(storeButton_, &UCButton::Click, this, [this] { ImageBtnStore_Click(); });
    progress_ = new QProgressBar(this);
    progress_->setGeometry(430, height() - 26, WindowWidth - 430 - 24, 14);
    progress_->setTextVisible(false);
    progress_->hide();
}

void FrmFir::BuildDesignPanel()
{
    const char* tips[4] = {"Low Pass", "High Pass", "Band Pass", "Import FIR"};
    for (int k = 0; k < 4; ++k) {
        // The button array is dense but the type codes are not: the fourth button stands for type
        // 4. Type 3 has no button, and with it ShowState lights none of the four.
        const int index = k == 3 ? 4 : k;
        typeButtons_[size_t(k)] = Button(this, QString::fromLatin1(tips[k]), QString::fromLatin1(tips[k]),
                                         QRect(430 + 88 * k, ControlsTop + 2, 84, 24));
        typeButtons_[size_t(k)]->setObjectName(QStringLiteral("ImgFirType%1").arg(index));
        connect(typeButtons_[size_t(k)], &UCButton::Click, this, [this, index] { ImgFirType_Click(index); });
    }
    const char* fieldCaptions[2] = {"L-Freq [Hz]", "H-Freq [Hz]"};
    for (int k = 0; k < 2; ++k) {
        freqCaptions_[size_t(k)] = Caption(this, QString::fromLatin1(fieldCaptions[k]), QRect(430 + 176 * k, ControlsTop + 36, 80, 24));
        auto* field = new QLineEdit(this);
        field->setGeometry(512 + 176 * k, ControlsTop + 36, 84, 24);
        field->setObjectName(QStringLiteral("TextHpLpFir%1").arg(k));
        field->installEventFilter(this);
        // Keeps the state level with each edit. textEdited fires for user edits only, so the
        // setText in ShowState doesn't come back here.
        connect(field, &QLineEdit::textEdited, this, [this, k](const QString& text) { State().design.FreqText[size_t(k)] = text; });
        freqFields_[size_t(k)] = field;
    }

    // List positions, not values, go to FirWindow. Taps run from 256 to 256 + 32 * 8 = 512 and
    // attenuations from 21 to 120 dB, so attenuation index 19 means 40 dB; inserting an entry
    // would shift the meaning of those after it.
    QStringList taps, windows, attenuations;
    for (int k = 0; k <= 8; ++k)
        taps << QString::number(256 + 32 * k);
    windows << "Rect" << "Kaiser" << "Sinc" << "Hanning" << "Hamming" << "Blackman" << "Blackman-Harris" << "Blackman-Nuttal"
            << "Nuttal" << "Kaiser-Bessel" << "Sine";
    for (int k = 0; k < 100; ++k)
        attenuations << QString::number(21 + k);
    // One row: each caption as wide as its text, its list right after it.
    const int row = ControlsTop + 70;
    int x = 430;
    // Advances x with each call, so the calls must run from left to right. With a text hint of 56
    // pixels the first label is 60 wide, its list starts at 490 and, being 64 wide, leaves the
    // next caption at 490 + 64 + 10 = 564.
    auto place = [&](const QString& caption, const QStringList& entries, int listWidth, QLabel*& label) {
        label = Caption(this, caption, QRect(x, row, 0, 24));
        label->setFixedWidth(label->sizeHint().width() + 4);
        x += label->width();
        QComboBox* combo = List(this, entries, QRect(x, row, listWidth, 24));
        x += listWidth + 10;
        return combo;
    };
    comboNtaps_ = place(QStringLiteral("Num. Taps"), taps, 64, listCaptions_[0]);
    comboWinType_ = place(QStringLiteral("Window Type"), windows, 128, listCaptions_[1]);
    comboAtt_ = place(QStringLiteral("Att. [dB]"), attenuations, 58, listCaptions_[2]);
    connect(comboNtaps_, &QComboBox::activated, this, [this](int i) { ComboNtaps_Click(i); });
    connect(comboWinType_, &QComboBox::activated, this, [this](int i) { ComboWinType_Click(i); });
    connect(comboAtt_, &QComboBox::activated, this, [this](int i) { ComboAtt_Click(i); });
}

// ---- Showing the state -------------------------------------------------------------------

void FrmFir::ShowState(bool redraw)
{
    FirWindowState& s = State();
    if (windowTitle() != s.Caption)
        setWindowTitle(s.Caption);
    for (int i = 0; i < 3; ++i) {
        // Qt ignores setChecked(false) on the checked button of an exclusive group; the old choice
        // goes out when the loop checks the new one.
        const QSignalBlocker block(optionGraph_[size_t(i)]);
        optionGraph_[size_t(i)]->setChecked(s.GraphView == i);
        const uint32_t colour = s.GraphView == i ? Chosen : Grey;
        SetColour(optionGraph_[size_t(i)], colour);
        SetColour(labelUnit_[size_t(i)], colour);
    }
    frameModeView_->setVisible(s.ViewChoiceShown);
    const bool phase = s.GraphView == Phase;
    frameScaleX_->setVisible(phase);
    frameModePhase_->setVisible(phase);
    frameModeLatency_->setVisible(phase);
    // The Y ranges apply to unwrapped phase alone. When this row is hidden, the latency row below
    // keeps its place.
    frameZoomY_->setVisible(phase && s.PhaseUnwrapped != 0);
    {
        const QSignalBlocker a(comboScaleX_), b(comboModePhase_), c(comboZoomY_), d(checkModeLatency_);
        comboScaleX_->setCurrentIndex(s.ScaleXMode);
        comboModePhase_->setCurrentIndex(s.PhaseUnwrapped);
        comboZoomY_->setCurrentIndex(s.ZoomYIndex);
        checkModeLatency_->setChecked(s.PhaseLatencyRemoved == 1);
    }
    storeButton_->setVisible(s.StoreShown);
    storeButton_->eStatus(s.StoreLit ? 1 : 0, QStringLiteral("Store"));

    if (side_ == Side::Output) {
        const DesignPanel& p = s.design;
        for (int k = 0; k < 4; ++k) {
            const int index = k == 3 ? 4 : k;
            typeButtons_[size_t(k)]->eStatus(p.FirType == index ? 1 : 0, typeButtons_[size_t(k)]->CaptionText());
        }
        for (int k = 0; k < 2; ++k) {
            freqFields_[size_t(k)]->setVisible(p.FreqShown[size_t(k)]);
            freqCaptions_[size_t(k)]->setVisible(p.FreqShown[size_t(k)]);
            // setText would move the cursor to the end and drop the selection, so a field that
            // already matches is left alone.
            if (freqFields_[size_t(k)]->text() != p.FreqText[size_t(k)])
                freqFields_[size_t(k)]->setText(p.FreqText[size_t(k)]);
        }
        for (QWidget* w : {static_cast<QWidget*>(comboNtaps_), static_cast<QWidget*>(comboWinType_), static_cast<QWidget*>(comboAtt_)})
            w->setVisible(p.ListsShown);
        for (QLabel* caption : listCaptions_)
            caption->setVisible(p.ListsShown);
        const QSignalBlocker a(comboNtaps_), b(comboWinType_), c(comboAtt_);
        comboNtaps_->setCurrentIndex(p.TapsIndex);
        comboWinType_->setCurrentIndex(p.WinTypeIndex);
        comboAtt_->setCurrentIndex(p.AttIndex);
        comboAtt_->setEnabled(p.AttEnabled);
    }
    if (redraw)
        graph_->Refresh();
}

void FrmFir::PlaceAxisLabels()
{
    // Label places are laid out in twips and scale with the surface's width in twips.
    const FirGraph::Grid grid = FirGraph::GridOf(State(), int(Twips::FromPixels(graph_->width())),
                                                 int(Twips::FromPixels(graph_->height())));
    // The level tops include SurfaceTop, and so does graph_->y(), so one SurfaceTop is taken off
    // below to avoid counting it twice.
    const int top = graph_->y();
    for (int j = 0; j < 7; ++j) {
        // A level label's top lies 80 twips above its grid line: the text stands on the line.
        const int y = top + Twips::ToPixels(grid.levelTops[size_t(j)]) - Twips::ToPixels(SurfaceTop);
        for (QLabel* label : {levelLabels_[size_t(j)], levelLabels_[size_t(j + 7)]}) {
            if (label->text() != grid.levelTexts[size_t(j)])
                label->setText(grid.levelTexts[size_t(j)]);
            label->move(label->x(), y);
        }
    }
    for (int j = 0; j < 5; ++j) {
        // The lefts lack the FrameX shift the graph was given, so it is added here. A label
        // starting at or past the window's edge is hidden: at 932 it goes, at 931 it stays.
        const int left = FrameX + Twips::ToPixels(grid.frequencyLefts[size_t(j)]);
        freqLabels_[size_t(j)]->move(left, Twips::ToPixels(FreqLabelTop));
        freqLabels_[size_t(j)]->setVisible(left < width());
    }
}

void FrmFir::Busy(const std::function<void()>& work)
{
    // The busy pointer is tied to this local object, so its scope ends with work() even when that
    // leaves by an exception.
    MainWindow::BusyPointer busy;
    work();
}

// ---- Handlers ------------------------------------------------------------------------------

void FrmFir::ImageBtn_Click()
{
    if (FirWindow::ImportFile(State()))
        ShowState(true);
}

void FrmFir::ImageBtnStore_Click()
{
    storeButton_->MousePointer(ControlLook::PointerBusy);
    const StoreResult result = FirWindow::Store(State());
    if (result == StoreResult::Stored)
        return;   // closed
    // Reached only when the window stays open: the button gets its own pointer back and the
    // controls follow the state, without a new graph.
    storeButton_->MousePointer(ControlLook::PointerOwn);
    ShowState(false);
}

// View options change only what is drawn, so the handler writes the state itself and the busy
// pointer covers the redraw. The four handlers below work alike.
void FrmFir::OptionGraph_Click(int index)
{
    State().GraphView = int16_t(index);
    Busy([this] { ShowState(true); });
}

void FrmFir::ComboModePhase_Click(int index)
{
    State().PhaseUnwrapped = int16_t(index);
    Busy([this] { ShowState(true); });
}

void FrmFir::CheckModeLatency_Click(bool checked)
{
    State().PhaseLatencyRemoved = checked ? 1 : 0;
    Busy([this] { ShowState(true); });
}

void FrmFir::ComboZoomY_Click(int index)
{
    State().ZoomYIndex = int16_t(index);
    Busy([this] { ShowState(true); });
}

void FrmFir::ComboScaleX_Click(int index)
{
    State().ScaleXMode = int16_t(index);
    Busy([this] { ShowState(true); });
}

// Design choices go through FirWindow, and the busy pointer covers that call rather than the
// redraw after it. The three list handlers below follow the same order.
void FrmFir::ImgFirType_Click(int index)
{
    Busy([&] { FirWindow::SelectType(State(), index); });
    ShowState(true);
}

void FrmFir::ComboNtaps_Click(int index)
{
    Busy([&] { FirWindow::ChooseTaps(State(), index); });
    ShowState(true);
}

void FrmFir::ComboWinType_Click(int index)
{
    Busy([&] { FirWindow::ChooseWindow(State(), index); });
    ShowState(true);
}

void FrmFir::ComboAtt_Click(int index)
{
    Busy([&] { FirWindow::ChooseAttenuation(State(), index); });
    ShowState(true);
}

// Runs each second, also while a nested dialog is open, as that has an event loop in the same
// thread. Only the Store button is set again, which spares a graph refresh on each tick.
void FrmFir::Timer1_Timer()
{
    FirWindow::TimerTick(State());
    storeButton_->eStatus(State().StoreLit ? 1 : 0, QStringLiteral("Store"));
}

bool FrmFir::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || side_ != Side::Output)
        return QDialog::eventFilter(watched, event);
    // k picks both the field and its FreqText entry; -1 leaves other widgets to the base class.
    const int k = watched == freqFields_[0] ? 0 : watched == freqFields_[1] ? 1 : -1;
    if (k < 0)
        return QDialog::eventFilter(watched, event);
    // Keys that type nothing (arrows, Delete, Home, Ctrl+A) are the field's own.
    const QChar typed = ControlLook::TypedKey(static_cast<QKeyEvent*>(event));
    if (typed.isNull())
        return QDialog::eventFilter(watched, event);
    int16_t ascii = int16_t(typed.unicode());
    QLineEdit* field = freqFields_[size_t(k)];
    QString text = field->text();
    const ControlLook::TypingSpan span = ControlLook::TypingSpanOf(field);
    // The filter sees the key before the field does, along with the text and the selection it
    // would replace. It reports Enter by returning 1 and refuses a key by setting ascii to 0; an
    // accepted key is then typed by the field itself.
    const bool enter = ModCommon::FilterKeyAscii(text, span.start, span.length, ascii, false, true) == 1;
    if (enter) {
        // The text goes into the state first because FrequencyEnter is given only the state and k.
        // ShowState then puts the outcome in the field, and returning true keeps Enter from the
        // dialog, which would otherwise look for a default button to press.
        State().design.FreqText[size_t(k)] = text;
        Busy([&] { FirWindow::FrequencyEnter(State(), k); });
        ShowState(true);
        return true;
    }
    return ascii == 0;   // a refused key goes no further
}

// ---- View and closing ------------------------------------------------------------------------

void FrmFir::ShowProgress(bool visible, int value, int maximum)
{
    // The maximum comes first because setValue ignores a value outside the current range. For the
    // same reason the value is capped, so 130 of 128 shows a full bar.
    progress_->setMaximum(maximum);
    progress_->setValue(std::min(value, maximum));
    progress_->setVisible(visible);
}

// Blocks until the question is closed. The answer isn't returned: the caller finds it in
// ModCommon::WarningAnswer.
void FrmFir::ShowXoverFirWarning()
{
    FrmWarningExt warning(this);
    warning.exec();
}

// Closes without asking: accept doesn't pass through QueryClose, and closing_ keeps a reject that
// follows from asking either. The timer is stopped first, so no tick reaches the closed window.
void FrmFir::CloseWindow()
{
    closing_ = true;
    timer1_.stop();
    accept();
}

// Escape and the window's close button both come here: a pending FIR asks first.
void FrmFir::reject()
{
    // When QueryClose refuses, the dialog and its timer carry on as before.
    if (!closing_ && !FirWindow::QueryClose(State()))
        return;
    closing_ = true;
    timer1_.stop();
    QDialog::reject();
}
