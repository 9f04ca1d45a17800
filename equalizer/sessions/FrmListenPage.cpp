#include "equalizer/sessions/FrmListenPage.h"

#include "equalizer/app/ControlSetup.h"
#include "equalizer/app/FrmWizTunora.h"
#include "equalizer/app/ModLanguage.h"
#include "equalizer/app/PopupRouting.h"
#include "equalizer/app/WindowTexts.h"
#include "equalizer/app/WizGeometry.h"
#include "equalizer/listen_plot/ListenPlotFamily.h"
#include "equalizer/listen_plot/UCPlotListen.h"
#include "equalizer/sessions/FrmAEQSaveFile.h"
#include "equalizer/sessions/FrmAEQSettings.h"
#include "equalizer/sessions/ModAEQSession.h"
#include "equalizer/verify_plot/UCPlotVerify.h"
#include "equalizer/verify_plot/VerifyPlotFamily.h"
#include "platform/widgets/ClickLabel.h"
#include "platform/widgets/GridTabFile.h"
#include "platform/widgets/Twips.h"
#include "platform/widgets/UCButton.h"
#include "platform/widgets/UCCombo.h"

#include <QLabel>

namespace {

using C = SetupControl;
namespace LP = ListenPage;

constexpr double InfoCaptionWidth = 1500, InfoValueLeft = 1650, InfoValueWidth = 1800, InfoRow = 300;

// Plot k of a family takes the place the window keeps for it (the stand-in's size and
// visibility); the stand-in goes.
template <class Plot>
Plot* TakePlace(FrmWizTunora& window, PlotFamily family, int k)
{
    const WizItem place = FirstPlot(family) + k;
    QWidget* stand = window.Item(place);
    auto* plot = new Plot(&window);
    window.PlaceItem(place, plot);
    if (stand) {
        plot->setGeometry(stand->geometry());
        plot->setVisible(stand->isVisible());
        delete stand;
    }
    return plot;
}

// Drawing off while every trace of the family is registered, so each plot takes the data and
// redraws once when drawing comes on; then fresh undo stacks.
template <class Plot, class Add>
void Register(const std::array<Plot*, 3>& plots, const PlotTraceModel::Counts& counts, Add add)
{
    constexpr int order[] = {0, 1, 2, 4, 3};
    for (Plot* plot : plots)
        if (plot->ucPlotEnabled())
            plot->setUcPlotEnabled(false);
    for (Plot* plot : plots)
        for (int type : order)
            for (int ix = 0; ix <= counts[size_t(type)]; ++ix)
                (plot->*add)(ix, type);
    for (Plot* plot : plots)
        if (!plot->ucPlotEnabled())
            plot->setUcPlotEnabled(true);
    for (Plot* plot : plots)
        plot->ReInitUndo();
}

void MoveTop(QWidget* w, double top)
{
    if (w && w->y() != Twips::ToPixels(top))
        w->move(w->x(), Twips::ToPixels(top));
}

} // namespace

