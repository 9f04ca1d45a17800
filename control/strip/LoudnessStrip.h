// The rules of the loudness filter strip (UCDLF): the six values of one input's filter as the
// parameter bytes hold them, what a click, a drag, a typed boost, a frequency choice or a
// threshold spinner makes of them, and the texts and boost lines the strip shows. A change the
// user makes is reported as the six bytes (Values) for the window to store and send; Upload
// shows without reporting.
#pragma once

#include "amp/DeviceLink.h"
#include "platform/PopupMenuItems.h"

#include <QString>
#include <array>
#include <cstdint>
#include <optional>

class LoudnessStrip {
public:
    static constexpr int FaderMax = 101;            // slider positions 1..101, boost index 101 - p
    static constexpr double ThumbTop = 300;         // twips in the fader frame
    static constexpr double ThumbTravel = 1365;
    static constexpr double LineBottom = 2505;      // the boost lines' 0 dB end
    enum Release { Fast = 0, Mid = 2, Slow = 4 };

    // The bytes 661, 669, 1890, 1902, 1894, 1898 (+ input) of the filter.
    void Upload(int a, int b, int release, int threshold, int lowFreq, int highFreq);
    // The six values the window stores: 128 x off + low boost, high boost, release, threshold,
    // low and high frequency codes.
    std::array<int, 6> Values() const;

    bool On() const { return off_ == 0; }
    int Boost(int band) const { return boost_[size_t(band)]; }      // index 0..100 (0.1 dB)
    int Position(int band) const { return FaderMax - boost_[size_t(band)]; }
    int ReleaseCode() const { return release_; }
    int Threshold() const { return threshold_; }
    int Frequency(int band) const { return band == 0 ? lowFreq_ : highFreq_; }

    // User actions: true when a value changed (the strip then reports Values()).
    bool ToggleOn();
    bool ReleaseClicked(int button);                // 0 SLOW, 1 MID, 2 FAST
    bool SetPosition(int band, int position);       // a drag or the fader's keys
    int PositionAt(double thumbTop) const;
    // Enter in a boost field: the nearest 0.1 dB step of 0..10 dB; nothing when no number.
    std::optional<int> TypedPosition(const QString& text) const;
    // A key typed in a boost field: the key to insert (a typed "." or "," as the locale's
    // separator), 13 to apply, or 0 for a key the field refuses (after "Wrong Value").
    static int16_t FilterKey(int16_t key);
    bool FrequencyChosen(int band, int item);
    // A spinner set to value: held to 12 unless the amplifier gain is raised (raisedGain).
    bool ThresholdSpun(int value, bool raisedGain);

    // Texts.
    QString BoostText(int band) const;               // "10" or "5,5" in the locale
    QString FrequencyCaption(int band) const;        // "100 Hz", "3.5 kHz"
    QString MinThresholdText(bool raisedGain) const; // "7 dBu"
    QString MaxThresholdText(bool raisedGain) const;
    // The frequency list of a band, the current code ticked (item 0 and the unused ones hidden).
    PopupMenuItems FrequencyMenu(int band) const;
    // The boost line's top for a status level (0.5 dB steps, at most 20), none when no boost.
    static std::optional<int> BoostLineTop(int level);

private:
    int off_ = 0;
    std::array<int, 2> boost_{100, 100};
    int release_ = Fast;
    int threshold_ = 0;
    int lowFreq_ = 6;
    int highFreq_ = 2;
};

// The SHOW switches: per device and input A..D (the inputs with loudness fields), whether the
// filter's present response is added to the channel plot.
namespace LoudnessShow {

inline std::array<std::array<bool, 4>, DeviceLink::Slots> Shown{};

bool IsShown(int16_t device, int input);
void Toggle(int16_t device, int input);
void Reset();

} // namespace LoudnessShow
