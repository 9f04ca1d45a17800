// The rules of the HF limiter strip (UCHLimiter): the model's table of levels in 0.1 dB steps
// from its top level down, the slider position p (1 at the top) and the level code p - 1 the
// window exchanges, the thumb's travel, the typed value's nearest entry and the release names
// and menu order. Nothing here paints or sends: the window stores the codes it reports.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

class HfLimiterStrip {
public:
    static constexpr double ThumbTop = 400;      // twips, the top level
    static constexpr double ThumbTravel = 1970;  // down to 2370, the lowest level
    static constexpr double TypedFloor = 14.0;   // dBu

    HfLimiterStrip();

    // The model's table (top level and steps); another model keeps the last one.
    void SetModel(int model);
    // Upload: the level code and release code shown, no event.
    void Upload(int code, int release, int model);

    int Steps() const { return n_; }                // N: entries 0..N
    double TopLevel() const { return top_; }        // L, dBu
    int Max() const { return n_ + 1; }              // slider positions 1..Max
    int Position() const { return position_; }
    int Code() const { return position_ - 1; }      // 0 the top level
    double Level() const;                           // dBu of the shown position
    double ThumbAt() const;                         // the thumb's top, twips

    // Moves to a slider position (clamped); true when the code changed.
    bool SetPosition(int position);
    // A drag of the thumb to a top (twips): the position it stands for.
    int PositionAt(double thumbTop) const;
    // Enter in the value field: the position of the nearest entry (ties to the lower level),
    // nothing when the text is no number.
    std::optional<int> TypedPosition(const QString& text) const;

    // Release: 0 Mid, 1 Slow, 2 Fast; menu items 0..2 read Slow, Mid, Fast.
    int Release() const { return release_; }
    void SetRelease(int release) { release_ = release; }
    QString ReleaseCaption() const;                 // "Rel: Mid"
    static int ReleaseOfItem(int item);
    int CheckedItem() const;                        // -1 when the code is none of the three

private:
    double Entry(int k) const { return top_ - 0.1 * (n_ - k); }

    int n_ = 250;
    double top_ = 44.0;
    int position_ = 1;
    int release_ = 0;
};
