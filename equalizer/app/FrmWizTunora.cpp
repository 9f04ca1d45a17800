/*
 * Builds the equalizer's main window, gives its widgets their texts, settings and places, and
 * turns user and system events into calls to the page logic. The constructor makes the widgets and
 * files them in three tables: items_ for placing, setup_ for start settings and captions_ for
 * texts. Form_Load then loads the texts, fills the controls and starts the equalizer, so it must
 * follow construction. After that the logic drives the window through the Show methods and through
 * the geometry table, which ApplyGeometry copies to the widgets. Closing runs the unload logic
 * once and emits Ended.
 */
#include "equalizer/app/FrmWizTunora.h"

#include "equalizer/app/BridgeLink.h"
#include "equalizer/app/ChannelStages.h"
#include "equalizer/app/FrmWarning.h"
#include "equalizer/app/ModLanguageStrings.h"
#include "equalizer/app/MouseTracking.h"
#include "equalizer/app/PageSelection.h"
#include "equalizer/app/PlotView.h"
#include "equalizer/app/PopupRouting.h"
#include "equalizer/app/UCPlotPlace.h"
#include "equalizer/widgets/UCUpDown.h"
#include "equalizer/app/WindowLifecycle.h"
#include "equalizer/app/WizBuild.h"
#include "equalizer/app/WizStartup.h"
#include "equalizer/measure/FrmIrPage.h"
#include "equalizer/app/frmImages.h"
#include "equalizer/design/FrmDesignPage.h"
#include "equalizer/design/SmoothingPanel.h"
#include "equalizer/plot/UCPlotCalcolate.h"
#include "equalizer/sessions/FrmListenPage.h"
#include "equalizer/sessions/ListenPage.h"
#include "equalizer/support/ModAEQWheelMouse.h"
#include "platform/FilterMath.h"
#include "platform/widgets/ClickLabel.h"
#include "platform/widgets/GridTabFile.h"
#include "platform/widgets/PopupMenuBuilder.h"
#include "platform/widgets/ProgramEnd.h"
#include "platform/widgets/UCButton.h"
#include "platform/widgets/UCCombo.h"
#include "platform/widgets/UCVerticalPic.h"
#include "platform/widgets/UCvScroll.h"
#include "platform/widgets/Twips.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QLabel>
#include <QWheelEvent>
#include <QWindow>

#include <utility>

namespace {

using I = WizItem;
using C = SetupControl;

constexpr int SampleRate = 48000;
constexpr unsigned WindowBack = 0x141414, ToolbarBack = 0x101010, PanelBack = 0x202020, CaptionText = 0xC0C0C0;

QString Css(unsigned bgr)
{
    return Twips::Bgr(bgr).name();
}

QSize PixelSize(double widthTwips, double heightTwips)
{
    return QSize(Twips::ToPixels(widthTwips), Twips::ToPixels(heightTwips));
}

// Where the window's own controls sit inside their panels (twips); the set-up gives sizes.
struct Placement {
    SetupControl control;
    // The panel has to be in items_ before the control is made, because it becomes the control's
    // parent.
    WizItem panel;
    double left, top;
};
// Lists the controls that sit in the panels of the three plot pages. The four page buttons, the
// session label and the AEQ mode box are missing on purpose: BuildToolbar and BuildInfoPage make
// those.
constexpr Placement Placements[] = {
    {C::UCComboAsio0, I::FrameParamMis0, 120, 600},      {C::UCComboAsio1, I::FrameParamMis0, 120, 1350},
    {C::UCComboAsio2, I::FrameParamMis0, 120, 2100},     {C::UCBtnCtrlPnl0, I::FrameParamMis0, 120, 2580},
    {C::UCBtnAsio0, I::FrameParamMis1, 120, 450},        {C::UCBtnAsio1, I::FrameParamMis1, 1800, 450},
    {C::UCComboLabelChannel, I::FrameParam0, 1560, 420}, {C::UCComboLabelIIRMax, I::FrameParam0, 1560, 960},
    {C::UCComboLabelFIRMax, I::FrameParam0, 1560, 1500}, {C::UCLabelAutotIrCutWin, I::FrameParam1, 2520, 2160},
    {C::UCUpDownTaper, I::FrameParam1, 2520, 1620},      {C::UCLabelFileList, I::FrameParam3, 120, 420},
    {C::UCUpDownTargetLevel, I::FrameParam3, 2520, 900}, {C::UCLabelSaveTarget, I::FrameParam3, 120, 4380},
    {C::UCUpDownBoost, I::FrameParam4, 2520, 420},       {C::UCLabelShow0, I::FrameMagn, 120, 120},
    {C::UCLabelAutoFreq0, I::FrameMagn, 1320, 120},      {C::UCLabelShow1, I::FramePhase, 120, 120},
    {C::UCLabelAutoFreq1, I::FramePhase, 1320, 120},     {C::UCUpDownnFilterIIR, I::FrameIir, 2520, 120},
    {C::UCLabelFileListPPeq, I::FrameParam5, 120, 420},  {C::UCLabelSavePost, I::FrameParam5, 120, 2280},
    {C::UCComboAsio3, I::FrameParamListen0, 120, 600},   {C::UCComboAsio4, I::FrameParamListen0, 120, 1350},
    {C::UCComboAsio5, I::FrameParamListen0, 120, 2100},  {C::UCBtnCtrlPnl1, I::FrameParamListen0, 120, 2580},
    {C::UCComboSession, I::FrameParamListen1, 120, 600}, {C::UCBtnSession0, I::FrameParamListen1, 120, 1050},
    {C::UCBtnSession1, I::FrameParamListen1, 1275, 1050}, {C::UCBtnSession2, I::FrameParamListen1, 120, 3120},
    {C::UCBtnSession3, I::FrameParamListen1, 1275, 3120}, {C::UCBtnSession4, I::FrameParamListen1, 2430, 3120},
    {C::UCBtnSession5, I::FrameParamListen1, 120, 3570}, {C::UCBtnAsio2, I::FrameParamListen1, 1275, 3570},
    {C::UCBtnAsio3, I::FrameParamListen1, 2430, 3570},   {C::UCBtnByp0, I::FrameParamListen1, 870, 4020},
    {C::UCBtnByp1, I::FrameParamListen1, 2430, 4020},
};
// 4350 is the caption's top, 285 the height CaptionLabel gives it and 100 a margin, which makes
// 4735 twips. Moving the lowest control of this panel means changing this sum too.
constexpr double ListenPanelBottom = 4350 + 285 + 100;     // the "Link" caption is the lowest

} // namespace

