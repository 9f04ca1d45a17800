// The speaker library window's logic (FrmSpeakerPreset is thin over it): the 65 library lines
// of the channel window's amplifier, the output it works on, the button states and the
// blinking ASSIGN, and the actions ASSIGN, RENAME, DELETE (with the clean-up of the programs
// that use the speaker), CALIBRATE AMP and VERIFY. Also the rename dialog's logic.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

class SpeakerLibraryWindow {
public:
    static constexpr int Lines = 65;
    static constexpr int NameLength = 16;
    static inline const QString Title = QStringLiteral("SPEAKER MODEL - AMP CALIBRATION");

    // The window's load for device and ModCalibrate::LibraryOutput.
    explicit SpeakerLibraryWindow(int16_t device);

    int16_t device() const { return device_; }
    int outputCount() const { return outputs_; }
    const QStringList& lines() const { return lines_; }
    int selected() const { return selected_; }
    void Select(int line);

    // Line i (entry i, 0 GENERIC) as the list shows it.
    static QString Line(int16_t device, int entry);
    void RefreshList();                       // all lines; the selection on the output's speaker
    void SetLine(int entry, const QString& text);

    struct Buttons {
        bool assign = false, verify = false, rename = false, remove = false, calibrate = false;
    };
    Buttons buttonStates() const;
    // The 600 ms tick: the blink follows the selection; ASSIGN's pressed look (1) or normal (0).
    int Tick();
    int assignStatus() const { return assignStatus_; }

    void OutClicked(int output);
    void Assign();
    // True when the rename dialog is to be shown for the selected entry.
    bool Rename();
    void Delete();
    // CALIBRATE AMP with the name field's text; VERIFY of the selected entry.
    void Calibrate();
    void Verify();

    // The name field (Text1): at most 16 characters; a character above 127 empties it.
    QString name;
    void NameEdited(const QString& text);

    // The users of entry n asked about and cleaned up; true when the entry may be deleted.
    static bool ConfirmSpeakerDelete(int16_t device, int entry);

private:
    bool Online() const;
    int SpeakerOfOutput() const;
    bool CalibrationModeRefused() const;

    int16_t device_;
    int outputs_;
    QStringList lines_;
    int selected_ = 0;
    bool blink_ = false;
    int assignStatus_ = 0;
};

// The rename dialog (FrmSaveSpeakerName): entry ModCalibrate::CalibrationSpeakerSlot of the
// channel window's amplifier.
class SpeakerNameDialog {
public:
    explicit SpeakerNameDialog(int16_t device);
    QString title() const { return title_; }
    QString label() const { return QStringLiteral("ENTER NEW SPEAKER NAME"); }
    QString text;
    // OK: false while the dialog stays open (a refused name); renamedLine is then empty.
    bool Ok();
    // The library line of the renamed entry after a rename that kept the amplifier on-line.
    QString renamedLine;

private:
    int16_t device_;
    int entry_;
    QString title_;
};
