/*
 * Draws the small window that stands for one device in the main window's grid, and manages the set
 * of these windows. User actions first make the device current through its handle and then call
 * ModDevice, which does the work. In the other direction, updates arrive by slot at DeviceWindows,
 * which finds the window and calls its method of the same name. OpenWindow creates and places a
 * window before FormLoad fills it, and FormLoad reports it to ModDevice. Positions are given in
 * twips and converted to pixels for Qt.
 */
#include "control/device/FrmDevice.h"

#include "control/device/ModDevice.h"
#include "control/device/ModVar.h"
#include "platform/widgets/ClickLabel.h"
#include "platform/widgets/FitText.h"
#include "platform/widgets/Pictures.h"
#include "platform/widgets/Twips.h"
#include <QApplication>
#include <QLabel>
#include <QPainter>

namespace {

constexpr double WindowWidth = 3045;
constexpr double WindowHeight = 1020;
// Lies well to the right of the 3045 wide window, so a display moved here is out of sight without
// being hidden.
constexpr double LcdHiddenLeft = 10050;

// The coloured frame drawn around the device picture while the editor shows or showed it, and
// the blue hatch over it while the device is held in another window (a group member row).
class EditFrame : public QWidget {
public:
    // The frame covers the pictures and the title bar; without this attribute it would take the
    // clicks meant for the widgets under it.
    explicit EditFrame(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }
    void SetMark(int16_t mark)
    {
        // Repaints only on a real change, so the same mark can be sent repeatedly at no cost.
        if (mark_ != mark) {
            mark_ = mark;
            update();
        }
    }
    void SetHatched(bool hatched)
    {
        if (hatched_ != hatched) {
            hatched_ = hatched;
            update();
        }
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        if (hatched_)
            p.fillRect(rect(), QBrush(QColor(0, 0, 255), Qt::FDiagPattern));
        // Mark 1 draws red and 2 draws green; other values leave just the hatch, if that is set.
        if (mark_ != 1 && mark_ != 2)
            return;
        p.setPen(QPen(mark_ == 1 ? QColor(255, 0, 0) : QColor(0, 255, 0), 4));
        // A pen 4 wide reaches 2 pixels to either side of its line, so the inset of 2 keeps the
        // whole stroke inside the widget.
        p.drawRect(rect().adjusted(2, 2, -2, -2));
    }

private:
    int16_t mark_ = 0;
    bool hatched_ = false;
};

// The device windows of the running main window (one at a time).
DeviceWindows* TheDeviceWindows = nullptr;

ClickLabel* Picture(QWidget* parent, const char* name, double left, double top, double width, double height)
{
    auto* label = new ClickLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(Twips::Rect(left, top, width, height));
    label->setScaledContents(true);
    return label;
}

} // namespace

