// The channel preset load dialog's logic (FrmInfoPresetChn is thin over it): what a preset of
// another model was made with beside what the target output has now, the speaker and
// speaker-drive choices, and CONTINUE / ABORT. Also the rule by which a model accepts a
// speaker-drive code, which the model conversion uses too.
#pragma once

#include <QString>
#include <array>
#include <cstdint>

namespace PresetLoadDialog {

// Put by the load before the dialog, read by it afterwards. result: -1 CONTINUE, 0 ABORT or
// closed; the options carry +128 when confirmed, the drive option +64 when the preset's drive
// is accepted by the target model.
struct Options {
    int16_t presetChannel = 0;
    int16_t targetChannel = 0;
    int16_t device = 0;
    int16_t presetModel = 0;
    int16_t result = 0;
    int16_t speakerOption = 0;
    int16_t driveOption = 0;
};
inline Options Current;

constexpr int ConfirmedMark = 128;
constexpr int AcceptedMark = 64;

// True when the model (32..41) accepts the speaker-drive code (0..5).
bool CheckSpeakerDrive(int code, int model, bool flag);

class Dialog {
public:
    static constexpr int Rows = 7;
    static constexpr uint32_t Chosen = 0x1CA0FA;    // orange, BGR
    static constexpr uint32_t NotChosen = 0xC0C0C0;

    // The form's load: the rows, the drive offered and both preselections.
    Dialog();

    static const std::array<QString, Rows>& RowCaptions();
    const std::array<QString, Rows>& values() const { return values_; }
    QString presetDriveCaption() const { return presetDrive_; }
    int speakerOption() const { return speaker_; }
    int driveOption() const { return drive_; }
    bool driveAccepted() const { return accepted_; }

    void ChooseSpeaker(int index);
    void ChooseDrive(int index);
    // The buttons: CONTINUE hands back both options with their marks, ABORT nothing.
    void Continue();
    void Abort();

private:
    std::array<QString, Rows> values_;
    QString presetDrive_;
    int speaker_ = 0;
    int drive_ = 0;
    bool accepted_ = false;
};

} // namespace PresetLoadDialog
