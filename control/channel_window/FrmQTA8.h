// The channel DSP editing window: a tool bar with the page selector, and three pages (a
// channel's blocks, the level overview, the routing overview). It is the channel window's view:
// every control is bound to its entry of the property store (ChannelWindow) and shows what the
// logic writes there; events go to ChannelEditor and the block procedures. One instance; its
// construction is the window's load, its close the teardown. The window keeps what its pages
// share (FrmQTA8Parts.h); each page is built by a builder of its own.
#pragma once

#include "control/channel_window/FrmQTA8Parts.h"
#include "control/params/ChannelWindow.h"
#include "platform/ViewSlot.h"

#include <QWidget>

class QMdiArea;
class UCBtnPage;
class UCPlot;

class FrmQTA8 : public QWidget, public ChannelWindow::View {
    Q_OBJECT
public:
    explicit FrmQTA8(QWidget* parent = nullptr);
    ~FrmQTA8() override;

    // The open window, or null.
    static FrmQTA8* Instance();

    // The widget bound to a control of the store (null when the window has none for it).
    QWidget* Control(ChannelWindow::Ctl control, int index = 0) const;
    UCBtnPage* PageButtons() const { return pageButtons_; }
    UCPlot* Plot() const { return plot_; }
    // The page frame in front: 0 channel, 1 level, 2 routing.
    int ShownFrame() const;

    // ChannelWindow::View
    void Changed(const ChannelWindow::Change& change) override;
    void Invoked(const ChannelWindow::Call& call) override;
    void SetCaption(const QString& caption) override;
    void Raise() override;
    void SetEnabled(bool enabled) override;
    void Close() override;
    void ShowEqualizerConnected(bool connected) override;
    void ShowVersion() override;
    void ShowProgramsWindow(int16_t device, int button) override;
    QPoint PromptPosition(int button) override;
    void ShowFirWindow(int16_t device, int16_t channel) override;
    void ShowFactoryTest(int16_t device) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // Every bound control takes what the store holds (the window opens on a filled store).
    void ApplyStore();
    void ShowFrame(int frame);
    void DropHiddenFocus();
    // The main window's area the window stands in (null when it stands alone), and the rule
    // that keeps its left side in view there.
    QMdiArea* Area() const;
    void KeepReachable();

    ChannelPages::Parts parts_{this};
    QWidget* toolbar_ = nullptr;
    UCBtnPage* pageButtons_ = nullptr;
    UCPlot* plot_ = nullptr;
    QWidget* pages_[3] = {};
    ViewRegistration<ChannelWindow::View> registration_{ChannelWindow::Window, this};
};
