#include "control/channel_window/FrmQTA8.h"

#include "control/app/FrmVersion.h"
#include "control/device/ModDevice.h"
#include "control/fir/FrmFir.h"
#include "control/plots/UCPlot.h"
#include "control/programs/FrmProgramsToolbar.h"
#include "control/strip/UCBtnPage.h"
#include "platform/widgets/ControlLook.h"
#include "platform/widgets/Twips.h"
#include "platform/widgets/UCButton.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>

namespace CW = ChannelWindow;
using CW::Ctl;
using CW::Prop;

namespace {

FrmQTA8* TheWindow = nullptr;

} // namespace

FrmQTA8::FrmQTA8(QWidget* parent) : QWidget(parent)
{
    using namespace ChannelPages;
    TheWindow = this;
    setObjectName(QStringLiteral("FrmQTA8"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(Twips::ToPixels(ChannelEditor::WindowWidth), Twips::ToPixels(ChannelEditor::WindowHeight));
    ControlLook::SetBackground(this, 0x000000);
    toolbar_ = BuildToolbar(parts_);
    pageButtons_ = static_cast<UCBtnPage*>(Control(Ctl::UCBtnPage1));
    // The main area under the tool bar holds the three pages and what stands over them; the GUI
    // lock disables it whole, so no control of a page takes a click or a key.
    QWidget* main = parts_.Bind(Ctl::Frame1, 0, Frame(this, PageArea, 0x000000));
    for (int k = 0; k < 3; ++k)
        pages_[k] = Frame(main, {0, 0, PageArea.width, PageArea.height}, 0x000000);
    BuildChannelPage(parts_, pages_[0]);
    BuildLevelPage(parts_, pages_[1]);
    BuildRoutingPage(parts_, pages_[2]);
    // The editors and the level page's value columns after the three pages' frames: the
    // keyboard's order follows the order of building.
    QWidget* in = Control(Ctl::FrameIn0);
    QWidget* out = Control(Ctl::FrameOut);
    BuildEditors(parts_, in, out);
    BuildGainColumns(parts_);
    plot_ = BuildPeq(parts_, in, out, pages_[0]);
    BuildCovers(parts_, pages_);
    BuildLevelAdjust(parts_);
    BuildReductionMeters(parts_, in, out);
    ShowFrame(0);
    plot_->Inizialize(ModDevice::EditorDeviceToOpen);
    ChannelEditor::FormLoad();
    ApplyStore();
}

FrmQTA8::~FrmQTA8()
{
    if (TheWindow == this)
        TheWindow = nullptr;
}

FrmQTA8* FrmQTA8::Instance() { return TheWindow; }

QWidget* FrmQTA8::Control(Ctl control, int index) const { return parts_.Control(control, index); }

int FrmQTA8::ShownFrame() const
{
    for (int k = 0; k < 3; ++k)
        if (pages_[k]->isVisible() || (!isVisible() && !pages_[k]->isHidden()))
            return k;
    return -1;
}

void FrmQTA8::ShowFrame(int frame)
{
    for (int k = 0; k < 3; ++k)
        pages_[k]->setVisible(k == frame);
}

void FrmQTA8::ApplyStore()
{
    static constexpr Prop Props[] = {Prop::Left,      Prop::Top,         Prop::Width,   Prop::Height,  Prop::Min,
                                     Prop::Max,       Prop::Value,       Prop::Caption, Prop::Text,    Prop::Status,
                                     Prop::Picture,   Prop::ForeColor,   Prop::FillColor, Prop::BorderColor,
                                     Prop::ToolTip,   Prop::Visible,     Prop::Enabled,   Prop::Count,
                                     Prop::Mono,      Prop::Stereo,      Prop::LabelScale, Prop::Mute,
                                     Prop::BlockCaption1, Prop::SpeakerDrive, Prop::SpeakerCaption, Prop::Upload,
                                     Prop::Bridge,    Prop::ShowLock,    Prop::Locked,  Prop::LabelCursor,
                                     Prop::Lines};
    parts_.ApplyStore(Props);
    if (CW::Has(Ctl::FramePage, 0, Prop::Value))
        ShowFrame(CW::Get(Ctl::FramePage, 0, Prop::Value).toInt());
    pageButtons_->Refresh();
}

void FrmQTA8::Changed(const CW::Change& change)
{
    if (change.control == Ctl::FramePage && change.property == Prop::Value)
        ShowFrame(change.value.toInt());
    else
        parts_.Apply({change.control, change.index}, change.property, change.value);
    if (change.property == Prop::Visible || change.control == Ctl::FramePage)
        DropHiddenFocus();
}

void FrmQTA8::DropHiddenFocus()
{
    // A field hidden while it had the keyboard (the standby panel shown from the tool bar, a
    // page changed by the program) gives it to the window: keys typed next would change a value
    // no one sees.
    QWidget* focused = QApplication::focusWidget();
    if (focused && isAncestorOf(focused) && !focused->isVisible())
        setFocus(Qt::OtherFocusReason);
}

void FrmQTA8::Invoked(const CW::Call& call) { parts_.Invoke(call); }

void FrmQTA8::SetCaption(const QString& caption) { setWindowTitle(caption); }

void FrmQTA8::Raise()
{
    // In the main window it is the sub-window that comes in front of the device and group
    // windows and takes the focus, so a click that opened it leaves it on top.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()); sub && Area()) {
        if (sub->isMinimized())
            sub->showNormal();   // minimized, it would only be renamed for the device
        sub->show();
        Area()->setActiveSubWindow(sub);
        sub->raise();
        return;
    }
    show();
    raise();
    activateWindow();
}

void FrmQTA8::SetEnabled(bool enabled) { setEnabled(enabled); }

void FrmQTA8::Close() { close(); }

void FrmQTA8::ShowEqualizerConnected(bool connected)
{
    // Pressed while the equalizer works on the device; released when it goes.
    if (auto* aeq = qobject_cast<UCButton*>(Control(Ctl::UCBtnAEQ))) {
        aeq->eStatus(connected ? 1 : 0, QStringLiteral("AEQ"));
        aeq->MousePointer(connected ? 11 : 99);
    }
}

void FrmQTA8::ShowVersion()
{
    FrmVersion window(this);
    window.exec();
}

void FrmQTA8::ShowProgramsWindow(int16_t device, int button) { FrmProgramsToolbar::Press(device, button, this); }

void FrmQTA8::ShowFirWindow(int16_t device, int16_t channel) { FrmFir::ShowModal(device, channel, this); }

void FrmQTA8::ShowFactoryTest(int16_t device) { FrmProgramsToolbar::OpenFactoryTest(device, this); }

QPoint FrmQTA8::PromptPosition(int button)
{
    // Under the button's left edge, at the tool bar's bottom.
    QWidget* b = Control(Ctl::ImageBtn, button);
    const int left = b ? b->mapToGlobal(QPoint(0, 0)).x() : mapToGlobal(QPoint(0, 0)).x();
    const int top = toolbar_->mapToGlobal(QPoint(0, toolbar_->height())).y();
    return {int(Twips::FromPixels(left)), int(Twips::FromPixels(top))};
}

QMdiArea* FrmQTA8::Area() const
{
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* area = qobject_cast<QMdiArea*>(w))
            return area;
    return nullptr;
}