// Builds the child widgets and wires them; pictures that depend on the model come later in
// FormLoad. Creation order sets the stacking, as Qt puts a later sibling above an earlier one: the
// edit frame must follow the pictures it marks.
FrmDevice::FrmDevice(int16_t slot, int32_t handle, QWidget* parent) : QWidget(parent), slot_(slot), handle_(handle)
{
    // Closing the widget also deletes it, so a pointer to it must not be kept past that.
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(28, 30, 36));
    setPalette(pal);

    image2_ = Picture(this, "Image2", 0, 0, 3000, 225);
    image3_ = Picture(this, "Image3", 30, 20, 180, 180);
    labelName_ = new QLabel(this);
    labelName_->setObjectName(QStringLiteral("LabelName"));
    labelName_->setGeometry(Twips::Rect(240, 20, 1530, 240));
    labelName_->setStyleSheet(QStringLiteral("color: #FFFFFF;"));
    QFont bold = labelName_->font();
    bold.setBold(true);
    labelName_->setFont(bold);
    labelStatus_ = new ClickLabel(this);
    labelStatus_->setObjectName(QStringLiteral("LabelStatus"));
    labelStatus_->setGeometry(Twips::Rect(1830, 20, 735, 240));
    labelStatus_->setToolTip(QStringLiteral("Switch On-Line/Off-Line"));
    labelStatus_->setCursor(Qt::PointingHandCursor);
    imageEditDev_ = Picture(this, "ImageEditDev", 2610, 30, 180, 180);
    imageEditDev_->setToolTip(QStringLiteral("Edit Device"));
    imageEditDev_->setCursor(Qt::PointingHandCursor);
    imgWinBtn_ = Picture(this, "ImgWinBtn", 2800, 30, 180, 180);
    imgWinBtn_->setToolTip(QStringLiteral("Remove Device"));
    imgWinBtn_->setCursor(Qt::PointingHandCursor);
    imageDevice_ = Picture(this, "ImageDevice", 0, 240, 3000, 540);
    imageLcd_ = Picture(this, "ImageLCD", 1050, 330, 600, 360);
    imgStandBy_ = Picture(this, "ImgStandBy", 1770, 495, 195, 195);
    imgStandBy_->setCursor(Qt::PointingHandCursor);
    labelIp_ = new ClickLabel(this);
    labelIp_->setObjectName(QStringLiteral("LabelIP"));
    labelIp_->setGeometry(Twips::Rect(0, 810, 1440, 165));
    labelIp_->setStyleSheet(QStringLiteral("color: #E0E0E0; font-size: 9px;"));
    labelUid_ = new QLabel(this);
    labelUid_->setObjectName(QStringLiteral("LabelUID"));
    labelUid_->setGeometry(Twips::Rect(1470, 810, 1545, 210));
    labelUid_->setToolTip(QStringLiteral("Unique ID"));
    labelUid_->setAlignment(Qt::AlignRight | Qt::AlignTop);
    labelUid_->setStyleSheet(QStringLiteral("color: #E0E0E0; font-size: 9px;"));
    shapeDevEdit_ = new EditFrame(this);
    shapeDevEdit_->setGeometry(Twips::Rect(0, 0, 3000, 795));

    // A cover the size of the device picture, hidden until ShowCalibration needs it.
    frameCalMode_ = new QWidget(this);
    frameCalMode_->setObjectName(QStringLiteral("FrameCalMode"));
    frameCalMode_->setGeometry(Twips::Rect(0, 240, 3000, 555));
    frameCalMode_->setAutoFillBackground(true);
    QPalette cal = frameCalMode_->palette();
    cal.setColor(QPalette::Window, Twips::Bgr(0x404040));
    frameCalMode_->setPalette(cal);
    const QString orange = QStringLiteral("color: %1; font-weight: bold;").arg(Twips::Bgr(0x0080FF).name());
    auto* calTitle = new QLabel(QStringLiteral("CALIBRATION MODE"), frameCalMode_);
    calTitle->setGeometry(0, 4, frameCalMode_->width(), 16);
    calTitle->setAlignment(Qt::AlignCenter);
    calTitle->setStyleSheet(orange);
    auto* calWait = new QLabel(QStringLiteral("Please wait ..."), frameCalMode_);
    calWait->setGeometry(0, 20, frameCalMode_->width(), 14);
    calWait->setAlignment(Qt::AlignCenter);
    calWait->setStyleSheet(orange);
    frameCalMode_->hide();

    // The drag strip lies over the title bar; it is transparent so the name and buttons show.
    labelMoveFrm_ = new ClickLabel(this);
    labelMoveFrm_->setObjectName(QStringLiteral("LabelMoveFrm"));
    labelMoveFrm_->setGeometry(Twips::Rect(0, 0, 3015, 225));
    labelMoveFrm_->setCursor(Qt::SizeAllCursor);

    connect(labelMoveFrm_, &ClickLabel::pressed, this, &FrmDevice::StripPressed);
    connect(labelMoveFrm_, &ClickLabel::moved, this, &FrmDevice::StripMoved);
    connect(labelMoveFrm_, &ClickLabel::released, this, &FrmDevice::StripReleased);
    // The click handlers select the device first, because the call that follows takes its slot
    // from CurrentDevice.
    connect(imgStandBy_, &ClickLabel::clicked, this, [this] {
        SelectCurrentDevice();
        ModDevice::ToggleStandby(ModDevice::CurrentDevice);
    });
    connect(imgWinBtn_, &ClickLabel::clicked, this, [this] {
        SelectCurrentDevice();
        ModDevice::RemoveDevice(ModDevice::CurrentDevice);
    });
    connect(labelStatus_, &ClickLabel::clicked, this, [this] {
        SelectCurrentDevice();
        ModDevice::ConnectOrDisconnect(ModDevice::CurrentDevice);
    });
    connect(labelIp_, &ClickLabel::clicked, this, [this] {
        SelectCurrentDevice();
        ModDevice::ChangeAddressClicked(ModDevice::CurrentDevice);
    });
    connect(imageLcd_, &ClickLabel::doubleClicked, this, [this] { OpenEditorClicked(imageLcd_); });
    connect(imageDevice_, &ClickLabel::doubleClicked, this, [this] { OpenEditorClicked(imageDevice_); });
    connect(imageEditDev_, &ClickLabel::clicked, this, [this] { OpenEditorClicked(imageEditDev_); });
    setFixedSize(Twips::ToPixels(WindowWidth), Twips::ToPixels(WindowHeight));
}

