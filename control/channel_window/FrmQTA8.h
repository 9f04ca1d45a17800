// The channel DSP editing window: a tool bar with the page selector, and three pages (a
// channel's blocks, the level overview, the routing overview). It is the channel window's view:
// every control is bound to its entry of the property store (ChannelWindow) and shows what the
// logic writes there; events go to ChannelEditor and the block procedures. One instance; its
// construction is the window's load, its close the teardown.
#pragma once

#include "control/channel_window/PageTables.h"
#include "control/params/ChannelWindow.h"
#include "platform/ViewSlot.h"

#include <QWidget>
#include <functional>
#include <map>
#include <span>
#include <utility>

class QLabel;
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

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using Key = std::pair<ChannelWindow::Ctl, int>;
    // Dynamic properties of a bound widget: twips added to the Left and Top the store gives
    // (a block laid out in another frame's twips), and the width in twips of the column a
    // caption is centred on (its Left is the column's).
    static constexpr const char* ShiftX = "shiftX";
    static constexpr const char* ShiftY = "shiftY";
    static constexpr const char* CentredOn = "centredOn";
    // A label whose captions wrap and shrink to fit its box (FitText::ShowLines).
    static constexpr const char* FitsLines = "fitsLines";

    void BuildToolbar();
    void BuildChannelPage();
    void BuildLevelPage();
    void BuildRoutingPage();
    void BuildNoiseGenerator(QWidget* page);
    // One builder per kind of row of the pages' tables (PageTables.h); the editors' rows stand
    // in the frames of either side, in and out.
    void AddLabels(QWidget* parent, std::span<const PageTables::LabelRun> runs);
    void AddLamps(QWidget* parent, std::span<const PageTables::LampRow> rows);
    void AddSwitches(QWidget* in, QWidget* out, std::span<const PageTables::SwitchRow> rows);
    void AddTriples(QWidget* in, QWidget* out, std::span<const PageTables::TripleRow> rows);
    void AddCaptions(QWidget* in, QWidget* out, std::span<const PageTables::CaptionRow> rows);
    // Binds a widget to a control of the store; two widgets may show one control (the input
    // and output sides of the channel page).
    // The widget takes the control's name unless it keeps its own (a frame found by caption).
    QWidget* Bind(ChannelWindow::Ctl control, int index, QWidget* widget, bool named = true);
    void Apply(const Key& key, ChannelWindow::Prop property, const QVariant& value);
    // How a bound widget takes a property: one apply per kind of widget, chosen when it is bound.
    using Applier = void (FrmQTA8::*)(QWidget*, const Key&, ChannelWindow::Prop, const QVariant&);
    struct Bound {
        QWidget* widget;
        Applier apply;
    };
    Applier ApplierFor(const Key& key, QWidget* w) const;
    void ApplyPageSelector(QWidget* w, const Key& key, ChannelWindow::Prop property, const QVariant& value);
    void ApplyInputMeter(QWidget* w, const Key& key, ChannelWindow::Prop property, const QVariant& value);
    void ApplyBlockStrip(QWidget* w, const Key& key, ChannelWindow::Prop property, const QVariant& value);
    void ApplyLatency(QWidget* w, const Key& key, ChannelWindow::Prop property, const QVariant& value);
    void ApplyHfLimiter(QWidget* w, const Key& key, ChannelWindow::Prop property, const QVariant& value);
    void ApplyLoudness(QWidget* w, const Key& key, ChannelWindow::Prop property, const QVariant& value);
    void ApplyLink(QWidget* w, const Key& key, ChannelWindow::Prop property, const QVariant& value);
    void ApplyReductionLamp(QWidget* w, const Key& key, ChannelWindow::Prop property, const QVariant& value);
    void ApplyStandbyPicture(QWidget* w, const Key& key, ChannelWindow::Prop property, const QVariant& value);
    void ShowStandby(bool standbyOn);   // the switch's picture and tip
    void ApplyRoutingCheck(QWidget* w, const Key& key, ChannelWindow::Prop property, const QVariant& value);
    // Any other widget: values, texts, colours and placement.
    void ApplyPlain(QWidget* w, const Key& key, ChannelWindow::Prop property, const QVariant& value);
    // Editors (FrmQTA8Editors.cpp). Caption: the editors' small silver captions.
    static QLabel* Caption(QWidget* parent, const QString& text, QRect rect, Qt::Alignment align = Qt::AlignCenter);
    void BuildEditors(QWidget* in, QWidget* out, QWidget* level);
    QLabel* AddTriple(QWidget* frame, const QString& caption, ChannelWindow::Ctl text, ChannelWindow::Ctl slider, int index,
                   double left, double top, double height, std::function<void(const QString&)> entered,
                   std::function<void()> moved);
    // The peak limiter's value columns, captions and split frequency.
    void BuildLimiterColumns(QWidget* limiter);
    void BuildLevelAdjust();
    void BuildReductionMeters(QWidget* in, QWidget* out);
    // Colours of a dynamics block's activity lamp, idle and reducing.
    static constexpr uint32_t ReductionIdle = 0x404040;
    static constexpr uint32_t ReductionActive = 0x00C0FF;
    // Lock covers, lock pictures and the standby panel (FrmQTA8Covers.cpp).
    void BuildCovers();
    static void ApplyValue(QWidget* w, ChannelWindow::Prop property, const QVariant& value);
    // The PEQ frames and the channel plot (FrmQTA8Peq.cpp) with their applies (null: not a PEQ
    // piece).
    void BuildPeq(QWidget* in, QWidget* out);
    Applier PeqApplierFor(QWidget* w) const;
    void ApplyPeqKnob(QWidget* w, const Key& key, ChannelWindow::Prop property, const QVariant& value);
    void ApplyArrows(QWidget* w, const Key& key, ChannelWindow::Prop property, const QVariant& value);
    void ApplyChannelPlot(QWidget* w, const Key& key, ChannelWindow::Prop property, const QVariant& value);
    void InvokePlot(const ChannelWindow::Call& call);
    // Every bound control takes what the store holds (the window opens on a filled store).
    void ApplyStore();
    void ShowFrame(int frame);
    // The main window's area the window stands in (null when it stands alone), and the rule
    // that keeps its left side in view there.
    QMdiArea* Area() const;
    void KeepReachable();
    // The link strips' frames side by side, each as wide as its strip's channels need.
    void PlaceLinkFrames();
    // A lamp with its caption over it, clicked through the caption: the lamp takes the shape's
    // fill and border colours, the caption the label's texts.
    QWidget* LampButton(QWidget* parent, ChannelWindow::Ctl shape, ChannelWindow::Ctl label, int index,
                        const QString& caption, QRect rect, std::function<void()> click, double points = 7.5);

    QWidget* toolbar_ = nullptr;
    UCBtnPage* pageButtons_ = nullptr;
    UCPlot* plot_ = nullptr;
    std::multimap<Key, Bound> bound_;
    QWidget* pages_[3] = {};
    QWidget* linkFrames_[2] = {};
    QWidget* loudnessNote_ = nullptr;   // shown in place of the loudness strip where it has no settings
    ViewRegistration<ChannelWindow::View> registration_{ChannelWindow::Window, this};
};
