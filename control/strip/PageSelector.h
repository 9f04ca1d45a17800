// The page selector of the channel window (UCBtnPage): one small button per input, one per
// output (a bridged pair of the bridgeable models shares one wide button), and the two overview
// pages "L" and "R". This is its state and layout in twips; the control only paints it and
// forwards clicks. It sends nothing and keeps no amplifier data.
#pragma once

#include <QString>
#include <array>
#include <cstdint>

class PageSelector {
public:
    static constexpr int Pages = 18;
    static constexpr int LevelPage = 16;
    static constexpr int RoutingPage = 17;
    static constexpr double ButtonWidth = 285;
    static constexpr double ButtonHeight = 375;
    static constexpr double ButtonPitch = 330;
    static constexpr double Height = 810;
    static constexpr uint32_t SelectedColor = 0x1CA0FA;   // orange
    static constexpr uint32_t IdleColor = 0x808080;

    struct Button {
        double left = 0;          // inside its group
        double width = ButtonWidth;
        bool visible = true;
        QString caption;
    };
    // Groups: 0 inputs, 1 outputs, 2 the overview buttons.
    struct Group {
        double left = 0;
        double width = 0;
        bool visible = true;
        bool enabled = true;
        QString caption;
    };

    PageSelector();

    void Inizialize(int16_t reserved, int16_t device);
    // Lays the buttons out for the device's model: single buttons, captions 1..n.
    void RefreshGui(int16_t device);
    // Moves the highlight; raises nothing.
    void SetPage(int16_t device, int16_t page);
    void Upload(int16_t device, int16_t page);
    void LockedOut(bool visible, bool enabled);
    void LockedInp(bool visible, bool enabled);
    void eEnabled(bool enabled);

    // A click on a page's button: true when the page changed (the host then gets PageChanged).
    bool Click(int page);

    int16_t SelectedPage() const { return selected_; }
    int16_t Device() const { return device_; }
    bool ClickEnabled() const { return clickEnabled_; }
    double Width() const { return width_; }
    int GroupOf(int page) const { return page < 8 ? 0 : page < 16 ? 1 : 2; }
    const Button& ButtonAt(int page) const { return buttons_[size_t(page)]; }
    const Group& GroupAt(int group) const { return groups_[size_t(group)]; }
    const QString& Tip(int page) const { return tips_[size_t(page)]; }
    uint32_t ButtonColor(int page) const { return page == selected_ ? SelectedColor : IdleColor; }

private:
    void ShowOutputPairs();
    void ShowOutputPair(int m);
    void SetPageTips();

    int16_t selected_ = 0;
    bool clickEnabled_ = true;
    int16_t device_ = 0;
    double width_ = 0;
    std::array<Button, Pages> buttons_{};
    std::array<Group, 3> groups_{};
    std::array<QString, Pages> tips_{};
};