void FrmQTA8::KeepReachable()
{
    // On a screen narrower than the window, its left side (the tool bar's first buttons, the
    // first channels) stays in view; the rest is reached with the area's scroll bars. A window
    // the user has scrolled is left where the scrolling put it.
    QMdiArea* area = Area();
    QWidget* sub = parentWidget();
    if (!area || !sub || area->horizontalScrollBar()->value() != 0 || area->verticalScrollBar()->value() != 0)
        return;
    const QPoint at(std::max(0, sub->x()), std::max(0, sub->y()));
    if (at != sub->pos())
        sub->move(at);
}

bool FrmQTA8::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && Area() && watched == Area()->viewport())
        QTimer::singleShot(0, this, [this] { KeepReachable(); });
    return QWidget::eventFilter(watched, event);
}

void FrmQTA8::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (QMdiArea* area = Area()) {
        area->viewport()->removeEventFilter(this);
        area->viewport()->installEventFilter(this);
        QTimer::singleShot(0, this, [this] { KeepReachable(); });
    }
}

void FrmQTA8::mousePressEvent(QMouseEvent* event)
{
    // A press on a locked block (its disabled controls, or its cover) reaches the window: no
    // control there takes it, nor the focus. The window takes the focus itself, from whichever
    // field had it, so keys typed next reach no field and send nothing.
    const QWidget* hit = childAt(event->position().toPoint());
    if (hit && (!hit->isEnabled() || hit->property(ChannelPages::LockCover).toBool())) {
        setFocus(Qt::MouseFocusReason);
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void FrmQTA8::closeEvent(QCloseEvent* event)
{
    ChannelEditor::FormQueryUnload();
    event->accept();
}