// A window of its own whatever its parent (the control program's build opens it over the
// verification window): the wheel's filter below sits on its native window, made here.
FrmWizTunora::FrmWizTunora(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("FrmWizTunora"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Twips::Bgr(WindowBack));
    palette.setColor(QPalette::WindowText, Twips::Bgr(CaptionText));
    setPalette(palette);
    resize(PixelSize(21000, 12900));

    // The build order counts: BuildPanelContents looks up panels that BuildPlotPage has put in
    // items_, and the page objects are made after the panels they work with.
    BuildPlots();
    BuildToolbar();
    BuildInfoPage();
    for (int page = 1; page <= 3; ++page)
        BuildPlotPage(page);
    BuildPanelContents();
    if (!WizBuild::Reduced())
        irPage_ = new FrmIrPage(*this);   // the IR page's buttons and windows; owned by this window
    timerProcessing_.setInterval(150);
    ListenPage::ListenPanelContentHeight = ListenPanelBottom;
    // The wheel is seen once per step on the window itself, before a control gets it.
    create();
    // windowHandle() is null until create() has made the native window, so the filter can only be
    // installed after it. On the native window a wheel step is seen once, while widgets may pass
    // the same step on from child to parent.
    windowHandle()->installEventFilter(this);
}

FrmWizTunora::~FrmWizTunora()
{
    // The pages go while this is still the whole window: the controls' destruction below moves
    // the focus, and a box's focus-out (or a logic call through a page's view) must not reach a
    // page that calls into a window already taken down to a plain widget.
    delete irPage_;
    delete listenPage_;
    delete designPage_;
    // The shared device list is cleared only while it still points to this window's object. A list
    // that another owner has set since then stays in use, and no pointer to the released object
    // remains.
    if (soundCards_ && ModAEQAsio::DeviceList() == soundCards_.get())
        ModAEQAsio::UseDeviceList(nullptr);
}

// Files the widget under its item so that ApplyGeometry can place and show it; a widget not filed
// here keeps the place it was given by hand. Filing a second widget under the same item replaces
// the first in the table.
QWidget* FrmWizTunora::Place(WizItem item, QWidget* widget)
{
    widget->setObjectName(QString::fromLatin1(WizGeometry::Name(item)));
    items_[size_t(item)] = widget;
    return widget;
}

// Makes an empty label with a fixed height of 285 twips and files it as a caption target;
// ApplyWindowTexts fills in the text later. Plain text format keeps characters such as < in a
// translation from being read as markup.
QLabel* FrmWizTunora::CaptionLabel(CaptionTarget target, QWidget* parent, double left, double top, double width)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(Twips::Rect(left, top, width, 285));
    captions_[size_t(target)] = label;
    return label;
}

void FrmWizTunora::BuildToolbar()
{
    auto* toolbar = Place(I::FrameToolBar, new QWidget(this));
    toolbar->setAutoFillBackground(true);
    QPalette colours = toolbar->palette();
    colours.setColor(QPalette::Window, Twips::Bgr(ToolbarBack));
    toolbar->setPalette(colours);

    auto* logo = static_cast<QLabel*>(Place(I::Image3, new QLabel(toolbar)));
    logo->setPixmap(frmImages::Logo(PixelSize(1695, 255)));
    imageProcessing_ = static_cast<QLabel*>(Place(I::ImageProcessing, new QLabel(toolbar)));
    imageProcessing_->setPixmap(frmImages::Processing(0, PixelSize(480, 480)));
    for (int k = 0; k < 3; ++k) {
        plotView_[size_t(k)] = new ClickLabel(toolbar);
        Place(I::ImagePlotView0 + k, plotView_[size_t(k)]);
        plotView_[size_t(k)]->setCursor(Qt::PointingHandCursor);
        // The picture is filed as a caption target too, so that ApplyWindowTexts can reach it. The
        // index arithmetic needs the three ImagePlotView values to follow one another in both
        // enums.
        captions_[size_t(int(CaptionTarget::ImagePlotView0) + k)] = plotView_[size_t(k)];
        connect(plotView_[size_t(k)], &ClickLabel::clicked, this, [k] { PlotView::ImagePlotView_Click(k); });
        ShowPlotViewPicture(k, k == PlotView::PlotViewMode);
    }
    auto* session = Place(I::FrameSession, new QWidget(toolbar));
    auto* sessionName = new UCComboLabel(session);
    sessionName->move(0, Twips::ToPixels(90));
    setup_[size_t(C::UCComboLabelSession)] = sessionName;

    // k picks the picture and not a position, so the gap between 4 and 6 is harmless. Buttons 1
    // and 3 belong to the session frame and move and hide with it; the others sit on the toolbar
    // itself.
    const struct {
        int k;
        WizItem item;
        QWidget* parent;
        CaptionTarget tip;
    } buttons[] = {
        {1, I::ImageBtn1, session, CaptionTarget::ImageBtn1}, {2, I::ImageBtn2, toolbar, CaptionTarget::ImageBtn2},
        {3, I::ImageBtn3, session, CaptionTarget::ImageBtn3}, {4, I::ImageBtn4, toolbar, CaptionTarget::ImageBtn4},
        {6, I::ImageBtn6, toolbar, CaptionTarget::ImageBtn6}, {7, I::ImageBtn7, toolbar, CaptionTarget::ImageBtn7},
    };
    for (const auto& b : buttons) {
        auto* button = new ClickLabel(b.parent);
        Place(b.item, button);
        button->setPixmap(frmImages::ToolButton(b.k, PixelSize(495, 495)));
        button->setCursor(Qt::PointingHandCursor);
        captions_[size_t(b.tip)] = button;
    }
    for (int k = 0; k < 4; ++k) {
        auto* button = new UCButton(toolbar);
        Place(I::UCBtnSelPage0 + k, button);
        // A page button is filed twice: under its item for its place, and under its control for
        // caption, colours and status.
        setup_[size_t(int(C::UCBtnSelPage0) + k)] = button;
        connect(button, &UCButton::Click, this, [k] { PageSelection::UCBtnSelPage_Click(k); });
    }
}

