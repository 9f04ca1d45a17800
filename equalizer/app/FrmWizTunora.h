// The auto-equalizer's main window: a tool bar (page buttons, session group, tool buttons,
// busy picture, plot view buttons) over four pages, INFO, IR, AEQ and LISTEN. The IR, AEQ and
// LISTEN pages each hold a column of collapsible parameter panels at the left and up to
// three plots to its right. The window builds the controls and shows what the logic behind
// it decides (WizTunoraView); layout, page selection, panels, tracking, channel stages and
// the bridge live in the logic modules. The pages' own contents (design, measurement,
// sessions) are placed into the panels by their subsystems.
#pragma once

#include "equalizer/support/ModAEQAsio.h"

#include "equalizer/app/ControlSetup.h"
#include "equalizer/app/WindowTexts.h"
#include "equalizer/app/WizTunoraView.h"

#include <QTimer>
#include <QWidget>
#include <array>
#include <memory>

class ClickLabel;
class FilterMath;
class FrmDesignPage;
class GridTabFile;
class QLabel;
class UCVerticalPic;
class UCvScroll;

class FrmWizTunora : public QWidget, public WizTunoraView {
    Q_OBJECT
public:
    explicit FrmWizTunora(QWidget* parent = nullptr);
    ~FrmWizTunora() override;

    // The load: objects, texts, menus, colours, control set-up, the last state, the first
    // page, the mouse timer and the title. False (why says what) when the program must end.
    bool Form_Load(QString* why = nullptr);
    void ApplyWindowTexts();
    void InitWizAeqOcx();
    // The bridge connection (made after the load); true when connected.
    bool ConnectToServer(int32_t port);

    // The controls, for the pages that fill the window and for tests.
    QWidget* Item(WizItem item) const { return items_[size_t(item)]; }
    QWidget* CaptionWidget(CaptionTarget target) const { return captions_[size_t(target)]; }
    QWidget* SetupWidget(SetupControl control) const { return setup_[size_t(control)]; }
    UCVerticalPic* Strip(int page, int index) const { return strips_[size_t(page)][size_t(index)]; }
    ClickLabel* PanelImage(int page, int index) const { return panelImages_[size_t(page)][size_t(index)]; }
    ClickLabel* PlotViewButton(int k) const { return plotView_[size_t(k)]; }
    ClickLabel* LinkPicture() const { return imageBypBtnLink_; }
    // Pops one of the window's menus up at a global position and hands the chosen item to
    // the menu's handler; the index chosen, -1 when the menu was dismissed.
    enum class Menu { MenuPopUp, FileListMenu, FileListMenuPost, SmothingOctMenu, BWCorrMenu, GenericMenu,
                      SessionMenu, MenuODM, MenuAsio };
    int PopupMenu(Menu menu, QPoint globalPos);
    // A page's control takes its place among the window's laid-out items.
    QWidget* PlaceItem(WizItem item, QWidget* widget) { return Place(item, widget); }
    // A page's control puts itself under the window's caption table.
    void RegisterCaption(CaptionTarget target, QWidget* widget) { captions_[size_t(target)] = widget; }

    // WizTunoraView
    void CloseWindow() override;
    void SetTitle(const QString& title) override;
    void ApplyGeometry() override;
    WizFrame ReadFrame() const override;
    QPoint CursorPixels() const override;
    void ShowPageButton(int k, int status, const QString& caption) override;
    void ShowPlotViewPicture(int k, bool on) override;
    void ShowStripSelected(int page, int index, bool selected) override;
    void ShowStripText(int page, int index, const QString& text) override;
    void ShowPanelTitle(int page, int index, const QString& title) override;
    void ShowPanelOpen(int page, int index, bool open) override;
    void ShowPanelScroll(int page, int value, int maximum) override;
    void ShowSessionName(const QString& name) override;
    void ShowAsioCombo(int index, const QString& caption, bool enabled) override;
    void ShowSoundCardNotice(const QString& text) override;
    void ShowChannelCaptions(const QString& channel, const QString& peq, const QString& taps) override;
    void ShowStageButton(int index, int status, const QString& caption) override;
    void ShowFirStageControls(bool visible) override;
    void ShowLinkPicture(bool linked) override;
    void HidePlotReadout(PlotFamily family, int n) override;
    void MenuPlotType(PlotFamily family, int n, int plotType) override;
    void ScrollGrid(WizItem grid, int step) override;
    void GridMenuItemSelected(WizItem grid, bool smoothingMenu, int index) override;
    void ShowWarningDialog() override;
    void ShowVerifyButtonPointer() override;

signals:
    // The window was closed: the program ends.
    void Ended();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildToolbar();
    void BuildInfoPage();
    void BuildPlotPage(int page);
    void BuildPanelContents();
    void BuildPlots();
    QWidget* Place(WizItem item, QWidget* widget);
    QLabel* CaptionLabel(CaptionTarget target, QWidget* parent, double left, double top, double width);

    std::array<QWidget*, WizItemCount> items_{};
    std::array<QWidget*, size_t(CaptionTarget::Count)> captions_{};
    std::array<QWidget*, size_t(SetupControl::Count)> setup_{};
    std::array<std::array<UCVerticalPic*, 6>, 4> strips_{};
    std::array<std::array<QLabel*, 6>, 4> panelTitles_{};
    std::array<std::array<ClickLabel*, 6>, 4> panelImages_{};
    std::array<ClickLabel*, 3> plotView_{};
    std::array<UCvScroll*, 4> scrolls_{};
    ClickLabel* imageBypBtnLink_ = nullptr;
    QLabel* imageProcessing_ = nullptr;
    std::array<QLabel*, 2> soundCardNotices_{};   // on the IR and the LISTEN page
    GridTabFile* gridTabSession_ = nullptr;
    QTimer timerProcessing_;
    FrmDesignPage* designPage_ = nullptr;        // the AEQ page's controls (a child)
    QObject* irPage_ = nullptr;                  // the IR page's (a child; none in the reduced build)
    QObject* listenPage_ = nullptr;              // the LISTEN page's (a child)
    std::unique_ptr<FilterMath> filterMath_;    // the import of impulse-response text files
    std::unique_ptr<ModAEQAsio::SoundCardList> soundCards_;
    QString shownSession_;                      // the session whose entries the file list shows
    bool ended_ = false;
    bool placed_ = false;                       // every box applied once: later only the changed ones
    ViewRegistration<WizTunoraView> registration_{WizTunoraSlot, this};
};