FrmListenPage::FrmListenPage(FrmWizTunora& window) : QObject(&window), window_(window)
{
    setObjectName(QStringLiteral("FrmListenPage"));
    combo_ = qobject_cast<UCCombo*>(window.SetupWidget(C::UCComboSession));
    const C buttons[] = {C::UCBtnSession0, C::UCBtnSession1, C::UCBtnSession2,
                         C::UCBtnSession3, C::UCBtnSession4, C::UCBtnSession5};
    const char* captions[] = {"StrMainBtn_7", "StrMainBtn_8", "StrMainBtn_7", "StrMainBtn_8", "StrSTORE", "StrEDIT"};
    for (int i = 0; i < 6; ++i) {
        buttons_[size_t(i)] = qobject_cast<UCButton*>(window.SetupWidget(buttons[i]));
        if (UCButton* b = buttons_[size_t(i)]) {
            b->Initialize(ModLanguage::LangText(QString::fromLatin1(captions[i])), 10, QString(), 0, 0x303030, 0, true,
                          ListenPage::ButtonHeight, 1080);
            connect(b, &UCButton::Click, this, [i] { LP::SessionButton(i); });
        }
    }
    verify_ = {qobject_cast<UCButton*>(window.SetupWidget(C::UCBtnAsio2)),
               qobject_cast<UCButton*>(window.SetupWidget(C::UCBtnAsio3))};
    if (combo_)
        connect(combo_, &UCCombo::Click, this, [] { LP::ComboSessionClick(); });

    grid_ = qobject_cast<GridTabFile*>(window.Item(WizItem::GridTabSession));
    if (grid_) {
        grid_->setToolTip(QStringLiteral("Double Click to Store AEQ"));
        connect(grid_, &GridTabFile::SendItemSelect, this, [](int row) { LP::RowChosen(row); });
        connect(grid_, &GridTabFile::SendCheckFile, this, [](int row, bool on) { LP::CheckFile(row, on); });
        connect(grid_, &GridTabFile::SendStoreFile, this, [](int row) { LP::StoreFile(row); });
        connect(grid_, &GridTabFile::AutoSizeGrid, this, [this] {
            if (!filling_)
                LP::UpdateListenControls();
        });
    }

    // the three listen plots and the three verify plots take the places the window keeps for
    // them; their trace lists are built at the window's load (SetUpPlots)
    for (int k = 0; k < 3; ++k) {
        plots_[size_t(k)] = TakePlace<UCPlotListen>(window, PlotFamily::Listen, k);
        verifyPlots_[size_t(k)] = TakePlace<UCPlotVerify>(window, PlotFamily::Verify, k);
    }

    // the tool bar's session buttons and selector
    const std::pair<int, CaptionTarget> toolButtons[] = {
        {1, CaptionTarget::ImageBtn1}, {2, CaptionTarget::ImageBtn2}, {3, CaptionTarget::ImageBtn3},
        {4, CaptionTarget::ImageBtn4}, {6, CaptionTarget::ImageBtn6}, {7, CaptionTarget::ImageBtn7}};
    for (auto [k, target] : toolButtons)
        if (auto* button = qobject_cast<ClickLabel*>(window.CaptionWidget(target)))
            connect(button, &ClickLabel::clicked, this, [k] { SessionToolBar::ImageBtn_Click(k); });
    if (auto* selector = qobject_cast<UCComboLabel*>(window.SetupWidget(C::UCComboLabelSession)))
        connect(selector, &UCComboLabel::Click, this, [] { SessionToolBar::UCComboLabelSession_Click(); });

    // the information frame: captions from the language file, values from the page
    QWidget* panel = window.Item(WizItem::FrameParamListen1);
    frame_ = new QWidget(panel);
    frame_->setObjectName(QStringLiteral("FrameSessionParam2"));
    frame_->setGeometry(Twips::Rect(120, 0, 3600, ListenPage::FrameHeight));
    auto* title = new QLabel(frame_);
    title->setTextFormat(Qt::PlainText);
    title->setGeometry(Twips::Rect(0, 0, 3600, 285));
    window.RegisterCaption(CaptionTarget::Label8_3, title);
    const CaptionTarget fixed[] = {CaptionTarget::LabelInfosFix0, CaptionTarget::LabelInfosFix1,
                                   CaptionTarget::LabelInfosFix2, CaptionTarget::LabelInfosFix3,
                                   CaptionTarget::LabelInfosFix4};
    for (int i = 0; i < 5; ++i) {
        auto* caption = new QLabel(frame_);
        caption->setTextFormat(Qt::PlainText);
        caption->setGeometry(Twips::Rect(0, 330 + i * InfoRow, InfoCaptionWidth, 285));
        window.RegisterCaption(fixed[i], caption);
        auto* value = new QLabel(QStringLiteral("--"), frame_);
        value->setObjectName(QStringLiteral("LabelInfos%1").arg(i));
        value->setTextFormat(Qt::PlainText);
        value->setGeometry(Twips::Rect(InfoValueLeft, 330 + i * InfoRow, InfoValueWidth, 285));
        infos_[size_t(i)] = value;
    }
    errorImage_ = new QLabel(QStringLiteral("!"), frame_);
    errorImage_->setObjectName(QStringLiteral("ImageErr"));
    errorImage_->setAlignment(Qt::AlignCenter);
    errorImage_->setStyleSheet(QStringLiteral("background:#c03030;color:white;font-weight:bold;border-radius:3px;"));
    errorImage_->setGeometry(Twips::Rect(0, 330 + 5 * InfoRow + 15, 255, 255));
    errorText_ = new QLabel(frame_);
    errorText_->setObjectName(QStringLiteral("LabelErr"));
    errorText_->setTextFormat(Qt::PlainText);
    errorText_->setGeometry(Twips::Rect(330, 330 + 5 * InfoRow, 3270, 285));
    window.RegisterCaption(CaptionTarget::LabelErr, errorText_);
    verifyLabel_ = new QLabel(QStringLiteral("--------------------- VERIFY ---------------------"), panel);
    verifyLabel_->setObjectName(QStringLiteral("Label6_19"));
    verifyLabel_->setAlignment(Qt::AlignHCenter);
    verifyLabel_->setGeometry(Twips::Rect(120, 0, 3600, ListenPage::VerifyLabelHeight));
    ShowFace();
}