void FrmWizTunora::BuildInfoPage()
{
    auto* page = Place(I::FramePages0, new QWidget(this));
    auto* title = CaptionLabel(CaptionTarget::LabelTitle, page, 90, 90, 27705);
    // The title is also a placed item, so the geometry table can move it, unlike the other
    // captions on this page apart from Label2_3.
    Place(I::LabelTitle, title);
    QFont big = title->font();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    title->setFont(big);
    title->setStyleSheet(QStringLiteral("color: %1;").arg(Css(0x1CA0FA)));

    CaptionLabel(CaptionTarget::LabelPage0_0, page, 270, 960, 1500);
    auto* mode = new UCCombo(page);
    mode->move(Twips::ToPixels(1800), Twips::ToPixels(900));
    setup_[size_t(C::UCComboAEQMode)] = mode;

    // the loudspeaker geometry, shown in the second AEQ mode only
    const bool geometry = DesignPage::SmoothingPanel::AeqMode != 0;
    CaptionLabel(CaptionTarget::LabelPage0_1, page, 270, 1680, 1500)->setVisible(geometry);
    // The three captions start at 1800, 4800 and 7800 twips; a width of 2900 leaves a gap of 100
    // between them.
    for (int g = 0; g < 3; ++g)
        CaptionLabel(CaptionTarget(int(CaptionTarget::LabelGeo0) + g), page, 1800 + g * 3000, 1680, 2900)->setVisible(geometry);
    CaptionLabel(CaptionTarget::Label2_2, page, 270, 2160, 12000)->setVisible(geometry);
    CaptionLabel(CaptionTarget::Label2_1, page, 270, 2520, 12000)->setVisible(geometry);

    // the description: three general lines, then two lines for each of the plot pages
    const char* pageNames[] = {"- \"IR\":", "- \"AEQ\":", "- \"LISTEN\":"};
    double top = 3240;
    for (int line = 0; line < 10; ++line) {
        const int pageLine = line - 3;
        if (pageLine >= 0 && pageLine < 6 && pageLine % 2 == 0) {
            auto* name = new QLabel(QString::fromLatin1(pageNames[pageLine / 2]), page);
            name->setGeometry(Twips::Rect(270, top + 120, 1500, 285));
            name->setStyleSheet(QStringLiteral("color: %1;").arg(Css(0x1CA0FA)));
            top += 120;
        }
        const double left = pageLine >= 0 && pageLine < 6 ? 1800 : 270;
        CaptionLabel(CaptionTarget(int(CaptionTarget::Label9_0) + line), page, left, top, 18000);
        top += 360;
    }
    Place(I::Label2_3, CaptionLabel(CaptionTarget::Label2_3, page, 270, 9480, 10140));
}

