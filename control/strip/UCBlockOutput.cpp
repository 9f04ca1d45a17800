/*
 * Lays out the output strip and turns the bridge and lock state kept in BlockStrip into box flags.
 * Initialize and BlockUpload only store state; RefreshBridge and ShowLock also run Draw, which
 * copies the resulting look into every box and repaints. Captions bypass that state and go
 * straight into their boxes. The base class does the painting and the hit test from those flags.
 */
#include "control/strip/UCBlockOutput.h"

#include "platform/widgets/Twips.h"

#include <QFontMetrics>

namespace {

// Boxes in drawing order: blocks 0..4, mute, block 5, speaker drive, speaker.
constexpr int MuteBox = 5;
// The mute box sits between blocks 4 and 5, so from there on a block's number and its box index
// differ by one.
constexpr int LimiterBox = 6;

} // namespace

// The order of these calls fixes the box indices, so MuteBox, LimiterBox, DriveBox and SpeakerBox
// must change with it.
UCBlockOutput::UCBlockOutput(QWidget* parent) : UCBlockStrip(8880, parent)
{
    AddBox(Kind::Block, 0, 120, 615, QStringLiteral("GAIN"));
    AddBox(Kind::Block, 1, 780, 1215, QStringLiteral("XOVER IIR"));
    AddBox(Kind::Block, 2, 2040, 615, QStringLiteral("DLY"));
    AddBox(Kind::Block, 3, 2700, 615, QStringLiteral("PEQ"));
    AddBox(Kind::Block, 4, 3360, 615, QStringLiteral("CMP"));
    AddBox(Kind::Mute, -1, 4020, 330, QStringLiteral("M"));
    AddBox(Kind::Block, 5, 4410, 615, QStringLiteral("LIM"));
    AddBox(Kind::SpeakerDrive, -1, 5070, 1275, QStringLiteral("70V (Hi-Z)"));
    AddBox(Kind::Speaker, -1, 6390, 2370, QStringLiteral("GENERICCCC"));
    state_.RefreshBridge(0);
}

void UCBlockOutput::Initialize(uint32_t colour, int output)
{
    UCBlockStrip::Initialize(colour);
    state_.Initialize(output);
}

// Blocks 0..4 are their own box index, while block 5 goes to box 6. Other numbers are ignored.
void UCBlockOutput::UploadBlockCaption(int block, const QString& caption)
{
    if (block < 0 || block > 5)
        return;
    BoxOf(block < 5 ? block : LimiterBox).caption = caption;
    Changed();
}

// Measured in the font Render paints with, and against the box less the 3 pixels Render leaves on
// each side. A different font in either place would make the fitting wrong.
void UCBlockOutput::UploadSpeakerCaption(const QString& name, const QString& delay)
{
    Box& box = BoxOf(SpeakerBox);
    const QFontMetrics metrics(ControlLook::SansFont(7.5, true));
    box.caption = BlockStrip::SpeakerCaption(name, delay, [&](const QString& t) { return metrics.horizontalAdvance(t); },
                                             box.rect.width() - 6);
    Changed();
}

void UCBlockOutput::UploadSpeakerDrive(const QString& caption)
{
    BoxOf(DriveBox).caption = caption;
    Changed();
}

void UCBlockOutput::BlockUpload(int output, int bridged, bool showValues, bool enabled)
{
    state_.BlockUpload(output, bridged, showValues, enabled);
}

void UCBlockOutput::RefreshBridge(int bridged)
{
    state_.RefreshBridge(bridged);
    Draw();
}

void UCBlockOutput::ShowLock(bool showValues, bool enabled)
{
    state_.ShowLock(showValues, enabled);
    Draw();
}

void UCBlockOutput::Draw()
{
    const OutputStripLook& look = state_.Look();
    for (int k = 0; k < BoxCount(); ++k) {
        Box& b = BoxOf(k);
        switch (b.kind) {
        case Kind::Block:
            // Block 0, the gain box, is the stub that stays when the other boxes are hidden.
            b.shown = b.block == 0 || look.otherBoxes;
            b.captionShown = look.blockCaptions;
            b.clickable = look.blockCaptions && look.blocksClickable;
            break;
        case Kind::Mute:
            // The lock flags for block captions and clicks are not consulted here, so mute stays
            // clickable whenever it is shown.
            b.shown = b.clickable = look.otherBoxes;
            break;
        case Kind::SpeakerDrive:
            b.shown = look.otherBoxes;
            b.captionShown = look.driveCaption;
            b.clickable = look.driveCaption && look.blocksClickable;
            break;
        case Kind::Speaker:
            b.shown = look.otherBoxes;
            b.clickable = look.speakerClickable;
            break;
        }
    }
    // Without the full line, the signal line stops at the gain box's left edge. SetLineEnd also
    // requests the repaint for all the flags set above.
    SetLineEnd(look.fullLine ? -1 : BoxRect(0).left());
}

// The box was placed in pixels, so its position is converted back to twips for the signal. Mute
// and block clicks are left to the base.
void UCBlockOutput::Clicked(const Box& box)
{
    if (box.kind == Kind::SpeakerDrive) {
        const QRect r = box.rect;
        emit SpeakerDriveClick(Twips::FromPixels(r.left()), Twips::FromPixels(r.top()), Twips::FromPixels(r.height()));
    } else if (box.kind == Kind::Speaker) {
        emit SpeakerClick();
    } else {
        UCBlockStrip::Clicked(box);
    }
}
