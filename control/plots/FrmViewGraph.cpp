/*
 * Builds every button once, eight inputs, eight outputs and an eight by eight grid of cascade
 * buttons, and hides those beyond the device's channel count. A click goes to ViewGraph, which
 * changes the choice; the window then reads the flags back from ResponseCurves::ViewAllChannelFlag
 * and ViewGraph::InputAdd, sets the button states from them and redraws the plot. The window keeps
 * no copy of the choice, so each change needs both the button update and Refresh. Channel numbers
 * 0 to 7 are inputs and 8 to 15 outputs throughout.
 */
#include "control/plots/FrmViewGraph.h"

#include "control/device/ModDevice.h"
#include "control/plots/UCPlotViewAll.h"
#include "control/plots/ViewGraph.h"
#include "control/response/ResponseCurves.h"
#include "platform/Dialogs.h"
#include "platform/widgets/ControlLook.h"
#include "platform/widgets/Twips.h"
#include "platform/widgets/UCButton.h"

#include <QFrame>
#include <QLabel>
#include <QResizeEvent>

namespace {

const QString kResetCaption = QStringLiteral("RESET ALL");
constexpr uint32_t kBack = 0x141414;
constexpr int kMinWidth = 14085, kMinHeight = 9645;   // twips
// The buttons that add an input to an output's curve: as wide as the widest caption ("+ CH-H")
// needs with its margin, two pixels wider than the channel buttons.
constexpr int kAddWidth = 765;

// Inputs 0 to 7 read A to H, outputs 8 to 15 read 1 to 8: channel 2 is "C", channel 10 is "3".
QString ShortName(int ch) { return ch < 8 ? QString(QChar('A' + ch)) : QString::number(ch - 7); }

int Px(double twips) { return Twips::ToPixels(twips); }

} // namespace

FrmViewGraph::FrmViewGraph(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("View All Graph"));
    setModal(true);
    ControlLook::SetBackground(this, kBack);
    device_ = ModDevice::EditorDevice;
    const bool valid = device_ >= 0 && device_ < int16_t(ModDevice::InputCounts.size());
    // An invalid device counts as zero channels, so the window opens with all channel buttons
    // hidden. The upper bound of 8 matches the fixed button arrays.
    channels_ = valid ? std::clamp<int>(ModDevice::InputCounts[size_t(device_)], 0, 8) : 0;

    plot_ = new UCPlotViewAll(this);
    plot_->setGeometry(Twips::Rect(150, 270, 15855, 4845));
    panel_ = new QFrame(this);
    ControlLook::SetBackground(panel_, kBack);
    panel_->setGeometry(Twips::Rect(120, 5220, 15855, 4275));

    auto caption = [this](const QString& text, double left, double top, double width) {
        auto* label = new QLabel(text, panel_);
        label->setTextFormat(Qt::PlainText);
        label->setFont(ControlLook::SansFont(8, true));
        label->setStyleSheet(QStringLiteral("color: #c0c0c0"));
        label->setGeometry(Twips::Rect(left, top, width, 195));
    };
    caption(QStringLiteral("INPUT"), 90, 150, 750);
    caption(QStringLiteral("OUTPUT"), 120, 750, 795);

    reset_ = new UCButton(panel_);
    reset_->Initialize(kResetCaption, 8, QString(), 0, kBack, 0, true, 285, 1455);
    connect(reset_, &UCButton::Click, this, &FrmViewGraph::ResetClicked);

    for (int ch = 0; ch < 16; ++ch) {
        auto* button = new UCButton(panel_);
        button->Initialize(QStringLiteral("CH ") + ShortName(ch), 8, QString(), 0, kBack, 0, true, 285, 735);
        // Inputs run along the top, outputs down the left side. Output 10 sits at 1110 + 390 * 2 =
        // 1890 twips, the same height as row frame 2 below, so the two formulas must change
        // together.
        button->move(ch < 8 ? QPoint(Px(1050 + 870 * ch), Px(90)) : QPoint(Px(120), Px(1110 + 390 * (ch - 8))));
        button->setVisible(ch < 8 ? ch < channels_ : ch - 8 < channels_);
        connect(button, &UCButton::Click, this, [this, ch] { ChannelClicked(ch); });
        channelButtons_[size_t(ch)] = button;
    }
    // The last column stands 900 twips after its neighbour instead of 870; with kAddWidth it ends
    // at 6885, inside the row's 7065.
    static constexpr std::array<int, 8> kColumns = {0, 870, 1740, 2610, 3480, 4350, 5220, 6120};
    for (int r = 0; r < 8; ++r) {
        auto* row = new QFrame(panel_);
        row->setGeometry(Twips::Rect(1050, 1110 + 390 * r, 7065, 285));
        row->setVisible(r < channels_);
        rows_[size_t(r)] = row;
        for (int j = 0; j < 8; ++j) {
            auto* button = new UCButton(row);
            button->Initialize(QStringLiteral("+ CH-") + ShortName(j), 8, QString(), 0, kBack, 0, true, 285, kAddWidth);
            button->move(Px(kColumns[size_t(j)]), 0);
            button->setVisible(j < channels_);
            connect(button, &UCButton::Click, this, [this, r, j] { InputClicked(r, j); });
            inputButtons_[size_t(r)][size_t(j)] = button;
        }
    }

    // Load comes before the ShowChannelButton calls below, which read the flags of the choice.
    ViewGraph::Load(device_);
    plot_->Inizialize(device_);
    // The panel ends below the last output button; the reset button stands in the input row.
    const double panelHeight = 1110 + 390 * (std::max(channels_, 1) - 1) + 285 + 240;
    // Four channels give 1110 + 1170 + 285 + 240 = 2805 twips. With no channels the height of one
    // row is kept. resizeEvent places the panel by this height, so it is set before the window's
    // own resize.
    panel_->resize(panel_->width(), Px(panelHeight));
    for (int i = 0; i < channels_; ++i)
        ShowChannelButton(i);
    for (int i = 0; i < channels_; ++i)
        ShowChannelButton(8 + i);
    resize(Twips::Rect(0, 0, 16110, 9570).size());
    Refresh();
}