// Builds one plot page from its row in the table. The empty row 0 lets the page number serve as
// the index, so page must be 1, 2 or 3.
void FrmWizTunora::BuildPlotPage(int page)
{
    const struct {
        WizItem frame, strip, border, fix, mobile, firstPanel, scroll;
        int panels;
    } pages[] = {
        {},
        {I::FramePages1, I::FrameVerticalMis, I::ShapeExternalMis, I::FrameParamFixMis, I::FrameParamMobileMis,
         I::FrameParamMis0, I::UCvScrollMis, 3},
        {I::FramePages2, I::FrameVertical, I::ShapeExternal, I::FrameParamFix, I::FrameParamMobile, I::FrameParam0,
         I::UCvScroll1, 6},
        {I::FramePages3, I::FrameVerticalListen, I::ShapeExternalListen, I::FrameParamFixListen,
         I::FrameParamMobileListen, I::FrameParamListen0, I::UCvScrollListen, 2},
    };
    const auto& p = pages[page];
    auto* frame = Place(p.frame, new QWidget(this));
    auto* border = Place(p.border, new QFrame(frame));
    border->setStyleSheet(QStringLiteral("QFrame { border: 1px solid %1; border-radius: 4px; }").arg(Css(0x505050)));
    auto* strip = Place(p.strip, new QWidget(frame));
    // the strips stacked edge to edge, each at the foot of the one before
    constexpr double stripHeight = 1500;
    for (int i = 0; i < p.panels; ++i) {
        auto* pic = new UCVerticalPic(strip);
        // On page 2 the six strips start at 0, 1500 and so on up to 7500 twips and end at 9000.
        pic->setGeometry(Twips::Rect(0, i * stripHeight, 225, stripHeight));
        strips_[size_t(page)][size_t(i)] = pic;
        connect(pic, &UCVerticalPic::SelectedPic, this, [page, i](bool) { PageSelection::StripClicked(page, i); });
    }
    auto* fix = Place(p.fix, new QWidget(frame));
    // The panels sit in mobile, and mobile sits in fix. Qt clips a child to its parent, so only
    // the part of the panel column inside fix can be seen, which is what makes scrolling possible.
    auto* mobile = Place(p.mobile, new QWidget(fix));
    for (int i = 0; i < p.panels; ++i) {
        auto* panel = new QFrame(mobile);
        // Panels are found by adding to the first one, so the panel items of a page must stay
        // consecutive in WizItem.
        Place(p.firstPanel + i, panel);
        panel->setAutoFillBackground(true);
        QPalette colours = panel->palette();
        colours.setColor(QPalette::Window, Twips::Bgr(PanelBack));
        panel->setPalette(colours);
        auto* title = new QLabel(panel);
        title->setGeometry(Twips::Rect(15, 15, 3705, 225));
        title->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(Css(CaptionText)));
        panelTitles_[size_t(page)][size_t(i)] = title;
        auto* image = new ClickLabel(panel);
        image->setGeometry(Twips::Rect(3540, 30, 180, 180));
        image->setPixmap(frmImages::ImageEdit(1, image->size()));
        image->setCursor(Qt::PointingHandCursor);
        panelImages_[size_t(page)][size_t(i)] = image;
        connect(image, &ClickLabel::clicked, this, [page, i] { PageSelection::PanelImageClicked(page, i); });
        // Qt reports the second press of a quick pair as a double click, so both signals lead to
        // the same handler.
        connect(image, &ClickLabel::doubleClicked, this, [page, i] { PageSelection::PanelImageClicked(page, i); });
    }
    auto* scroll = new UCvScroll(frame);
    Place(p.scroll, scroll);
    scrolls_[size_t(page)] = scroll;
    connect(scroll, &UCvScroll::ValueChanged, this, [page](int32_t value) { PlotView::PanelScroll_ValueChanged(page, value); });
    // This signal's handler reads the position from the bar itself, while ValueChanged above
    // brings the value along.
    connect(scroll, &UCvScroll::ValueScrollChanged, this,
            [page, scroll] { PlotView::PanelScroll_ValueScrollChanged(page, scroll->ucmValue()); });
    // These three sub-panels lie inside the fifth panel of page 2, so they can only be made after
    // the loop has filed FrameParam4.
    if (page == 2) {
        for (WizItem sub : {I::FrameMagn, I::FramePhase, I::FrameIir})
            Place(sub, new QWidget(items_[size_t(I::FrameParam4)]));
    }
}

