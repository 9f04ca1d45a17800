/*
 * Decides which boxes of one output strip draw captions and take clicks, from the lock flags and
 * the bridged flag that the strip keeps between calls.
 */
#include "control/strip/BlockStrip.h"

void BlockStrip::Initialize(int output)
{
    output_ = output;
    bridged_ = 0;
    showValues_ = enabled_ = true;
}

void BlockStrip::BlockUpload(int output, int bridged, bool showValues, bool enabled)
{
    output_ = output;
    // An even output stores 0 whatever is passed; look_ stays as it was until RefreshBridge runs.
    bridged_ = output % 2 == 0 ? 0 : bridged;
    showValues_ = showValues;
    enabled_ = enabled;
}

void BlockStrip::RefreshBridge(int bridged)
{
    // Only the second output of a pair is driven by its partner.
    bridged_ = output_ % 2 == 0 ? 0 : bridged;
    if (bridged_ == 1) {
        look_ = {false, false, false, false, false, false};
        return;
    }
    look_.fullLine = true;
    look_.blockCaptions = showValues_;
    look_.blocksClickable = showValues_ && enabled_;
    look_.otherBoxes = true;
    look_.driveCaption = showValues_;
    look_.speakerClickable = true;
}

void BlockStrip::ShowLock(bool showValues, bool enabled)
{
    showValues_ = showValues;
    enabled_ = enabled;
    RefreshBridge(bridged_);
}

QString BlockStrip::SpeakerCaption(const QString& name, const QString& delay,
                                   const std::function<int(const QString&)>& width, int boxWidth)
{
    const auto build = [&](const QString& n) {
        return n + QStringLiteral(" - ") + (delay.isEmpty() ? QStringLiteral("0 ms") : delay);
    };
    const QString caption = build(name);
    if (width(caption) <= boxWidth || name.size() <= 6)
        return caption;
    // Cutting six characters and adding two turns "Front Left" into "Fron.."; a name of six or
    // fewer is not cut, and the result is not measured again.
    return build(name.left(name.size() - 6) + QStringLiteral(".."));
}
