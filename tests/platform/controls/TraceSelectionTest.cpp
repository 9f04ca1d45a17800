// The trace selector's rules: rows and height by plot type, draw order after a name click,
// visibility after a check-box click, and the long names.
#include "platform/controls/TraceSelection.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TraceSelExchange Traces(int count, std::vector<int16_t> order = {})
{
    TraceSelExchange ex;
    for (int i = 0; i < count; ++i)
        ex.TraceSelList.push_back({int16_t(i), int16_t(i % 2 == 0 ? -1 : 0), QStringLiteral("T%1").arg(i),
                                   QString::number(0x0000FF + i)});
    if (order.empty())
        for (int i = 0; i < count; ++i)
            order.push_back(int16_t(i));
    ex.TraceSelOrder = order;
    ex.TraceSelFirst = int16_t(std::find(order.begin(), order.end(), 0) - order.begin());
    return ex;
}

TEST(TraceSelection, HeightByPlotType)
{
    struct Case {
        int traces;
        int16_t plotType;
        int height;
    };
    const Case cases[] = {{5, 0, 1420}, {10, 1, 2300}, {7, 2, 1640}, {7, 3, 1640}, {7, 4, 1640}};
    for (const Case& c : cases) {
        TraceSelection sel;
        sel.InizializeTraceSelector(0, c.plotType, Traces(c.traces));
        EXPECT_EQ(sel.face().height, c.height) << c.traces;
        EXPECT_EQ(sel.face().width, 2040);
        EXPECT_EQ(sel.face().rows[2].visible, c.plotType == 0);   // IR-S only over time
        EXPECT_FALSE(sel.face().rows[size_t(c.traces)].visible);
        sel.ToggleExpand();
        EXPECT_EQ(sel.face().height, 210);
        sel.ToggleExpand();
        EXPECT_EQ(sel.face().height, c.height);
    }
}

// On the frequency plots the smoothed impulse response is hidden wherever it stands in the
// draw order; the rows after it close up, so the list fits its height.
TEST(TraceSelection, AHiddenRowLeavesNoGap)
{
    TraceSelection sel;
    sel.InizializeTraceSelector(0, 1, Traces(4, {0, 3, 1, 2}));
    EXPECT_FALSE(sel.face().rows[2].visible);
    EXPECT_EQ(sel.face().rows[0].top, 225);
    EXPECT_EQ(sel.face().rows[3].top, 445);
    EXPECT_EQ(sel.face().rows[1].top, 665);
    EXPECT_EQ(sel.face().height, 540 + 2 * 220);
    EXPECT_EQ(sel.SelOrder(), (std::vector<int16_t>{0, 3, 1, 2}));   // the draw order itself is kept
}

TEST(TraceSelection, ANameClickBringsItsTraceToTheFront)
{
    struct Case {
        std::vector<int16_t> order;
        int clicked;
        std::vector<int16_t> after;
    };
    const Case cases[] = {
        {{2, 0, 1}, 0, {0, 1, 2}},
        {{0, 1, 2}, 0, {0, 1, 2}},         // already in front: nothing moves
        {{1, 3, 0, 2}, 1, {2, 0, 1, 3}},   // those in front move back one place, the others stay
    };
    for (const Case& c : cases) {
        TraceSelExchange ex = Traces(int(c.order.size()), c.order);
        TraceSelection sel;
        std::vector<std::pair<int16_t, int16_t>> raised;
        sel.UpdateTraceList = [&](int16_t p, int16_t t) { raised.push_back({p, t}); };
        sel.InizializeTraceSelector(2, 0, ex);
        sel.NameClick(c.clicked, ex);
        EXPECT_EQ(ex.TraceSelOrder, c.after);
        ASSERT_EQ(raised.size(), 1u);
        EXPECT_EQ(raised[0], (std::pair<int16_t, int16_t>{2, int16_t(c.clicked)}));
        for (size_t i = 0; i < c.after.size(); ++i)
            EXPECT_EQ(sel.face().rows[i].top, 225 + 220 * c.after[i]);
    }
}

TEST(TraceSelection, FirstTraceTakesTheFrontAtSetUp)
{
    TraceSelExchange ex = Traces(3, {1, 2, 0});
    ex.TraceSelFirst = 1;
    TraceSelection sel;
    sel.InizializeTraceSelector(0, 0, ex);
    EXPECT_EQ(sel.SelOrder(), (std::vector<int16_t>{2, 0, 1}));
    EXPECT_EQ(sel.FirstTrace(), 1);
}

TEST(TraceSelection, CheckBoxesShowAndHide)
{
    TraceSelExchange ex = Traces(4, {1, 0, 2, 3});
    ex.TraceSelFirst = 1;
    TraceSelection sel;
    int16_t first = -1;
    sel.UpdateTraceList = [&](int16_t, int16_t t) { first = t; };
    sel.InizializeTraceSelector(0, 0, ex);
    sel.CheckClick(3, ex);
    EXPECT_EQ(ex.TraceSelList[3].TraceVisible, -1);
    EXPECT_EQ(ex.TraceSelList[0].TraceVisible, -1);
    EXPECT_EQ(ex.TraceSelOrder, (std::vector<int16_t>{1, 0, 2, 3}));
    EXPECT_EQ(first, 1);
    EXPECT_TRUE(sel.face().rows[3].checked);
    EXPECT_EQ(sel.face().rows[3].color, 0x0000FFu + 3);

    first = -1;
    ex.TraceSelOrder = {9, 9, 9, 9};
    sel.setCheckbox({0, 0}, ex);   // shorter than the list: only the first rows, no event
    EXPECT_EQ(first, -1);
    EXPECT_EQ(ex.TraceSelList[0].TraceVisible, 0);
    EXPECT_EQ(ex.TraceSelList[2].TraceVisible, -1);
    EXPECT_EQ(ex.TraceSelOrder, (std::vector<int16_t>{9, 9, 9, 9}));   // positions not copied
    EXPECT_FALSE(sel.face().rows[0].checked);
}

TEST(TraceSelection, LongNames)
{
    EXPECT_EQ(TraceLongName("IR-C"), "IR Cut");
    EXPECT_EQ(TraceLongName("IR-CS Equalized"), "IR Cut Smooth Equalized");
    EXPECT_EQ(TraceLongName("IR-C Win"), "IR Cut Window");
    EXPECT_EQ(TraceLongName("Target + PostEQ"), "Target + PostEQ");
    EXPECT_EQ(TraceLongName("IR-S"), "");
}

} // namespace