void FrmWizTunora::BuildPanelContents()
{
    // set-up controls of the pages' panels
    for (const Placement& placement : Placements) {
        QWidget* parent = items_[size_t(placement.panel)];
        // The set-up table decides which widget class is made, so Placements need not repeat it.
        // The list is built again for each placement; at this point only the kind is used, and
        // captions follow in InitWizAeqOcx.
        const auto kind = [&] {
            for (const ControlSetup::Row& row : ControlSetup::InitWizAeqOcx())
                if (row.control == placement.control)
                    return row.kind;
            return ControlSetup::Kind::Button;
        }();
        QWidget* widget = nullptr;
        switch (kind) {
        case ControlSetup::Kind::Button: {
            auto* button = new UCButton(parent);
            widget = button;
            // The two stage buttons are the only ones connected here, with index 0 for IIR and 1
            // for FIR.
            if (placement.control == C::UCBtnByp0 || placement.control == C::UCBtnByp1) {
                const int index = placement.control == C::UCBtnByp0 ? 0 : 1;
                connect(button, &UCButton::Click, this, [index] { ChannelStages::UCBtnByp_Click(index); });
            }
            break;
        }
        case ControlSetup::Kind::ComboLabel:
            widget = new UCComboLabel(parent);
            break;
        case ControlSetup::Kind::Combo:
            widget = new UCCombo(parent);
            break;
        case ControlSetup::Kind::UpDown:
            widget = new UCUpDown(parent);
            break;
        }
        widget->setObjectName(QString::fromLatin1(ControlSetup::Name(placement.control)));
        // Sets the position only; the size comes with the row that InitWizAeqOcx applies.
        widget->move(Twips::ToPixels(placement.left), Twips::ToPixels(placement.top));
        setup_[size_t(placement.control)] = widget;
    }

    // captions of the sound-card, device and session panels
    auto* irCard = items_[size_t(I::FrameParamMis0)];
    CaptionLabel(CaptionTarget::Label5_7, irCard, 120, 330, 3285);
    CaptionLabel(CaptionTarget::Label5_10, irCard, 120, 1080, 3285);
    CaptionLabel(CaptionTarget::Label5_5, irCard, 120, 1830, 3285);
    auto* listenCard = items_[size_t(I::FrameParamListen0)];
    CaptionLabel(CaptionTarget::Label5_13, listenCard, 120, 330, 3285);
    CaptionLabel(CaptionTarget::Label5_18, listenCard, 120, 1080, 3285);
    CaptionLabel(CaptionTarget::Label5_11, listenCard, 120, 1830, 3285);
    // why no sound card can be chosen, in the rows of the channel boxes it stands for
    for (size_t k = 0; k < soundCardNotices_.size(); ++k) {
        auto* notice = new QLabel(k == 0 ? irCard : listenCard);
        notice->setObjectName(QStringLiteral("LabelNoSoundCard"));
        notice->setTextFormat(Qt::PlainText);
        notice->setWordWrap(true);
        notice->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // From 1080 to 2520 twips the notice covers the second and third captions with their
        // boxes, which is why ShowSoundCardNotice hides those while it shows. The first box, at
        // 600, stays free.
        notice->setGeometry(Twips::Rect(120, 1080, 3285, 1440));
        notice->hide();
        soundCardNotices_[k] = notice;
    }
    auto* device = items_[size_t(I::FrameParam0)];
    CaptionLabel(CaptionTarget::Label5_6, device, 120, 435, 1380);
    CaptionLabel(CaptionTarget::Label5_4, device, 120, 975, 1380);
    CaptionLabel(CaptionTarget::Label5_9, device, 120, 1515, 1380);
    auto* importExport = items_[size_t(I::FrameParamMis2)];
    for (int k = 0; k < 2; ++k) {
        auto* button = new ClickLabel(importExport);
        button->setGeometry(Twips::Rect(120 + k * 600, 420, 495, 495));
        button->setPixmap(frmImages::ToolButton(k == 0 ? 7 : 2, button->size()));
        button->setCursor(Qt::PointingHandCursor);
        captions_[size_t(int(CaptionTarget::ImageBtnIr0) + k)] = button;
    }
    auto* importLabel = new QLabel(importExport);
    // InitWizAeqOcx finds this label by its object name, as it is kept in none of the tables; both
    // places must use the same name.
    importLabel->setObjectName(QStringLiteral("LabelImportExportIR"));
    importLabel->setTextFormat(Qt::PlainText);
    importLabel->setGeometry(Twips::Rect(1380, 540, 2280, 285));

    auto* listen = items_[size_t(I::FrameParamListen1)];
    CaptionLabel(CaptionTarget::Label5_8, listen, 120, 330, 2265);
    gridTabSession_ = new GridTabFile(listen);
    Place(I::GridTabSession, gridTabSession_);
    // the list sizes itself to its rows; its place stays
    Geometry().SetBox(I::GridTabSession, 120, 1500, Twips::FromPixels(gridTabSession_->width()),
                      Twips::FromPixels(gridTabSession_->height()));
    // The item must be visible in the table as well, since ApplyGeometry takes visibility from
    // there.
    Geometry().SetVisible(I::GridTabSession, true);
    // When the list changes its own size, the table follows. Otherwise the next time its box is
    // applied the list would go back to the old size.
    connect(gridTabSession_, &GridTabFile::AutoSizeGrid, this, [this] {
        Geometry().SetWidth(I::GridTabSession, Twips::FromPixels(gridTabSession_->width()));
        Geometry().SetHeight(I::GridTabSession, Twips::FromPixels(gridTabSession_->height()));
    });
    CaptionLabel(CaptionTarget::LabelInfosFix6, listen, 120, 4050, 900);
    imageBypBtnLink_ = new ClickLabel(listen);
    imageBypBtnLink_->setGeometry(Twips::Rect(2010, 3990, 345, 240));
    imageBypBtnLink_->setCursor(Qt::PointingHandCursor);
    connect(imageBypBtnLink_, &ClickLabel::clicked, this, [] { ChannelStages::ImageBypBtnLink_Click(); });
    // The caption is centred under the link button: 1965 plus half of 435 and 2010 plus half of
    // 345 both give 2182.5.
    CaptionLabel(CaptionTarget::LabelInfosFix5, listen, 1965, 4350, 435)->setAlignment(Qt::AlignHCenter);
    ShowLinkPicture(ChannelStages::StageLinkFlag);
    // The page objects receive the whole window, so they are made once the panels and their set-up
    // controls are in the tables.
    designPage_ = new FrmDesignPage(*this);
    listenPage_ = new FrmListenPage(*this);   // the LISTEN page's controls and the name dialog; owned by this window
}

// Makes placeholder plots for the LISTEN and VERIFY families only, six in all. This is why the
// plot methods further down have to deal with two widget classes.
void FrmWizTunora::BuildPlots()
{
    const struct {
        PlotFamily family;
        const char* name;
    } families[] = {{PlotFamily::Measure, "IR"}, {PlotFamily::Design, "AEQ"}, {PlotFamily::Listen, "LISTEN"},
                    {PlotFamily::Verify, "VERIFY"}};
    for (const auto& f : families)
        for (int k = 0; k < 3; ++k)
            // the design and IR pages place their own plots
            if (f.family != PlotFamily::Design && f.family != PlotFamily::Measure)
                Place(FirstPlot(f.family) + k, new PlotPlace(QString::fromLatin1(f.name), k, this));
}

// Runs once the widgets exist. The order matters: the set-up rows copy the language strings, so
// LoadTexts comes before InitWizAeqOcx, and the frame is read into the geometry before StartAEQ
// runs. When the texts cannot be loaded it returns false with why passed to the loader, and the
// window is left without captions and without a started equalizer.
bool FrmWizTunora::Form_Load(QString* why)
{
    setWindowIcon(frmImages::WindowIcon());
    WizStartup::PrepareObjects();
    filterMath_ = std::make_unique<FilterMath>();
    filterMath_->SetSampleRate(SampleRate);
    soundCards_ = ModAEQAsio::MakeAsioSoundCards();
    // The list is shared through a plain pointer while soundCards_ owns the object, so the
    // destructor withdraws it before the object goes.
    ModAEQAsio::UseDeviceList(soundCards_.get());
    BridgeLink::CreateClient();
    if (!WizStartup::LoadTexts(why))
        return false;
    ApplyWindowTexts();
    imageProcessing_->setPixmap(frmImages::Processing(0, PixelSize(480, 480)));
    timerProcessing_.stop();
    WizStartup::PrepareTablesAndMenus();
    InitWizAeqOcx();
    Geometry().StackPagesUnderToolBar();
    Geometry().frame = ReadFrame();
    WizStartup::StartAEQ();
    return true;
}