FrmListenPage::~FrmListenPage() = default;

void FrmListenPage::ShowFace()
{
    const LP::Face& f = LP::PageFace;
    if (combo_)
        combo_->cCaption(f.comboCaption.isEmpty() ? ModAEQSession::CurrentSessionName() : f.comboCaption);
    for (int i = 0; i < 6; ++i)
        if (UCButton* b = buttons_[size_t(i)]) {
            b->eEnabled(f.ButtonEnabled(i));
            if (i == 4)
                b->eStatus(f.sendStatus, b->CaptionText());
        }
    // the tool bar's send waits for the engine as this page's does
    if (QWidget* send = window_.CaptionWidget(CaptionTarget::ImageBtn2))
        send->setEnabled(!f.engineBusy);
    for (int i = 0; i < 2; ++i)
        if (UCButton* b = verify_[size_t(i)])
            b->eEnabled(f.verifyEnabled[size_t(i)]);
    for (int i = 0; i < 5; ++i) {
        infos_[size_t(i)]->setText(f.infos[size_t(i)]);
        QPalette p = infos_[size_t(i)]->palette();
        p.setColor(QPalette::WindowText, Twips::Bgr(f.infoColors[size_t(i)]));
        infos_[size_t(i)]->setPalette(p);
    }
    errorImage_->setVisible(f.errorShown);
    errorText_->setVisible(f.errorShown);

    // the panel's controls where the page placed them
    const LP::Layout& l = f.layout;
    MoveTop(combo_, l.comboTop);
    MoveTop(buttons_[0], l.sessionButtonsTop);
    MoveTop(buttons_[1], l.sessionButtonsTop);
    if (l.listShown) {
        MoveTop(grid_, l.gridTop);
        Geometry().SetTop(WizItem::GridTabSession, l.gridTop);
        MoveTop(buttons_[2], l.entryButtonsTop);
        MoveTop(buttons_[3], l.entryButtonsTop);
        MoveTop(frame_, l.frameTop);
        MoveTop(buttons_[4], l.sendTop);
        MoveTop(buttons_[5], l.sendTop);
        MoveTop(window_.SetupWidget(C::UCBtnByp0), l.bypTop);
        MoveTop(window_.SetupWidget(C::UCBtnByp1), l.bypTop);
        MoveTop(window_.CaptionWidget(CaptionTarget::LabelInfosFix6), l.bypTop);
        MoveTop(window_.LinkPicture(), l.linkTop);
        MoveTop(window_.CaptionWidget(CaptionTarget::LabelInfosFix5), l.linkTop + ListenPage::LinkHeight);
    }
    verifyLabel_->setVisible(l.verifyShown);
    for (UCButton* b : verify_)
        if (b)
            b->setVisible(l.verifyShown);
    if (l.verifyShown) {
        MoveTop(verifyLabel_, l.verifyLabelTop);
        for (UCButton* b : verify_)
            MoveTop(b, l.verifyButtonsTop);
    }
}

