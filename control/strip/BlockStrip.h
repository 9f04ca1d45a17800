// The state of the block scheme's output strip (UCBlockOutput) and what it draws from it: the
// bridged flag (only the odd output of a bridged pair takes one), the lock flags, and which
// boxes show their caption and take clicks. BlockUpload and ShowLock store; the drawing
// follows RefreshBridge, as the window calls them in that order. Also the speaker caption rule
// both strips' owners rely on.
#pragma once

#include <QString>
#include <functional>

struct OutputStripLook {
    bool fullLine = true;          // the signal line runs the whole strip, else a stub
    bool blockCaptions = true;     // captions of blocks 0..5 and their click areas
    bool blocksClickable = true;
    bool otherBoxes = true;        // blocks 1..5, mute, speaker drive and speaker boxes
    bool driveCaption = true;      // speaker-drive caption and its drop-down arrow
    bool speakerClickable = true;

    bool operator==(const OutputStripLook&) const = default;
};

class BlockStrip {
public:
    void Initialize(int output);
    void BlockUpload(int output, int bridged, bool showValues, bool enabled);
    void RefreshBridge(int bridged);
    void ShowLock(bool showValues, bool enabled);

    int Output() const { return output_; }
    int Bridged() const { return bridged_; }
    const OutputStripLook& Look() const { return look_; }

    // The speaker box's caption: "name - delay" ("- 0 ms" without a delay); a caption wider than
    // the box loses the name's last six characters for "..", once.
    static QString SpeakerCaption(const QString& name, const QString& delay, const std::function<int(const QString&)>& width,
                                  int boxWidth);

private:
    int output_ = 0;
    int bridged_ = 0;
    bool showValues_ = true;
    bool enabled_ = true;
    OutputStripLook look_;
};