// Walks the caption list and gives each row to its widget. A tool tip goes to any widget, a text
// only to a label; rows whose target was not built are skipped.
void FrmWizTunora::ApplyWindowTexts()
{
    for (const WindowTexts::CaptionRow& row : WindowTexts::ApplyList()) {
        QWidget* widget = captions_[size_t(row.target)];
        if (!widget)
            continue;
        if (row.toolTip)
            widget->setToolTip(row.text);
        else if (auto* label = qobject_cast<QLabel*>(widget))
            label->setText(row.text);
    }
    WindowTexts::ApplyWindowTexts();
}

// Gives each set-up row to its control, choosing the call by the widget's real class. qobject_cast
// of a null pointer gives null, so a control that was not made falls through all branches.
void FrmWizTunora::InitWizAeqOcx()
{
    for (const ControlSetup::Row& row : ControlSetup::InitWizAeqOcx()) {
        QWidget* widget = setup_[size_t(row.control)];
        if (auto* button = qobject_cast<UCButton*>(widget))
            button->Initialize(row.caption, int16_t(row.fontSize), row.toolTip, int16_t(row.status), row.back,
                               row.text, row.enabled, row.height, row.width);
        else if (auto* field = qobject_cast<ComboFieldBase*>(widget)) {
            // This base class covers both the plain label and the box that opens. Center exists
            // for the latter only, and a row value of -1 leaves it uncalled.
            field->Initialize(row.caption, int16_t(row.fontSize), row.toolTip, row.back, row.text, row.enabled,
                              row.height, row.width);
            if (auto* combo = qobject_cast<UCCombo*>(widget); combo && row.center >= 0)
                combo->Center(row.center);
        } else if (auto* upDown = qobject_cast<UCUpDown*>(widget))
            upDown->Inizialize(int16_t(row.minimum), int16_t(row.maximum), int16_t(row.value), row.enabled, row.width,
                               row.height);
    }
    if (auto* label = findChild<QLabel*>(QStringLiteral("LabelImportExportIR"))) {
        label->clear();
        label->setToolTip(QString());
    }
    // Rows are added between InitGrid and FinishAdd; the list starts with row 0 and an empty name.
    gridTabSession_->InitGrid(0, true);
    gridTabSession_->AddAllRowUsed(0, QString(), false, false, false);
    gridTabSession_->FinishAdd();
    shownSession_.clear();
}

bool FrmWizTunora::ConnectToServer(int32_t port)
{
    return BridgeLink::ConnectToServer(port);
}

// The condition is passed as a function, so the current value of RequestWaiting is read whenever
// it is asked, not the value at the time of this call.
void FrmWizTunora::CloseWindow()
{
    // a measurement window's own close ends its run and puts the channel back; nothing closes
    // while a request waits for the control program
    ProgramEnd::CloseWindows(*this, [] { return BridgeLink::RequestWaiting; });
}

void FrmWizTunora::SetTitle(const QString& title)
{
    setWindowTitle(title);
}

// Copies changed boxes from the geometry table to the widgets. Logic code changes the table and
// the widgets follow here, so a place set directly on a filed widget lasts only until its box is
// applied again.
void FrmWizTunora::ApplyGeometry()
{
    const WizGeometry& g = Geometry();
    // The change flags are fetched before the first-time test, so they are also used up in the
    // pass that places everything.
    const auto changed = Geometry().TakeChanged();
    // A window made after another in the same run (the control program's calibration build) finds
    // the table as the earlier window left it: its new widgets take every box the first time.
    const bool all = !std::exchange(placed_, true);
    for (int i = 0; i < WizItemCount; ++i) {
        QWidget* widget = items_[size_t(i)];
        if (!widget || !(all || changed[size_t(i)]))
            continue;
        const WizBox& box = g[WizItem(i)];
        widget->setGeometry(Twips::Rect(box.left, box.top, box.width, box.height));
        // A part hidden while one of its boxes has the keyboard gives it to the window; left to
        // itself the keyboard would pass to the next box (a plot's range box, shown selected), which
        // keys typed next would change unseen.
        const QWidget* focused = QApplication::focusWidget();
        // The focus has to move before setVisible, because Qt picks the next widget itself as soon
        // as the focused one is hidden. The ancestor test catches a hidden panel whose child has
        // the keyboard.
        if (!box.visible && focused && (focused == widget || widget->isAncestorOf(focused)))
            setFocus(Qt::OtherFocusReason);
        widget->setVisible(box.visible);
    }
    // A border frame is a sibling of the page's strips and panels; lowering it keeps it behind
    // them, so that it does not cover them or take their clicks.
    for (int page = 1; page <= 3; ++page)
        if (QWidget* border = items_[size_t(page == 1 ? I::ShapeExternalMis : page == 2 ? I::ShapeExternal
                                                                                         : I::ShapeExternalListen)])
            border->lower();
}