void FrmViewGraph::ShowChannelButton(int ch)
{
    channelButtons_[size_t(ch)]->eStatus(ResponseCurves::ViewAllChannelFlag[size_t(ch)], QStringLiteral("CH ") + ShortName(ch));
    // An output's flag also decides whether its row of inputs shows its states, so both are
    // brought up to date together.
    if (ch >= 8)
        ShowInputRow(ch - 8, ResponseCurves::ViewAllChannelFlag[size_t(ch)] == 1);
}

void FrmViewGraph::ShowInputRow(int row, bool on)
{
    // A row whose output is off shows every input as off, but InputAdd itself is not changed here.
    for (int j = 0; j < 8; ++j)
        inputButtons_[size_t(row)][size_t(j)]->eStatus(on ? ViewGraph::InputAdd[size_t(row)][size_t(j)] : int16_t(0),
                                                      QStringLiteral("+ CH-") + ShortName(j));
}

void FrmViewGraph::Refresh()
{
    plot_->RefreshPlot(device_);
}

void FrmViewGraph::ChannelClicked(int ch)
{
    ViewGraph::ToggleChannel(device_, ch);
    ShowChannelButton(ch);
    Refresh();
}

void FrmViewGraph::InputClicked(int row, int input)
{
    // Inputs of a hidden output do not react, since there is no curve to add them to.
    if (ResponseCurves::ViewAllChannelFlag[size_t(8 + row)] == 0)
        return;
    ViewGraph::ToggleInput(device_, row, input);
    // The whole row is shown again, because choosing one input can change the state of another in
    // it.
    ShowInputRow(row, true);
    Refresh();
}

void FrmViewGraph::ResetClicked()
{
    // Any answer other than Yes leaves the choice and the plot as they are.
    if (Dialogs::MsgBox(QStringLiteral("Are yuo sure?"), Dialogs::YesNo, kResetCaption) != Dialogs::Yes)
        return;
    ViewGraph::ResetAll(device_);
    for (int i = 0; i < channels_; ++i)
        ShowChannelButton(i);
    for (int i = 0; i < channels_; ++i)
        ShowChannelButton(8 + i);
    Refresh();
}

void FrmViewGraph::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Below the minimum the controls keep the minimum's places and the rest is cut off.
    const int w = std::max(width(), Px(kMinWidth));
    const int h = std::max(height(), Px(kMinHeight));
    const int plotWidth = w - plot_->x() - Px(180);
    // The layout is worked out from the bottom: the panel keeps its height and the plot takes what
    // remains. At the minimum height with four channels the panel starts at 9645 - 2805 - 480 =
    // 6360 twips, and the plot gets 6360 - 270 - 180 = 5910.
    const int panelTop = h - panel_->height() - Px(480);
    plot_->resize(plotWidth, panelTop - plot_->y() - Px(180));
    panel_->setGeometry(plot_->x(), panelTop, plotWidth, panel_->height());
    reset_->move(plotWidth - reset_->width() - Px(120), channelButtons_[0]->y());
}
