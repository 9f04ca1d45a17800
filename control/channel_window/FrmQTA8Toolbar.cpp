// The channel window's tool bar: the program, preset, copy, backup, lock and service buttons,
// the preset name, the identify button, the page selector, the AEQ button, the on-line state
// and the standby switch. Their events go to ChannelToolbar, ChannelEditor and RoutingEditors.
#include "control/channel_window/FrmQTA8Parts.h"

#include "control/channel_window/ChannelLayout.h"
#include "control/channel_window/ChannelToolbar.h"
#include "control/channel_window/RoutingEditors.h"
#include "control/strip/UCBtnPage.h"
#include "platform/widgets/ClickLabel.h"
#include "platform/widgets/ControlLook.h"
#include "platform/widgets/FitText.h"
#include "platform/widgets/Pictures.h"
#include "platform/widgets/Twips.h"
#include "platform/widgets/UCButton.h"

#include <QLabel>

namespace ChannelPages {

namespace {

constexpr double ToolbarHeight = 870;

// Tool-bar buttons: index, left. The page selector sits left of button 6 (ChannelLayout).
struct ToolButton {
    int index;
    double left;
    const char* caption;
    const char* tip;
};
// The buttons are narrow, so that the whole window fits a main window 1,280 pixels wide: their
// captions take one font, the largest at which the longest ("Settings", "Restore") fits.
constexpr double ToolButtonWidth = 660;
constexpr double ToolButtonHeight = 615;
constexpr double ToolButtonTop = 120;
// The frame is the button's alone: a caption inside it keeps its whole width for its text.
// A button the locks switch off reads as out of reach: its border sunk, its caption in the
// disabled text colour.
constexpr const char* ToolButtonStyle = "ClickLabel { border: 1px solid #526383; border-radius: 4px; background: #1e1e1e; }"
                                        "ClickLabel:disabled { border-color: #353b47; }";
// The left-hand row is closer: it ends before the page selector of the eight-channel model
// (the widest) begins; its captions narrow to their buttons.
constexpr double LeftButtonWidth = 595;
constexpr double LeftButtonPitch = 620;
constexpr double ToolLeft(int k) { return 120 + LeftButtonPitch * k; }
constexpr double ToolRight(int k) { return ChannelLayout::SelectorAnchorLeft + (ToolButtonWidth + 30) * k; }
static_assert(ToolLeft(12) + LeftButtonWidth < ChannelLayout::SelectorAnchorLeft - ChannelLayout::WidestSelector - 240,
              "the tool bar's left row runs under the page selector");
constexpr ToolButton ToolButtons[] = {
    {0, ToolLeft(0), "Load", "Load Program"},          {1, ToolLeft(1), "Save", "Save Program"},
    {2, ToolLeft(2), "Store", "Store Program"},       {3, ToolLeft(3), "Recall", "Recall Program"},
    {7, ToolLeft(4), "Load Preset", "Load channel preset"}, {8, ToolLeft(5), "Save Preset", "Save channel preset"},
    {16, ToolLeft(6), "Copy", "Copy channel"},        {17, ToolLeft(7), "Restore", "Device Restore"},
    {18, ToolLeft(8), "Backup", "Device Backup"},     {14, ToolLeft(9), "Factory", "Recall factory program"},
    {4, ToolLeft(10), "GUI", "User Lock GUI"},         {5, ToolLeft(11), " Pwd", "Admin Login"},
    {15, ToolLeft(12), "Panel", "User Lock Panel"},    {6, ToolRight(0), " Version", "Info version"},
    {12, ToolRight(1), "FW Update", "Firmware Update"}, {13, ToolRight(2), "Settings", "Settings"},
};
// Room between a caption and its button's border, in pixels.
constexpr int CaptionMargin = 4;
// Captions the logic gives the lock buttons later: the font is chosen so that they fit too.
constexpr const char* LaterCaptions[][2] = {{"Login", " Pwd"}, {"Logout", " Pwd"}};
// The factory-test label, under the left row's last four buttons; the logic shows it only in a
// run started with the factory-test keys.
constexpr Box FactoryTestBox{ToolLeft(9), ToolButtonTop + ToolButtonHeight, ToolLeft(12) + LeftButtonWidth - ToolLeft(9), 135};
constexpr Box IdentifyBox{16920, 120, 630, 615};
// From the preset buttons rightwards: room for 16 characters and " (*)".
constexpr Box PresetNameBox{ToolLeft(4), ToolButtonTop + ToolButtonHeight, ToolLeft(8) - ToolLeft(4), 135};
constexpr Box AeqBox{17640, 180, 705, 255};
constexpr Box StatusBox{17490, 495, 1005, 210};
constexpr Box StandbyBox{18480, 150, 555, 555};

void ApplyPageSelector(QWidget* w, const Key&, Prop property, const QVariant& value)
{
    // The selector paints its own state; only its place comes from the store.
    if (property == Prop::Left)
        w->move(Twips::ToPixels(value.toDouble()), w->y());
    else if (property == Prop::Visible)
        w->setVisible(value.toBool());
    static_cast<UCBtnPage*>(w)->Refresh();
}

void ApplyStandbyPicture(QWidget* w, const Key& key, Prop property, const QVariant& value)
{
    if (property == Prop::Picture)
        ShowStandby(w, value.toString() == QLatin1String("ImgStandbyOn"));
    else
        ApplyPlain(w, key, property, value);
}

// Every caption of the bar in the one font at which all of them fit their buttons (wrapped onto
// two lines where a caption has two words), later captions of the lock buttons included.
void ShowInOneFont(const std::vector<std::pair<QLabel*, QString>>& captions)
{
    std::vector<std::pair<QString, QSize>> fitted;
    for (const auto& [label, text] : captions)
        fitted.emplace_back(text, label->contentsRect().size());
    for (const auto& later : LaterCaptions)
        for (const auto& [label, text] : captions)
            if (text == QString::fromLatin1(later[1]).trimmed())
                fitted.emplace_back(QString::fromLatin1(later[0]), label->contentsRect().size());
    const QFont font = FitText::FontForAll(captions.front().first->font(), fitted);
    for (const auto& [label, text] : captions) {
        label->setFont(font);
        label->setWordWrap(true);
        label->setText(text);
    }
}

} // namespace

void ShowStandby(QWidget* standby, bool standbyOn)
{
    if (auto* s = qobject_cast<QLabel*>(standby)) {
        s->setPixmap(Pictures::StandbyButton(standbyOn, s->size()));
        ControlLook::SetPlainToolTip(s, standbyOn ? QStringLiteral("Standby=ON") : QStringLiteral("Standby=OFF"));
    }
}

QWidget* BuildToolbar(Parts& parts)
{
    QWidget* window = parts.Window();
    QWidget* toolbar = Frame(window, {0, 0, ChannelEditor::WindowWidth, ToolbarHeight}, WindowBack);
    std::vector<std::pair<QLabel*, QString>> captions;
    for (const ToolButton& t : ToolButtons) {
        auto* button = new ClickLabel(toolbar);
        const double width = t.left < ChannelLayout::SelectorAnchorLeft ? LeftButtonWidth : ToolButtonWidth;
        button->setGeometry(Twips::Rect(t.left, ToolButtonTop, width, ToolButtonHeight));
        button->setStyleSheet(QLatin1String(ToolButtonStyle));
        button->setCursor(Qt::PointingHandCursor);
        ControlLook::SetPlainToolTip(button, QString::fromLatin1(t.tip));
        parts.Bind(Ctl::ImageBtn, t.index, button);
        QLabel* caption = Label(button, QString(), {0, 0, width, ToolButtonHeight});
        caption->setAttribute(Qt::WA_TransparentForMouseEvents);
        caption->setContentsMargins(CaptionMargin, 0, CaptionMargin, 0);
        QPalette dim = caption->palette();
        dim.setColor(QPalette::Disabled, QPalette::WindowText, Twips::Bgr(ControlLook::DisabledText));
        caption->setPalette(dim);
        captions.emplace_back(caption, QString::fromLatin1(t.caption).trimmed());
        parts.Bind(Ctl::LblBtn, t.index, caption);
        // The tool bar's buttons go while the amplifier stands by.
        parts.Bind(Ctl::FrameBtnIcon, 0, button, false);
        const int index = t.index;
        QObject::connect(button, &ClickLabel::clicked, window, [index] { ChannelToolbar::ImageBtnClick(index); });
    }
    // The output's channel preset name under the two preset buttons (ModPresetChannel).
    parts.Bind(Ctl::LabelChPreset, 0,
               Label(toolbar, QString(), PresetNameBox, 0x1CA0FA, 6.5, false, Qt::AlignLeft | Qt::AlignVCenter));
    auto* factoryTest = new ClickLabel(QStringLiteral("FACTORY TEST"), toolbar);
    factoryTest->setTextFormat(Qt::PlainText);
    factoryTest->setGeometry(Twips::Rect(FactoryTestBox.left, FactoryTestBox.top, FactoryTestBox.width, FactoryTestBox.height));
    factoryTest->setFont(ControlLook::SansFont(6.5, true));
    factoryTest->setAlignment(Qt::AlignCenter);
    factoryTest->setStyleSheet(QStringLiteral("ClickLabel { color: #fa8c1c; }"));
    factoryTest->setCursor(Qt::PointingHandCursor);
    factoryTest->hide();
    parts.Bind(Ctl::Label12, 0, factoryTest);
    QObject::connect(factoryTest, &ClickLabel::clicked, window, [] { ChannelToolbar::FactoryTestClicked(); });
    auto* identify = new ClickLabel(toolbar);
    identify->setGeometry(Twips::Rect(IdentifyBox.left, IdentifyBox.top, IdentifyBox.width, IdentifyBox.height));
    identify->setStyleSheet(QLatin1String(ToolButtonStyle));
    identify->setCursor(Qt::PointingHandCursor);
    ControlLook::SetPlainToolTip(identify, QStringLiteral("Device Identify"));
    QLabel* identifyCaption = Label(identify, QString(), {0, 0, IdentifyBox.width, IdentifyBox.height});
    identifyCaption->setAttribute(Qt::WA_TransparentForMouseEvents);
    identifyCaption->setContentsMargins(CaptionMargin, 0, CaptionMargin, 0);
    captions.emplace_back(identifyCaption, QStringLiteral("Identify"));
    ShowInOneFont(captions);
    parts.Bind(Ctl::LblButtonIdentify, 0, identifyCaption);
    QObject::connect(identify, &ClickLabel::pressed, window, [] { ChannelToolbar::IdentifyDown(); });
    QObject::connect(identify, &ClickLabel::released, window, [] { ChannelToolbar::IdentifyUp(); });

    auto* pageButtons = new UCBtnPage(ChannelEditor::Selector(), toolbar);
    pageButtons->move(0, Twips::ToPixels(60));
    parts.Bind(Ctl::UCBtnPage1, 0, pageButtons, Kind{ApplyPageSelector});
    QObject::connect(pageButtons, &UCBtnPage::PageClicked, window,
                     [](int page) { ChannelEditor::PageButtonClicked(page); });

    auto* aeq = new UCButton(toolbar);
    aeq->Initialize(QStringLiteral("AEQ"), 8, QStringLiteral("AUTO EQUALIZER"), 0, WindowBack, 0, true, AeqBox.height,
                    AeqBox.width);
    aeq->move(Twips::ToPixels(AeqBox.left), Twips::ToPixels(AeqBox.top));
    parts.Bind(Ctl::UCBtnAEQ, 0, aeq);
    QObject::connect(aeq, &UCButton::Click, window, [] { ChannelToolbar::AeqClicked(); });
    // The amplifier's on-line state under the AEQ button (the main tick writes it).
    QLabel* status = Label(toolbar, QString(), StatusBox, 0xE0E0E0, 7, true);
    parts.Bind(Ctl::LabelStatusEdit, 0, status);
    // The standby switch, drawn as the device strips of the main window draw theirs.
    auto* standby = new ClickLabel(toolbar);
    standby->setGeometry(Twips::Rect(StandbyBox.left, StandbyBox.top, StandbyBox.width, StandbyBox.height));
    standby->setCursor(Qt::PointingHandCursor);
    parts.Bind(Ctl::ImageStandBy, 0, standby, Kind{ApplyStandbyPicture});
    ShowStandby(standby, false);
    QObject::connect(standby, &ClickLabel::clicked, window, [] { RoutingEditors::StandbyClicked(); });
    return toolbar;
}

} // namespace ChannelPages
