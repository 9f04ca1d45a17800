// An output channel's strip of the block scheme: gain, crossover, delay, PEQ, compressor, mute,
// limiter, speaker drive and speaker boxes. The second output of a bridged pair shows only a
// stub, and the lock flags hide or disable the block boxes (BlockStrip).
#pragma once

#include "control/strip/BlockStrip.h"
#include "control/strip/UCBlockStrip.h"

class UCBlockOutput : public UCBlockStrip {
    Q_OBJECT
public:
    explicit UCBlockOutput(QWidget* parent = nullptr);

    void Initialize(uint32_t colour, int output);
    void UploadBlockCaption(int block, const QString& caption);
    void UploadSpeakerCaption(const QString& name, const QString& delay);
    void UploadSpeakerDrive(const QString& caption);
    void BlockUpload(int output, int bridged, bool showValues, bool enabled);
    void RefreshBridge(int bridged);
    void ShowLock(bool showValues, bool enabled);
    const BlockStrip& State() const { return state_; }

    static constexpr int DriveBox = 7, SpeakerBox = 8;

signals:
    // The speaker-drive box's left, top and height in twips inside the strip.
    void SpeakerDriveClick(double left, double top, double height);
    void SpeakerClick();

protected:
    void Clicked(const Box& box) override;

private:
    void Draw();

    BlockStrip state_;
};