// Measures the window in twips, both with and without its frame. Subtracting gives the decoration:
// with top at 1500 and clientTop at 1950, the caption bar and upper border take 450 twips.
WizFrame FrmWizTunora::ReadFrame() const
{
    WizFrame f;
    const QRect outer = frameGeometry();
    const QPoint client = mapToGlobal(QPoint(0, 0));
    f.left = float(Twips::FromPixels(outer.x()));
    f.top = float(Twips::FromPixels(outer.y()));
    f.outerWidth = float(Twips::FromPixels(outer.width()));
    f.outerHeight = float(Twips::FromPixels(outer.height()));
    f.clientWidth = float(Twips::FromPixels(width()));
    f.clientLeft = float(Twips::FromPixels(client.x()));
    f.clientTop = float(Twips::FromPixels(client.y()));
    f.minimized = isMinimized();
    return f;
}

QPoint FrmWizTunora::CursorPixels() const
{
    return QCursor::pos();
}

// k runs from 0 to 3 and is added to the first page button's value. The cast makes a slot without
// a button a silent no-op.
void FrmWizTunora::ShowPageButton(int k, int status, const QString& caption)
{
    if (auto* button = qobject_cast<UCButton*>(setup_[size_t(int(C::UCBtnSelPage0) + k)]))
        button->eStatus(int16_t(status), caption);
}

void FrmWizTunora::ShowPlotViewPicture(int k, bool on)
{
    if (ClickLabel* button = plotView_[size_t(k)])
        button->setPixmap(frmImages::PlotView(k, on, PixelSize(495, 495)));
}

// The page arrays have unused slots, such as index 3 on page 1 with its three panels; the null
// test skips them. Page and index themselves must lie within the arrays.
void FrmWizTunora::ShowStripSelected(int page, int index, bool selected)
{
    if (UCVerticalPic* strip = strips_[size_t(page)][size_t(index)])
        strip->SelectPic(selected);
}

void FrmWizTunora::ShowStripText(int page, int index, const QString& text)
{
    if (UCVerticalPic* strip = strips_[size_t(page)][size_t(index)])
        strip->InitPic(text, false);
}

void FrmWizTunora::ShowPanelTitle(int page, int index, const QString& title)
{
    if (QLabel* label = panelTitles_[size_t(page)][size_t(index)])
        label->setText(title);
}

void FrmWizTunora::ShowPanelOpen(int page, int index, bool open)
{
    // Picture 0 stands for an open panel and 1 for a closed one; BuildPlotPage starts with 1, so
    // panels look closed until the logic says otherwise.
    if (ClickLabel* image = panelImages_[size_t(page)][size_t(index)])
        image->setPixmap(frmImages::ImageEdit(open ? 0 : 1, image->size()));
}

void FrmWizTunora::ShowPanelScroll(int page, int value, int maximum)
{
    // writing the values redraws the bar and raises no event
    if (UCvScroll* scroll = scrolls_[size_t(page)]) {
        scroll->setUcmMax(maximum);
        scroll->setUcmValue(value);
    }
}

void FrmWizTunora::ShowSessionName(const QString& name)
{
    if (auto* combo = qobject_cast<ComboFieldBase*>(setup_[size_t(C::UCComboLabelSession)]))
        combo->cCaption(name);
}

// Indexes 0 to 2 are the boxes of the IR page and 3 to 5 those of the LISTEN page; anything else
// is ignored.
void FrmWizTunora::ShowAsioCombo(int index, const QString& caption, bool enabled)
{
    static constexpr C combos[] = {C::UCComboAsio0, C::UCComboAsio1, C::UCComboAsio2,
                                   C::UCComboAsio3, C::UCComboAsio4, C::UCComboAsio5};
    if (index < 0 || index >= 6)
        return;
    if (auto* combo = qobject_cast<ComboFieldBase*>(setup_[size_t(combos[index])])) {
        combo->cCaption(caption);
        combo->eEnabled(enabled);
    }
}

// A text that is not empty puts the notice in place of the channel boxes and their captions on
// both pages; an empty text brings them back. The entries are used without a null test, so the
// panels must have been built.
void FrmWizTunora::ShowSoundCardNotice(const QString& text)
{
    const bool none = !text.isEmpty();
    for (QLabel* notice : soundCardNotices_) {
        notice->setText(text);
        notice->setVisible(none);
    }
    for (CaptionTarget caption : {CaptionTarget::Label5_10, CaptionTarget::Label5_5, CaptionTarget::Label5_18,
                                  CaptionTarget::Label5_11})
        captions_[size_t(caption)]->setVisible(!none);
    for (C combo : {C::UCComboAsio1, C::UCComboAsio2, C::UCComboAsio4, C::UCComboAsio5})
        setup_[size_t(combo)]->setVisible(!none);
}

// Writes to the three read-only fields of the device panel, replacing the placeholder captions
// from the set-up.
void FrmWizTunora::ShowChannelCaptions(const QString& channel, const QString& peq, const QString& taps)
{
    const std::pair<C, QString> captions[] = {
        {C::UCComboLabelChannel, channel}, {C::UCComboLabelIIRMax, peq}, {C::UCComboLabelFIRMax, taps}};
    for (const auto& [control, text] : captions)
        if (auto* combo = qobject_cast<ComboFieldBase*>(setup_[size_t(control)]))
            combo->cCaption(text);
}

void FrmWizTunora::ShowStageButton(int index, int status, const QString& caption)
{
    // Index 0 is the IIR button; every other index goes to the FIR button.
    if (auto* button = qobject_cast<UCButton*>(setup_[size_t(index == 0 ? C::UCBtnByp0 : C::UCBtnByp1)]))
        button->eStatus(int16_t(status), caption);
}

