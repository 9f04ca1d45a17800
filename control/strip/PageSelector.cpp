/*
 * Holds the selected page and computes where each button and group stands. Pages 0..7 are inputs,
 * 8..15 outputs, and the last two the overview pages. A layout starts in RefreshGui, which sets
 * single buttons, and ShowOutputPairs then widens the bridged ones, so the two run in that order.
 * Locks and the click switch only affect which clicks Click accepts and what is visible, not the
 * positions.
 */
#include "control/strip/PageSelector.h"

#include "control/device/ModDevice.h"
#include "control/device/ModVar.h"
#include "control/params/ModFuncSpeaker.h"

#include <algorithm>

PageSelector::PageSelector()
{
    for (int i = 0; i < 8; ++i) {
        buttons_[size_t(i)].caption = QString(QChar('A' + i));
        buttons_[size_t(i + 8)].caption = QString::number(i + 1);
    }
    buttons_[LevelPage].caption = QStringLiteral("L");
    buttons_[RoutingPage].caption = QStringLiteral("R");
    groups_[2].width = 915;
}

// The first argument is ignored. Group locks set earlier survive this call; only the page, the
// click switch, the layout and the texts start afresh.
void PageSelector::Inizialize(int16_t, int16_t device)
{
    selected_ = 0;
    clickEnabled_ = true;
    device_ = device;
    RefreshGui(device);
    ShowOutputPairs();
    SetPageTips();
}

// Undoes any pair layout, so a caller that wants bridged pairs shown must run ShowOutputPairs
// afterwards. The input count serves for both groups and must not exceed 8, the buttons a group
// has.
void PageSelector::RefreshGui(int16_t device)
{
    device_ = device;
    buttons_[RoutingPage].left = 45;
    buttons_[LevelPage].left = 510;
    const int n = ModDevice::ValidSlot(device) ? ModDevice::InputCount(device) : 0;
    // A model without channels is never shown; its last layout stays rather than measuring
    // a button that does not exist.
    if (n <= 0)
        return;
    for (int i = 0; i < 8; ++i) {
        for (int page : {i, i + 8}) {
            Button& b = buttons_[size_t(page)];
            b.left = i * ButtonPitch;
            b.width = ButtonWidth;
            b.visible = i < n;
        }
        buttons_[size_t(i + 8)].caption = QString::number(i + 1);
    }
    // The last visible button's right edge: 4 channels give 3 x 330 + 285 = 1275 twips.
    const double groupWidth = buttons_[size_t(n - 1)].left + ButtonWidth;
    groups_[0].width = groupWidth;
    groups_[1].width = groupWidth;
    groups_[0].left = groups_[2].left + groups_[2].width + 60;
    // A group narrower than its caption ("Outputs") leaves the caption room on both sides.
    constexpr double CaptionRoom = 900;
    // With 2 channels the group is 615 wide and the overhang 285, so the outputs start at 975 +
    // 615 + 150 + 285 = 2025 and the total width is 2925.
    const double overhang = std::max(0.0, CaptionRoom - groupWidth);
    groups_[1].left = groups_[0].left + groups_[0].width + 150 + overhang;
    width_ = groups_[1].left + groups_[1].width + overhang;
}

void PageSelector::SetPage(int16_t device, int16_t page)
{
    device_ = device;
    selected_ = page;
}

void PageSelector::Upload(int16_t device, int16_t page)
{
    device_ = device;
    selected_ = page;
    RefreshGui(device);
    ShowOutputPairs();
}

void PageSelector::LockedOut(bool visible, bool enabled)
{
    groups_[1].visible = visible;
    groups_[1].enabled = enabled;
}

void PageSelector::LockedInp(bool visible, bool enabled)
{
    groups_[0].visible = visible;
    groups_[0].enabled = enabled;
}

void PageSelector::eEnabled(bool enabled) { clickEnabled_ = enabled; }

// A click on the selected page returns false, so the host is not told of a change that did not
// happen. SetPage skips all these checks.
bool PageSelector::Click(int page)
{
    if (!clickEnabled_ || page == selected_ || page < 0 || page >= Pages)
        return false;
    if (!groups_[size_t(GroupOf(page))].enabled)
        return false;
    selected_ = int16_t(page);
    return true;
}

void PageSelector::ShowOutputPairs()
{
    if (!ModDevice::ValidSlot(device_))
        return;
    const int model = ModVar::DeviceConn[size_t(device_)].Model;
    if (model == 35)
        for (int m : {0, 2, 4, 6})
            ShowOutputPair(m);
    else if (model == 37)
        for (int m : {0, 2})
            ShowOutputPair(m);
}

// m is the pair's first output, counted from 0. Bridged, button m reaches to the right edge of its
// hidden neighbour: outputs 1 and 2 give 330 + 285 - 0 = 615 twips and the caption "1 / 2". The
// neighbour's own width never changes, so it can restore the single width.
void PageSelector::ShowOutputPair(int m)
{
    Button& a = buttons_[size_t(m + 8)];
    Button& b = buttons_[size_t(m + 9)];
    if (ModFunc::IsOutputBridged(device_, int16_t(m)) == 1) {
        a.width = b.left + b.width - a.left;
        a.caption = QString::number(m + 1) + QStringLiteral(" / ") + QString::number(m + 2);
        b.visible = false;
    } else {
        a.width = b.width;
        a.caption = QString::number(m + 1);
        b.visible = true;
    }
}

void PageSelector::SetPageTips()
{
    for (int i = 0; i < 8; ++i) {
        tips_[size_t(i)] = QStringLiteral("View CH-") + QChar(65 + i);
        tips_[size_t(i + 8)] = QStringLiteral("View CH-") + QChar(49 + i);
    }
    tips_[LevelPage] = QStringLiteral("View Gain/Mute/Meter");
    tips_[RoutingPage] = QStringLiteral("View Routing/Mute");
    groups_[0].caption = QStringLiteral("Inputs");
    groups_[1].caption = QStringLiteral("Outputs");
}