void FrmListenPage::ShowRows()
{
    if (!grid_)
        return;
    filling_ = true;
    grid_->RemoveAllRow();
    for (size_t i = 0; i < LP::Rows.size(); ++i)
        grid_->AddAllRowUsed(int(i), LP::Rows[i].name, LP::Rows[i].checked ? -1 : 0, -1, 0);
    grid_->FinishAdd();
    filling_ = false;
}

void FrmListenPage::ShowRowName(int row, const QString& name)
{
    if (grid_)
        grid_->RefreshName(int16_t(row), name);
}

void FrmListenPage::FocusRow(int row)
{
    if (grid_)
        grid_->SettaItemFocus(int16_t(row));
}

void FrmListenPage::SetUpPlots()
{
    // time, magnitude and phase, drawing off until the first registration
    for (int k = 0; k < 3; ++k) {
        UCPlotListen* plot = plots_[size_t(k)];
        plot->setUcPlotIdx(k);
        plot->InitCurve(2, 7, 4, 4, 4);
        plot->InitPlot(k, k, false);
        UCPlotVerify* verify = verifyPlots_[size_t(k)];
        verify->setUcPlotIdx(k);
        verify->InitCurve(2, 5, 5, 5, 5);
        verify->InitPlot(k, k, false);
    }
}

void FrmListenPage::RedrawPlots()
{
    RegisterTraces(plots_);
}

void FrmListenPage::RegisterTraces(const std::array<UCPlotListen*, 3>& plots)
{
    Register(plots, ListenPlotFamily::Counts, &UCPlotListen::AddCurve_Listen);
}

void FrmListenPage::RegisterTraces(const std::array<UCPlotVerify*, 3>& plots)
{
    Register(plots, VerifyPlotFamily::Counts, &UCPlotVerify::AddCurve_Verify);
}

void FrmListenPage::RegisterVerifyTraces()
{
    RegisterTraces(verifyPlots_);
}

int FrmListenPage::SessionMenuAt(QWidget* below)
{
    PopupMenuItems& menu = PopupRouting::SessionMenu;
    menu = PopupMenuItems::OfNames(ModAEQSession::SessionNames);
    menu.checkOnly(ModAEQSession::CurrentSession);
    const QPoint at = below ? below->mapToGlobal(QPoint(0, below->height())) : QPoint();
    return window_.PopupMenu(FrmWizTunora::Menu::SessionMenu, at);
}

void FrmListenPage::PopupListenSessionMenu()
{
    SessionToolBar::SessionMenuOwner = 1;
    const int index = SessionMenuAt(combo_);
    if (index >= 0)
        SessionToolBar::SessionMenuItem_Click(index);
}

int FrmListenPage::PopupSessionMenu()
{
    return SessionMenuAt(window_.SetupWidget(C::UCComboLabelSession));
}

int FrmListenPage::PopupProjectMenu(const QStringList& projects)
{
    PopupRouting::MenuODM = PopupMenuItems::OfNames(projects);
    QWidget* button = window_.CaptionWidget(CaptionTarget::ImageBtn7);
    const QPoint at = button ? button->mapToGlobal(QPoint(0, button->height())) : QPoint();
    return window_.PopupMenu(FrmWizTunora::Menu::MenuODM, at);
}

void FrmListenPage::SetTitle(const QString& title)
{
    window_.SetTitle(title);
}

void FrmListenPage::ShowPlotSettings()
{
    FrmAEQSettings settings(&window_);
    settings.exec();
}

void FrmListenPage::ShowSaveDialog(int mode)
{
    FrmAEQSaveFile dialog(mode, &window_);
    dialog.exec();
}
