// The bitmap-drawn controls' pictures, pixel by pixel: rows counted from the bottom, halves
// rounded to even.
#include "equalizer/support/ModAEQDesign.h"
#include "equalizer/widgets/DibDrawings.h"

#include <gtest/gtest.h>

namespace {

// Builds a bitmap from a control's size as the drawing code sees it. The width is cut to a
// multiple of four and given as its last column, the height is cut to an even number: 43 by 21
// becomes last column 39 and 20 rows.
DibBitmap Bitmap(int width, int height)
{
    DibBitmap b;
    b.Make(LastColumn(width), EvenRows(height));
    return b;
}

TEST(DibDrawings, PaletteFilledOnceHeaderEveryCall)
{
    ModAEQDesign::InitDibPalette(40, 20);
    EXPECT_EQ(ModAEQDesign::DibInfo.header.width, 40);
    EXPECT_EQ(ModAEQDesign::DibInfo.header.height, 20);
    EXPECT_EQ(ModAEQDesign::DibInfo.header.bitCount, 8);
    EXPECT_EQ(ModAEQDesign::DibInfo.header.clrUsed, 256);
    EXPECT_EQ(ModAEQDesign::DibInfo.palette[18], 0xFAA01Cu);   // red 250, green 160, blue 28
    EXPECT_EQ(ModAEQDesign::DibInfo.palette[3], 0x395780u);
    EXPECT_EQ(ModAEQDesign::DibInfo.palette[7], 0u);
    // A marker value no fill would write: if it survives the next call, only the header was
    // renewed. It is put back at the end because DibInfo is shared with whatever runs later in the
    // process.
    ModAEQDesign::DibInfo.palette[18] = 1;
    ModAEQDesign::InitDibPalette(8, 26);
    EXPECT_EQ(ModAEQDesign::DibInfo.header.width, 8);
    EXPECT_EQ(ModAEQDesign::DibInfo.palette[18], 1u);   // the palette is not filled again
    ModAEQDesign::DibInfo.palette[18] = 0xFAA01Cu;
}

TEST(DibDrawings, PixelsOutsideAreIgnored)
{
    DibBitmap b = Bitmap(8, 4);
    EXPECT_EQ(b.LastCol, 7);
    EXPECT_EQ(b.DibBuffer.size(), 8u * 4u + 1u);
    b.SetPixel(7, 3, 9);
    // In the flat buffer, column 8 of row 0 would be index 8, the first pixel of row 1, and row 4
    // would land on the spare byte at index 32. Columns and rows must therefore be checked
    // separately; a check on the buffer size would let both through.
    b.SetPixel(8, 0, 9);
    b.SetPixel(0, 4, 9);
    b.SetPixel(-1, 0, 9);
    EXPECT_EQ(b.DibBuffer[3 * 8 + 7], 9);
    EXPECT_EQ(std::count(b.DibBuffer.begin(), b.DibBuffer.end(), 9), 1);
}

TEST(DibDrawings, FieldBodyBorderAndCorners)
{
    DibBitmap b = Bitmap(43, 21);
    EXPECT_EQ(b.nRows, 20);
    EXPECT_EQ(b.LastCol, 39);
    FillFieldBody(b);
    for (auto [x, y] : {std::pair{0, 0}, {38, 0}, {0, 19}, {38, 19}})
        EXPECT_EQ(b.At(x, y), 0) << x << "," << y;
    EXPECT_EQ(b.At(1, 0), 17);
    EXPECT_EQ(b.At(0, 5), 17);
    // The right border is column 38, one short of LastCol, so the outline covers 39 of the 40
    // columns.
    EXPECT_EQ(b.At(38, 5), 17);
    EXPECT_EQ(b.At(37, 5), 16);
    EXPECT_EQ(b.At(5, 19), 17);
}

TEST(DibDrawings, StateButtonFaces)
{
    DibBitmap b = Bitmap(15, 15);   // a 10-pixel button is drawn for 15 units: 14 rows
    EXPECT_EQ(b.nRows, 14);
    FillButton(b, true);
    EXPECT_EQ(b.At(0, 0), 0);
    EXPECT_EQ(b.At(5, 0), 18);
    EXPECT_EQ(b.At(5, 5), 19);
    // The same bitmap is painted again, so the second face has to cover the first one completely
    // at the pixels read.
    FillButton(b, false);
    EXPECT_EQ(b.At(5, 13), 20);
    EXPECT_EQ(b.At(5, 5), 21);
}

TEST(DibDrawings, BarMeterBoundaries)
{
    for (int height : {26, 27}) {
        const BarMeterLayout l = LayoutBarMeter(height);
        EXPECT_EQ(l.nRows, 26);
        EXPECT_FLOAT_EQ(l.SegHeight, 2);
        for (int k = 0; k <= 12; ++k)
            EXPECT_EQ(l.SegRow[size_t(k)], 26 - 2 * k);
        // A segment owns the rows above its lower boundary up to and including its upper one. A
        // last boundary of 0 therefore leaves row 0 to no segment, while -1 gives it to the
        // lowest, which then has three rows.
        EXPECT_EQ(l.SegRow[13], height == 26 ? 0 : -1);
    }
}

TEST(DibDrawings, LevelsToRows)
{
    const BarMeterLayout l = LayoutBarMeter(26);
    struct Case {
        double level;
        int row;
    };
    // Rows are interpolated between segment boundaries, which are unevenly spaced in level: -2 is
    // row 24 and -5 row 22, so -3.5 gives 23; -35 is row 2 and -50 row 0, so -42.5 gives 1. Levels
    // beyond the ends stay at 26 or 0.
    const Case cases[] = {{3, 26}, {0, 26}, {-1, 25}, {-2, 24}, {-5, 22}, {-3.5, 23}, {-35, 2},
                          {-42.5, 1}, {-50, 0}, {-61, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(LevelToRow(l, c.level), c.row) << c.level;
}

TEST(DibDrawings, BarMeterFill)
{
    struct Case {
        int height;
        double level;
        const char* rows;   // from the top row down: R red, O orange, G green, . unlit
    };
    const Case cases[] = {
        {26, 3, "ROOOOGGGGGGGGGGGGGGGGGGGG."},    // full: the bottom row is never lit
        {26, -61, ".........................."},
        {26, -5, "...OOGGGGGGGGGGGGGGGGGGGG."},
        {27, 0, "ROOOOGGGGGGGGGGGGGGGGGGGGG"},    // odd: the bottom row belongs to the lowest segment
        {27, -60, ".........................."},
    };
    for (const Case& c : cases) {
        const BarMeterLayout l = LayoutBarMeter(c.height);
        DibBitmap b;
        b.Make(7, l.nRows);
        FillMeter(b, l, c.level);
        std::string rows;
        // Row 0 is the bottom of the bitmap, so counting down yields the string from the top, as
        // the table writes it.
        for (int y = l.nRows - 1; y >= 0; --y) {
            const uint8_t v = b.At(0, y);
            EXPECT_EQ(b.At(6, y), v);
            // An unexpected palette index becomes a question mark, so it fails the comparison and
            // can be seen in the message.
            rows += v == 13 ? 'R' : v == 15 ? 'O' : v == 12 ? 'G' : v == 5 ? '.' : '?';
        }
        EXPECT_EQ(rows, c.rows) << c.height << " / " << c.level;
    }
}

TEST(DibDrawings, UpDownTextFieldArrows)
{
    DibBitmap b = Bitmap(44, 40);
    const UpDownTextLayout l = LayoutUpDownText(b.LastCol, b.nRows, 8);
    EXPECT_EQ(b.LastCol, 43);
    EXPECT_DOUBLE_EQ(l.fieldHeight, 13);
    EXPECT_DOUBLE_EQ(l.fieldWidth, 39);
    EXPECT_NEAR(l.fieldTop, 6.7, 1e-9);
    EXPECT_EQ(l.y1, 22);
    EXPECT_EQ(l.y2, 39);
    EXPECT_EQ(l.e1, 20);
    EXPECT_EQ(l.s2, 22);
    EXPECT_EQ(l.e2, 41);
    FillFieldBody(b);
    // The body has to be filled first, since the buttons are painted over its face. Their rows run
    // from y1 - 1 to y2 - 1, while e1, s2 and e2 are used as columns directly.
    DrawUpDownArrows(b, l, true, false);
    // Buttons on rows 21 to 38 from the top: borders and faces, the left one held.
    EXPECT_EQ(b.AtFromTop(1, 21), 18);
    EXPECT_EQ(b.AtFromTop(20, 38), 18);
    EXPECT_EQ(b.AtFromTop(5, 25), 19);
    EXPECT_EQ(b.AtFromTop(22, 21), 20);
    EXPECT_EQ(b.AtFromTop(41, 30), 20);
    EXPECT_EQ(b.AtFromTop(25, 25), 21);
    EXPECT_EQ(b.AtFromTop(1, 20), 16);   // above the buttons: the body's face
    // Glyphs on rows 27 to 31: the left one points left at column 8, the right one right at 32.
    const auto glyph = [&](int x) {
        // The glyphs share index 16 with the body's face, so they can be told apart only inside a
        // button, where the background is 19 or 21.
        std::string s;
        for (int r = 27; r <= 31; ++r)
            s += b.AtFromTop(x, r) == 16 ? '#' : '.';
        return s;
    };
    EXPECT_EQ(glyph(8), "..#..");
    EXPECT_EQ(glyph(9), ".###.");
    EXPECT_EQ(glyph(10), "#####");
    EXPECT_EQ(glyph(30), "#####");
    EXPECT_EQ(glyph(31), ".###.");
    EXPECT_EQ(glyph(32), "..#..");
}

TEST(DibDrawings, SliderTrack)
{
    DibBitmap b;
    b.Make(LastColumn(46), EvenRows(195 - 27));
    EXPECT_EQ(b.nRows, 168);
    EXPECT_EQ(b.LastCol, 43);
    const SliderTrackLayout l = DrawSliderTrack(b, 15, 28);
    EXPECT_EQ(l.centre, 20);
    EXPECT_EQ(l.h, 14);
    // Ten steps of 14 put the eleven ticks on rows 14 to 154.
    EXPECT_EQ(l.step, 14);
    EXPECT_EQ(l.tickLength, 7);
    EXPECT_EQ(l.rightTick, 32);
    EXPECT_EQ(l.ThumbBottomLimit, 165);
    for (int x : {20, 21, 22}) {
        EXPECT_EQ(b.AtFromTop(x, 3), 16);
        EXPECT_EQ(b.AtFromTop(x, 163), 16);
        // The groove is three columns wide, but its end rows 2 and 164 keep only the middle
        // column, which rounds the ends.
        EXPECT_EQ(b.AtFromTop(x, 164), x == 21 ? 16 : 0);
    }
    EXPECT_EQ(b.AtFromTop(21, 2), 16);
    EXPECT_EQ(b.AtFromTop(20, 2), 0);
    for (int i = 0; i <= 10; ++i) {
        const int row = 14 + 14 * i;
        EXPECT_EQ(b.AtFromTop(3, row), 3);
        // A tick includes both its ends: length 7 from column 3 reaches column 10, and from 32
        // reaches 39.
        EXPECT_EQ(b.AtFromTop(10, row), 3);
        EXPECT_EQ(b.AtFromTop(11, row), 0);
        EXPECT_EQ(b.AtFromTop(32, row), 3);
        EXPECT_EQ(b.AtFromTop(39, row), 3);
        EXPECT_EQ(b.AtFromTop(40, row), 0);
    }
}

} // namespace