void FrmDevice::FormLoad()
{
    // The device being loaded becomes the current one before anything else is filled in.
    ModDevice::CurrentDevice = ModDevice::DeviceWindowToLoad;
    setFixedSize(Twips::ToPixels(WindowWidth), Twips::ToPixels(WindowHeight));
    labelMoveFrm_->move(0, 0);
    image2_->setPixmap(Pictures::TitleBar(image2_->size()));
    image3_->setPixmap(Pictures::ToolIcon(Pictures::Icon::TitleIcon, image3_->size()));
    imgWinBtn_->setPixmap(Pictures::ToolIcon(Pictures::Icon::RemoveDevice, imgWinBtn_->size()));
    ShowEdited(false);

    // The slot indexes the table directly, so the record must exist, with its model set, before
    // the window is loaded.
    const int16_t model = ModVar::DeviceConn[slot_].Model;
    int item = 0;
    // Selects the panel picture: model 32 uses item 1, models 38 and 39 use item 2, and the rest
    // use item 0. Only item 2 has its standby button elsewhere and no display.
    if (model == 32) {
        item = 1;
    } else if (model == 38 || model == 39) {
        item = 2;
    }
    imageDevice_->setPixmap(Pictures::DevicePanel(item, imageDevice_->size()));
    if (item == 2) {
        imgStandBy_->move(Twips::ToPixels(1860), Twips::ToPixels(435));
        imageLcd_->move(Twips::ToPixels(LcdHiddenLeft), imageLcd_->y());   // these models show no display
        lcdShown_ = false;
    } else {
        imgStandBy_->move(Twips::ToPixels(1770), Twips::ToPixels(495));
        imageLcd_->move(Twips::ToPixels(1050), imageLcd_->y());
    }
    // Reported once pictures and positions are set, so that ModDevice is told of a window already
    // laid out.
    ModDevice::DeviceWindowLoaded(slot_, handle_);
    // The strip goes on top to catch drags, then the status label and the two buttons go above it;
    // in the opposite order the strip would take their clicks.
    labelMoveFrm_->raise();
    labelStatus_->raise();
    imageEditDev_->raise();
    imgWinBtn_->raise();
}

void FrmDevice::SelectCurrentDevice() { ModDevice::SelectCurrentDevice(handle_); }

bool FrmDevice::event(QEvent* e)
{
    // Clicks on the child widgets are not the only way to select: activating or focusing the
    // window does it too. The event still goes on to QWidget.
    if (e->type() == QEvent::WindowActivate || e->type() == QEvent::FocusIn)
        SelectCurrentDevice();
    return QWidget::event(e);
}

void FrmDevice::StripPressed(QPoint pos)
{
    SelectCurrentDevice();
    // The grid place at the start of the drag is remembered, because the drop hands it to
    // ModDevice together with the new position.
    dragStartPlace_ = ModVar::DeviceConn[slot_].GridSlot;
    dragging_ = true;
    dragAnchor_ = pos;
}