// The link button and its caption go together with the FIR button, since with one stage left there
// is nothing to link.
void FrmWizTunora::ShowFirStageControls(bool visible)
{
    for (QWidget* widget : {setup_[size_t(C::UCBtnByp1)], static_cast<QWidget*>(imageBypBtnLink_),
                            captions_[size_t(CaptionTarget::LabelInfosFix5)]})
        if (widget)
            widget->setVisible(visible);
}

void FrmWizTunora::ShowLinkPicture(bool linked)
{
    if (imageBypBtnLink_)
        imageBypBtnLink_->setPixmap(frmImages::BypLink(linked ? 1 : 0, imageBypBtnLink_->size()));
}

void FrmWizTunora::HidePlotReadout(PlotFamily family, int n)
{
    QWidget* item = items_[size_t(FirstPlot(family) + n)];
    // A slot can hold either plot class, depending on who placed it. Each is tried in turn, and an
    // empty slot fails both casts, so nothing happens.
    if (auto* plot = qobject_cast<PlotPlace*>(item))
        plot->hideLabelShowAxis();
    else if (auto* design = dynamic_cast<UCPlotCalcolate*>(item))
        design->hideLabelShowAxis();
}

// Only the three plots 0 to 2 exist in a family; a larger n would reach the items of something
// else, so it is turned away first.
void FrmWizTunora::MenuPlotType(PlotFamily family, int n, int plotType)
{
    if (n < 0 || n > 2)
        return;
    QWidget* item = items_[size_t(FirstPlot(family) + n)];
    if (auto* plot = qobject_cast<PlotPlace*>(item))
        plot->MenuPlotType(plotType);
    else if (auto* design = dynamic_cast<UCPlotCalcolate*>(item))
        design->MenuPlotType(plotType);
}

void FrmWizTunora::ScrollGrid(WizItem grid, int step)
{
    if (grid == I::GridTabSession && gridTabSession_)
        gridTabSession_->ChangeVScroll(step);
}

void FrmWizTunora::GridMenuItemSelected(WizItem, bool, int) {}

// exec returns only when the dialog is closed, so the answer in WarningDialog is ready when this
// method returns.
void FrmWizTunora::ShowWarningDialog()
{
    FrmWarning dialog(this);
    dialog.exec();
}

void FrmWizTunora::ShowVerifyButtonPointer()
{
    // The pointer follows the button's enabled state at the time of the call, so this has to be
    // called again after that state changes.
    if (auto* button = qobject_cast<UCButton*>(setup_[size_t(C::UCBtnAsio3)]))
        button->MousePointer(button->myEnable ? ControlLook::PointerOwn : ControlLook::PointerDefault);
}

// Opens a menu at the given point and waits for the choice. A menu with a handler gets it called
// here; for the four with a null handler the caller acts on the returned index. A negative index
// means that nothing was chosen, and no handler runs.
int FrmWizTunora::PopupMenu(Menu menu, QPoint globalPos)
{
    using namespace PopupRouting;
    const struct {
        PopupMenuItems* items;
        void (*chosen)(int);
    } menus[] = {
        {&MenuPopUp, MenuPopUpItem_Click},
        {&FileListMenu, FileListMenuItem_Click},
        {&FileListMenuPost, FileListMenuItemPost_Click},
        {&SmothingOctMenu, SmothingOctMenuItem_Click},
        {&BWCorrMenu, BWCorrMenuItem_Click},
        {&GenericMenu, nullptr},     // the owners of these read the index themselves
        {&SessionMenu, nullptr},
        {&MenuODM, nullptr},
        {&MenuAsio, nullptr},
    };
    // The row is picked by the enum's number, so the order of the table must match the order of
    // Menu.
    const auto& m = menus[int(menu)];
    const int index = PopupMenuBuilder::Exec(*m.items, globalPos, this);
    if (index >= 0 && m.chosen)
        m.chosen(index);
    return index;
}

void FrmWizTunora::closeEvent(QCloseEvent* event)
{
    // never refused, never asked
    event->accept();
    if (ended_)
        return;
    // Set before the unload logic runs, so that a further close event arriving during it returns
    // above and neither the unload nor Ended happens twice.
    ended_ = true;
    WindowLifecycle::Form_QueryUnload();
    emit Ended();
}

void FrmWizTunora::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The new frame goes into the table first, so that Form_Resize can lay out the window from
    // current sizes.
    Geometry().frame = ReadFrame();
    WindowLifecycle::Form_Resize();
}

void FrmWizTunora::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    // A move changes no layout, so only the stored frame is brought up to date.
    Geometry().frame = ReadFrame();
}

void FrmWizTunora::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Qt sends this event both when the window gains and when it loses activation; isActiveWindow
    // tells which of the two it was.
    if (event->type() == QEvent::ActivationChange) {
        if (isActiveWindow())
            WindowLifecycle::Form_Activate();
        else
            WindowLifecycle::Form_Deactivate();
    }
}

bool FrmWizTunora::eventFilter(QObject* watched, QEvent* event)
{
    // The wheel over the window goes to its routing while the window is active; the control
    // under the cursor then gets it as usual.
    if (event->type() == QEvent::Wheel && ModAEQWheelMouse::Hooked && watched == windowHandle()) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        const QPoint global = wheel->globalPosition().toPoint();
        // Passes on the vertical turn, which is 120 for one notch of a common wheel and negative
        // when turned towards the user, together with the screen position.
        MouseTracking::MouseWheel(int(wheel->modifiers()), wheel->angleDelta().y(), global.x(), global.y());
    }
    // The base class returns false here, which lets the event travel on to its normal receiver;
    // returning true would stop scrolling in the controls.
    return QWidget::eventFilter(watched, event);
}
