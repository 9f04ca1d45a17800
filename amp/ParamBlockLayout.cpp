/*
 * Converts a program's parameters between block and image order, builds the factory program and
 * checks values against the Ranges table. Everything except the conversion itself works on the
 * image, with positions taken from the layout table. Decode repairs some stored values after
 * reordering, while Encode writes the image as it stands, so a bad value has to be caught by the
 * range checks first. Both checks share the same helpers and so agree on limits and on which
 * channels count.
 */
#include "amp/ParamBlockLayout.h"

#include "amp/ModelTable.h"

#include <algorithm>
#include <cstring>

namespace ParamBlock {

namespace {

constexpr std::array<uint16_t, 12> InputBandHz{250, 25, 50, 100, 200, 400, 800, 1600, 3200, 6400, 12800, 4000};
constexpr std::array<uint8_t, 12> InputBandType{6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3};
constexpr std::array<uint16_t, 8> OutputBandHz{250, 100, 200, 400, 800, 1600, 3200, 4000};
constexpr std::array<uint8_t, 8> OutputBandType{6, 0, 0, 0, 0, 0, 0, 3};

uint8_t& At(uint8_t* image, ParamField f, int entry, int j = 0)
{
    return image[Field(f).imagePos(entry, j)];
}

// Does not pad: the rest of the field keeps the spaces FillDefaults put there, so that must run
// first. Longer text is cut at the field's width.
void PutText(uint8_t* image, ParamField f, int entry, const char* text)
{
    for (int j = 0; text[j] && j < Field(f).width; ++j)
        At(image, f, entry, j) = uint8_t(text[j]);
}

// Bands of one side: each channel gets the same type and frequency per band.
template <size_t Bands>
void PutBands(uint8_t* image, ParamField type, ParamField freqHigh, ParamField freqLow,
              const std::array<uint8_t, Bands>& types, const std::array<uint16_t, Bands>& hz)
{
    for (int ch = 0; ch < 8; ++ch)
        for (size_t b = 0; b < Bands; ++b) {
            At(image, type, ch, int(b)) = types[b];
            // The two halves go to separate fields: 4000 is stored as 15 and 160.
            At(image, freqHigh, ch, int(b)) = uint8_t(hz[b] >> 8);
            At(image, freqLow, ch, int(b)) = uint8_t(hz[b] & 0xFF);
        }
}

void PutPerEntry(uint8_t* image, ParamField f, uint8_t high, uint8_t low)
{
    for (int i = 0; i < Field(f).count; ++i) {
        At(image, f, i, 0) = high;
        At(image, f, i, 1) = low;
    }
}

const FieldRange* RangeOf(ParamField field)
{
    // A low byte's field leads to the row of its high byte. Rows without a low byte hold Count
    // there, so without the extra test a search for Count would match the first of them.
    for (const FieldRange& r : Ranges)
        if (r.field == field || (r.lowByte == field && field != ParamField::Count))
            return &r;
    return nullptr;
}

uint16_t HighOf(const FieldRange& r, int model) { return r.top == Top::Threshold ? uint16_t(ThresholdTop(model)) : r.high; }

bool Fits(const FieldRange& r, const uint8_t* image, int entry, int element, int model)
{
    // The mask drops the switch bits: routing 158 reads as 30, just within range. For a frequency
    // the bytes 78 and 32 give 78 x 256 + 32 = 20000.
    int value = image[Field(r.field).imagePos(entry, element)] & r.mask;
    if (r.lowByte != ParamField::Count)
        value = value * 256 + image[Field(r.lowByte).imagePos(entry, element)];
    return value >= r.low && value <= HighOf(r, model);
}

// A per-channel field is read for the model's channels only.
int EntriesRead(const BlockField& f, int model)
{
    // Fields with one entry are read for any model; an unknown code has 0 channels, so none of its
    // per-channel fields is checked. A field of four entries stays at four on an eight-channel
    // model.
    return f.count == 1 ? 1 : std::min<int>(f.count, ModelTable::ModelChannelCount(model));
}

} // namespace

int ThresholdTop(int model)
{
    switch (model) {
    case 33: case 35: case 36: case 37: return 170;
    default: return 165;
    }
}

std::optional<ValuePlace> FirstOutOfRange(const uint8_t* image, int model, bool tailLive)
{
    for (const FieldRange& r : Ranges) {
        const BlockField& f = Field(r.field);
        // Decode zeroes a tail that is not live, and 0 would fail the high limiter threshold's
        // minimum of 15.
        if (f.offset >= TailStart && !tailLive)
            continue;
        const int entries = EntriesRead(f, model);
        for (int i = 0; i < entries; ++i)
            for (int j = 0; j < f.width; ++j)
                if (!Fits(r, image, i, j, model))
                    return ValuePlace{r.field, i, j};
    }
    return std::nullopt;
}

bool FitsRange(const uint8_t* image, const ValuePlace& place, int model)
{
    const FieldRange* r = RangeOf(place.field);
    // An entry beyond the model's channels passes, just as FirstOutOfRange never reads it.
    return r == nullptr || place.entry >= EntriesRead(Field(r->field), model) || Fits(*r, image, place.entry, place.element, model);
}

void BuildFactory(int model, uint8_t* image)
{
    // Saved before FillDefaults overwrites the thresholds with 165, so that they can be put back
    // for a code that is no amplifier model.
    const BlockField& compA = Field(ParamField::OutputCompA);
    std::array<uint8_t, 8> keptCompA{};
    std::memcpy(keptCompA.data(), image + compA.offset, keptCompA.size());

    BlockLayout::FillDefaults(Layout, image);
    PutText(image, ParamField::ProgramName, 0, "FACTORY PRESET");
    for (int ch = 0; ch < 8; ++ch) {
        const char input[] = {'I', 'n', char('A' + ch), 0};
        const char output[] = {'O', 'u', 't', char('1' + ch), 0};
        PutText(image, ParamField::InputLabel, ch, input);
        PutText(image, ParamField::OutputLabel, ch, output);
        PutText(image, ParamField::InputFirName, ch, "FLAT");
        PutText(image, ParamField::OutputFirName, ch, "FLAT");
        // Only the diagonal gets 158, which is the default 30 with bit 7 set; the other routing
        // bytes stay at 30.
        At(image, ParamField::Routing, ch, ch) = 158;
    }
    PutBands(image, ParamField::InputPeqType, ParamField::InputPeqFreqHigh, ParamField::InputPeqFreqLow,
             InputBandType, InputBandHz);
    PutBands(image, ParamField::OutputPeqType, ParamField::OutputPeqFreqHigh, ParamField::OutputPeqFreqLow,
             OutputBandType, OutputBandHz);
    // Here both bytes lie in one entry, high first: 3000 is 11 and 184, 1000 is 3 and 232.
    PutPerEntry(image, ParamField::OutputFirLpFreq, 3000 >> 8, 3000 & 0xFF);
    PutPerEntry(image, ParamField::OutputFirHpFreq, 1000 >> 8, 1000 & 0xFF);

    // ThresholdTop answers 165 even for unknown codes, so the model is tested first; 0 stands for
    // "no model".
    const int threshold = ModelTable::IsAmplifierModel(model) ? ThresholdTop(model) : 0;
    if (threshold)
        std::memset(image + compA.offset, threshold, size_t(compA.size()));
    else
        std::memcpy(image + compA.offset, keptCompA.data(), keptCompA.size());
}

void Decode(const uint8_t* block, uint8_t* image, bool tailLive)
{
    BlockLayout::BlockToImage(Layout, block, image);

    // The limiter's value bits run 0 to 20; anything above comes from an older map and is
    // taken as the top value, keeping the switch bit.
    for (int o = 0; o < 8; ++o) {
        uint8_t& c = At(image, ParamField::OutputLimiterC, o);
        // A stored 153 is 128 + 25 and becomes 148; the factory's 137 is 128 + 9 and stays.
        if ((c & 127) > 20)
            c = uint8_t((c & 128) + 20);
    }
    // A loudness entry without a curve code was never set up: give it the working defaults.
    for (int i = 0; i < 4; ++i) {
        // These values differ from the factory table's, which has curve code 1. Once encoded, the
        // code is 6 and later decodes leave the entry alone.
        if (At(image, ParamField::DlfExtC, i) != 0)
            continue;
        At(image, ParamField::DlfExtA, i) = 0;
        At(image, ParamField::DlfExtB, i) = 0;
        At(image, ParamField::DlfExtE, i) = 0;
        At(image, ParamField::DlfExtC, i) = 6;
        At(image, ParamField::DlfExtD, i) = 2;
    }
    // A field starts exactly at TailStart, so clearing from there touches no earlier field even in
    // image order.
    if (!tailLive)
        std::memset(image + TailStart, 0, TailSize);
}

void Encode(const uint8_t* image, uint8_t* block)
{
    BlockLayout::ImageToBlock(Layout, image, block);
}

} // namespace ParamBlock