void FrmDevice::StripMoved(QPoint pos)
{
    if (!dragging_)
        return;
    QWidget* frame = MdiFrame(this);
    // Moves the surrounding MDI frame by the distance from the press point: a press at (10, 5) and
    // a position of (14, 5) shift it 4 pixels right. The strip travels with the frame, so the
    // anchor stays unchanged during the drag.
    frame->move(frame->pos() + (pos - dragAnchor_));
}

void FrmDevice::StripReleased(QPoint)
{
    if (!dragging_)
        return;
    // Cleared before the drop is handled; a release without a matching press ends above.
    dragging_ = false;
    QWidget* frame = MdiFrame(this);
    // The vertical position goes first, then the horizontal one, both converted to twips.
    ModDevice::DropDeviceWindow(slot_, dragStartPlace_, float(Twips::FromPixels(frame->y())), float(Twips::FromPixels(frame->x())));
}

void FrmDevice::OpenEditorClicked(QWidget* picture)
{
    SelectCurrentDevice();
    // The wait cursor covers the opening of the editor. Afterwards the edit button gets its hand
    // back and the two pictures the plain arrow.
    picture->setCursor(Qt::WaitCursor);
    ModDevice::OpenChannelEditor(ModDevice::CurrentDevice);
    picture->setCursor(picture == imageEditDev_ ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void FrmDevice::ShowIp(const QString& text)
{
    if (labelIp_->text() != text)
        labelIp_->setText(text);
}

void FrmDevice::ShowName(const QString& text)
{
    // A name comes from the amplifier or an announce: control characters are not shown, and a
    // long one is made to fit the title bar.
    QString shown = text;
    shown.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
    FitText::Show(labelName_, shown);
}

void FrmDevice::ShowUniqueId(const QString& text)
{
    if (labelUid_->text() != text)
        labelUid_->setText(text);
}

void FrmDevice::ShowOnline(bool online)
{
    const QString text = online ? QStringLiteral("On-line") : QStringLiteral("Off-line");
    // The shown text doubles as the remembered state. It is empty at first, so the first call sets
    // both text and colour.
    if (labelStatus_->text() != text) {
        labelStatus_->setText(text);
        labelStatus_->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;")
                                        .arg(online ? Twips::Bgr(0x00FF00).name() : Twips::Bgr(0xE0E0E0).name()));
    }
    // The hand appears only off-line, but this is just a hint: a click reaches
    // ModDevice::ChangeAddressClicked in either state.
    labelIp_->setCursor(online ? Qt::ArrowCursor : Qt::PointingHandCursor);
}

void FrmDevice::ShowStandby(uint8_t standby)
{
    // Only the value 1 counts as standby; any other value shows the button as off.
    imgStandBy_->setPixmap(Pictures::StandbyButton(standby == 1, imgStandBy_->size()));
    imgStandBy_->setToolTip(standby == 1 ? QStringLiteral("Standby=ON") : QStringLiteral("Standby=OFF"));
    // Stored before ShowDisplay, which draws from standby_ and program_ and takes no arguments.
    standby_ = standby;
    ShowDisplay();
}

void FrmDevice::ShowProgram(const QString& text)
{
    program_ = text;
    ShowDisplay();
}

void FrmDevice::ShowDisplay()
{
    imageLcd_->setPixmap(Pictures::Display(standby_ != 1, program_, imageLcd_->size()));
}

// The cast holds because the constructor puts an EditFrame into this member; keep the two in step.
void FrmDevice::ShowEditMark(int16_t mark) { static_cast<EditFrame*>(shapeDevEdit_)->SetMark(mark); }

void FrmDevice::ShowEdited(bool edited)
{
    imageEditDev_->setPixmap(
        Pictures::ToolIcon(edited ? Pictures::Icon::EditedDevice : Pictures::Icon::EditDevice, imageEditDev_->size()));
}

void FrmDevice::ShowPresence(bool hatched) { static_cast<EditFrame*>(shapeDevEdit_)->SetHatched(hatched); }

void FrmDevice::ShowCalibration(bool shown)
{
    frameCalMode_->setVisible(shown);
    if (shown) {
        // The place is taken from the device picture at each showing, and raise() puts the cover
        // above siblings that were raised after it was created.
        frameCalMode_->move(imageDevice_->pos());
        frameCalMode_->raise();
    }
}

// Gives null both when the slot has no window and when no DeviceWindows object exists, so callers
// must test the result.
FrmDevice* FrmDevice::WindowOf(int16_t slot) { return TheDeviceWindows ? TheDeviceWindows->Find(slot) : nullptr; }

// ---- DeviceWindows --------------------------------------------------------------------------

DeviceWindows::DeviceWindows(QMdiArea* area) : windows_(area, 1000, ModDevice::NoWindow) { TheDeviceWindows = this; }

DeviceWindows::~DeviceWindows()
{
    // Clears the pointer only if it still refers to this object; a later instance that has taken
    // over stays registered.
    if (TheDeviceWindows == this)
        TheDeviceWindows = nullptr;
}

FrmDevice* DeviceWindows::Find(int16_t slot) const { return windows_.Find(slot); }

int32_t DeviceWindows::OpenWindow(int16_t slot)
{
    // A slot has one window at most: an existing one is shown again and keeps its handle, and
    // FormLoad is not repeated.
    if (FrmDevice* w = Find(slot)) {
        MdiFrame(w)->show();
        return w->Handle();
    }
    // The handle is assigned at construction, since FormLoad passes it on and selection works by
    // it.
    auto* window = new FrmDevice(slot, windows_.NextHandle());
    windows_.Place(slot, window);
    // Device windows are the client area's grid: a new one comes in under the channel, group
    // and editor windows over the grid, and leaves the focus where it is.
    QMdiSubWindow* active = windows_.Area() ? windows_.Area()->activeSubWindow() : nullptr;
    QWidget* frame = MdiFrame(window);
    frame->show();
    frame->lower();
    // Showing a subwindow can activate it, so the active one was read before show() and is
    // restored here. If none was active, nothing is restored.
    if (active)
        windows_.Area()->setActiveSubWindow(active);
    window->FormLoad();
    return window->Handle();
}

bool DeviceWindows::HasWindow(int16_t slot) const { return Find(slot) != nullptr; }

// Takes the left edge first, unlike DropDeviceWindow, which takes the top first.
void DeviceWindows::MoveWindow(int16_t slot, ModGriglia::GridPlace twips) { windows_.Move(slot, twips.left, twips.top); }

void DeviceWindows::CloseWindow(int16_t slot) { windows_.Close(slot); }

// This and the similar methods below do nothing for a slot without a window, so updates can be
// sent whether or not one is open.
void DeviceWindows::ShowIp(int16_t slot, const QString& text) { if (auto* w = Find(slot)) w->ShowIp(text); }
void DeviceWindows::ShowName(int16_t slot, const QString& text) { if (auto* w = Find(slot)) w->ShowName(text); }
void DeviceWindows::ShowUniqueId(int16_t slot, const QString& text) { if (auto* w = Find(slot)) w->ShowUniqueId(text); }
void DeviceWindows::ShowOnline(int16_t slot, bool online) { if (auto* w = Find(slot)) w->ShowOnline(online); }
void DeviceWindows::ShowStandby(int16_t slot, uint8_t standby) { if (auto* w = Find(slot)) w->ShowStandby(standby); }
void DeviceWindows::ShowProgram(int16_t slot, const QString& text) { if (auto* w = Find(slot)) w->ShowProgram(text); }
void DeviceWindows::ShowEditMark(int16_t slot, int16_t mark) { if (auto* w = Find(slot)) w->ShowEditMark(mark); }
void DeviceWindows::ShowEdited(int16_t slot, bool edited) { if (auto* w = Find(slot)) w->ShowEdited(edited); }
void DeviceWindows::ShowCalibration(int16_t slot, bool shown) { if (auto* w = Find(slot)) w->ShowCalibration(shown); }
// Goes through the window collection, not through FrmDevice as its neighbours do.
void DeviceWindows::SetWindowEnabled(int16_t slot, bool enabled) { windows_.SetEnabled(slot, enabled); }
void DeviceWindows::ShowPresence(int16_t slot, bool hatched) { if (auto* w = Find(slot)) w->ShowPresence(hatched); }
