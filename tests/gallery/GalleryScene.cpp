#include "GalleryScene.h"

#include "control/app/MDIFrmMain.h"
#include "control/app/frmSplash.h"
#include "control/ControlWiring.h"
#include "control/device/FrmConnect.h"
#include "amp/DeviceLink.h"
#include "control/device/FrmDevice.h"
#include "control/device/ModDevice.h"
#include "control/device/ModVar.h"
#include "platform/SerialTransport.h"
#include "platform/widgets/WindowTitle.h"
#include "tests/support/CoveredControls.h"
#include "tests/support/WholeText.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QRadioButton>
#include <QFile>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QRandomGenerator>
#include <QTest>
#include <QTextStream>
#include <QTimer>

namespace {

constexpr int UsbComPort = 3;

// The amplifiers are switched on (byte 98, standby, is 0).
void PowerOn(Emulator::Amplifier& amp)
{
    amp.WriteMemory(98, QByteArray(1, '\0'));
}

Emulator::Amplifier::Options AmpOptions(uint8_t model, const QByteArray& name, int index)
{
    Emulator::Amplifier::Options options;
    options.model = model;
    options.address = 1;
    options.uniqueId = {0x00, 0x1A, 0x60, 0x3C, 0x00, static_cast<uint8_t>(index)};
    options.name = name;
    return options;
}

// Title bar of the pictures, drawn as a desktop draws one over a window.
constexpr int TitleBarHeight = 28;
constexpr int Border = 1;

void DrawTitleBar(QPainter& p, const QRect& bar, const QWidget& window)
{
    QLinearGradient fill(bar.topLeft(), bar.bottomLeft());
    fill.setColorAt(0, QColor(0x4A, 0x50, 0x5C));
    fill.setColorAt(1, QColor(0x36, 0x3B, 0x45));
    p.fillRect(bar, fill);

    // The window's own icon, as the desktop shows it (a plain mark for a window without one).
    const QRect icon(bar.left() + 6, bar.top() + (bar.height() - 16) / 2, 16, 16);
    p.setRenderHint(QPainter::Antialiasing);
    if (!window.windowIcon().isNull()) {
        p.drawPixmap(icon, window.windowIcon().pixmap(icon.size()));
    } else {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xF0, 0x90, 0x20));
        p.drawRoundedRect(icon, 3, 3);
    }

    const QFont font = WindowTitle::CaptionFont();
    p.setFont(font);
    p.setPen(Qt::white);
    const int textWidth = bar.width() - WindowTitle::IconRoom - WindowTitle::ButtonsRoom;
    const QString shown = QFontMetrics(font).elidedText(window.windowTitle(), Qt::ElideRight, std::max(textWidth, 0));
    p.drawText(QRect(bar.left() + WindowTitle::IconRoom, bar.top(), std::max(textWidth, 0), bar.height()),
               Qt::AlignLeft | Qt::AlignVCenter, shown);

    // Caption buttons, right-aligned in their room: close, and minimise and maximise where the
    // window has them.
    QStringList glyphs = {QStringLiteral("\u2715")};
    if (window.windowFlags() & Qt::WindowMaximizeButtonHint)
        glyphs = {QStringLiteral("\u2013"), QStringLiteral("\u25A1"), QStringLiteral("\u2715")};
    const int step = WindowTitle::ButtonsRoom / 3;
    int x = bar.right() - 4 - step * int(glyphs.size());
    QFont glyphFont = QApplication::font();
    glyphFont.setPixelSize(12);
    p.setFont(glyphFont);
    p.setPen(QColor(0xE0, 0xE0, 0xE0));
    for (const QString& glyph : glyphs) {
        p.drawText(QRect(x, bar.top(), step, bar.height()), Qt::AlignCenter, glyph);
        x += step;
    }
}

bool HasTitleBar(const QWidget& widget)
{
    if (!widget.isWindow() || (widget.windowFlags() & Qt::FramelessWindowHint))
        return false;
    const Qt::WindowType type = widget.windowType();
    return type != Qt::Popup && type != Qt::SplashScreen && type != Qt::ToolTip;
}

// Where the widget's own top-left corner lies in its picture.
QPoint ContentOrigin(const QWidget& widget)
{
    return HasTitleBar(widget) ? QPoint(Border, Border + TitleBarHeight) : QPoint(0, 0);
}

} // namespace

GalleryScene::GalleryScene() : boxes_(std::make_unique<Dialogs::Scripted>()), previousFolder_(QDir::currentPath()) {}

GalleryScene::~GalleryScene()
{
    if (main_)
        Shutdown();
    splash_.reset();
    if (host_)
        host_->StopAll();
    QDir::setCurrent(previousFolder_);
}

void GalleryScene::Prepare()
{
    if (!folder_.isValid())
        throw GalleryError("cannot make a temporary application folder");
    const QDir app(folder_.path());
    app.mkpath(QStringLiteral("data"));
    const QString sysdata = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("data/sysdata.bin"));
    if (!QFile::copy(sysdata, app.filePath(QStringLiteral("data/sysdata.bin"))))
        throw GalleryError("cannot copy the system data file " + sysdata.toStdString());

    host_ = std::make_unique<Emulator::EmulatorHost>();
    // Two LAN amplifiers side by side on a loopback network, and the next address free for the
    // device that stays off-line; the search range covers the two and nothing else.
    for (int attempt = 0; attempt < 50 && rangePrefix_.isEmpty(); ++attempt) {
        const QString prefix = Emulator::EmulatorHost::RandomLoopbackNetwork();
        const int low = QRandomGenerator::global()->bounded(2, 250);
        lanA_ = ServeLan(33, "Main PA Left Amp", 1, prefix + QString::number(low));
        if (!lanA_.amp)
            continue;
        lanB_ = ServeLan(38, "Delay Tower Rack", 2, prefix + QString::number(low + 1));
        if (!lanB_.amp) {
            host_->Stop(lanA_.amp);
            continue;
        }
        rangePrefix_ = prefix;
        rangeLow_ = low;
        offlineAddress_ = prefix + QString::number(low + 2);
    }
    if (rangePrefix_.isEmpty())
        throw GalleryError("no free loopback addresses for the LAN amplifiers");

    usb_.name = QStringLiteral("Monitor Rack USB");
    usb_.model = 32;
    usb_.address = QStringLiteral("USB");
    usb_.comPort = UsbComPort;
    usb_.amp = std::make_shared<Emulator::Amplifier>(AmpOptions(usb_.model, usb_.name.toLatin1(), 3));
    usb_.uniqueId = usb_.amp->UniqueIdText();
    PowerOn(*usb_.amp);
    const QString pty = host_->ServePty(usb_.amp);
    if (pty.isEmpty())
        throw GalleryError("cannot make a pseudo-terminal for the USB amplifier");
    QFile ports(app.filePath(QStringLiteral("SerialPorts.cfg")));
    if (!ports.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw GalleryError("cannot write SerialPorts.cfg");
    // Only the USB amplifier's port is mapped: the machine's own serial ports stay untouched.
    QTextStream text(&ports);
    for (int n = 1; n <= SerialTransport::MaxPorts; ++n)
        text << "COM" << n << '=' << (n == UsbComPort ? pty : QString()) << '\n';
    ports.close();

    // The program takes the current folder as its application folder.
    QDir::setCurrent(folder_.path());
    frmSplash::StartDelayMs = 24 * 3600 * 1000;   // the gallery runs the start-up step itself
    // The program's own start-up wiring, as main() runs it (the message boxes are the gallery's
    // scripted ones in place of the desktop's).
    splash_ = ControlWiring::StartControlProgram({folder_.path()});
    if (!QTest::qWaitForWindowExposed(splash_.get()))
        throw GalleryError("the splash does not show");
}

GalleryScene::Amp GalleryScene::ServeLan(uint8_t model, const QByteArray& name, int index, const QString& address)
{
    Amp amp;
    amp.name = QString::fromLatin1(name);
    amp.model = model;
    amp.address = address;
    amp.amp = std::make_shared<Emulator::Amplifier>(AmpOptions(model, name, index));
    amp.uniqueId = amp.amp->UniqueIdText();
    PowerOn(*amp.amp);
    Emulator::EmulatorHost::ServeError why;
    if (host_->ServeTcp(amp.amp, address, quint16(DeviceLink::TcpPort()), &why) > 0)
        return amp;
    // Only an address in use is worth another try; any other refusal is the same everywhere.
    if (!why.InUse())
        throw GalleryError(QStringLiteral("cannot serve an amplifier on %1:%2: %3").arg(address).arg(DeviceLink::TcpPort()).arg(why.text).toStdString());
    return {};
}

GalleryScene::Amp GalleryScene::ServeMoreLan(uint8_t model, const QByteArray& name, int k)
{
    Amp amp = ServeLan(model, name, 4 + k, rangePrefix_ + QString::number(rangeLow_ + 3 + k));
    if (!amp.amp)
        throw GalleryError("cannot serve one more LAN amplifier");
    return amp;
}

void GalleryScene::Start()
{
    if (!splash_)
        throw GalleryError("the splash was not loaded");
    main_ = splash_->Timer1_Timer();
    if (!main_)
        throw GalleryError("the start-up ended the program");
    if (!QTest::qWaitForWindowExposed(main_))
        throw GalleryError("the main window does not show");
    Settle(200);
}

void GalleryScene::Shutdown()
{
    if (!main_)
        return;
    boxes_->answers = {Dialogs::Yes};
    QPointer<MDIFrmMain> main = main_;
    main_->close();
    main_ = nullptr;
    Settle(50);
    delete main.data();   // gone already when it deleted itself on close
}

MDIFrmMain& GalleryScene::Main() const
{
    if (!main_)
        throw GalleryError("the main window is not open");
    return *main_;
}

QString GalleryScene::RangeFirst() const { return rangePrefix_ + QString::number(rangeLow_); }
QString GalleryScene::RangeLast() const { return rangePrefix_ + QString::number(rangeLow_ + 1); }

int16_t GalleryScene::SlotAt(const QString& address)
{
    for (int16_t d = ModDevice::FirstSlot; d <= ModDevice::LastSlot; ++d)
        if (ModVar::DeviceConn[size_t(d)].Listed != 0 && ModVar::DeviceConn[size_t(d)].IpAddress == address)
            return d;
    return 0;
}

FrmDevice& GalleryScene::DeviceWindow(const QString& address) const
{
    const int16_t slot = SlotAt(address);
    FrmDevice* window = slot ? FrmDevice::WindowOf(slot) : nullptr;
    if (!window)
        throw GalleryError("no device window for " + address.toStdString());
    return *window;
}

void GalleryScene::PrintBoxes()
{
    for (; boxesPrinted_ < boxes_->shown.size(); ++boxesPrinted_) {
        const Dialogs::MessageRequest& box = boxes_->shown[boxesPrinted_];
        QTextStream(stdout) << "    message box \"" << box.title << "\": " << QString(box.text).replace(QLatin1String("\r\n"), QLatin1String(" / "))
                            << Qt::endl;
    }
}

QWidget& GalleryScene::Named(QWidget& root, const QString& objectName)
{
    if (auto* found = root.findChild<QWidget*>(objectName))
        return *found;
    throw GalleryError("no control named " + objectName.toStdString());
}

QWidget& GalleryScene::ByTip(QWidget& root, const QString& toolTip)
{
    for (QWidget* child : root.findChildren<QWidget*>())
        if (child->toolTip() == toolTip)
            return *child;
    throw GalleryError("no control with the tool tip " + toolTip.toStdString());
}

QAbstractButton& GalleryScene::Button(QWidget& root, const QString& text)
{
    for (auto* button : root.findChildren<QAbstractButton*>())
        if (button->text() == text)
            return *button;
    throw GalleryError("no button " + text.toStdString());
}

void GalleryScene::Click(QWidget& widget)
{
    // A user clicks only what shows in its window: a click on a hidden control would open what
    // no user sees (the window itself may not be shown yet).
    if (!widget.isVisibleTo(widget.window()))
        throw GalleryError("a click on a hidden control: " + std::string(widget.metaObject()->className()) + " "
                           + widget.objectName().toStdString());
    // Check boxes and option buttons take clicks on their box and caption only.
    QPoint at = widget.rect().center();
    if (qobject_cast<QCheckBox*>(&widget) || qobject_cast<QRadioButton*>(&widget))
        at = QPoint(std::min(8, widget.width() / 2), widget.height() / 2);
    // ... and only what nothing in its window lies over.
    const QWidget* by = widget.window()->isVisible() ? CoveredControls::CoveredBy(widget) : nullptr;
    if (by)
        throw GalleryError(("a click on a covered control: " + CoveredControls::Describe(widget) + " under "
                            + CoveredControls::Describe(*by)).toStdString());
    QTest::mouseClick(&widget, Qt::LeftButton, {}, at);
}

void GalleryScene::Type(QWidget& lineEdit, const QString& text)
{
    auto* edit = qobject_cast<QLineEdit*>(&lineEdit);
    if (!edit)
        throw GalleryError("not a text box: " + lineEdit.objectName().toStdString());
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

void GalleryScene::Settle(int ms)
{
    QTest::qWait(ms);
}

QImage GalleryScene::InModal(const std::function<void()>& open, const std::function<QImage(QWidget& modal)>& inside)
{
    QImage picture;
    std::exception_ptr failure;
    bool handled = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (handled || !modal)
            return;
        handled = true;
        poll.stop();
        (void)QTest::qWaitForWindowExposed(modal);
        try {
            picture = inside(*modal);
        } catch (...) {
            failure = std::current_exception();
        }
        if (QApplication::activeModalWidget() != modal)
            return;
        // Left open: cancelled as the user would, by its Cancel button where it has one.
        for (auto* button : modal->findChildren<QAbstractButton*>())
            if (button->text() == QLatin1String("Cancel") && button->isVisible() && button->isEnabled()) {
                Click(*button);
                return;
            }
        modal->close();
    });
    poll.start();
    open();
    poll.stop();
    if (failure)
        std::rethrow_exception(failure);
    if (!handled)
        throw GalleryError("no modal window opened");
    return picture;
}

QImage GalleryScene::PictureWithPopup(QWidget& window, QWidget& popup)
{
    (void)QTest::qWaitForWindowExposed(&popup);
    const QImage base = Picture(window);
    const QImage menu = Picture(popup);
    const QPoint at = popup.mapToGlobal(QPoint(0, 0)) - window.mapToGlobal(QPoint(0, 0)) + ContentOrigin(window);
    const QRect all = QRect(QPoint(0, 0), base.size()).united(QRect(at, menu.size()));
    QImage picture(all.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.drawImage(-all.topLeft(), base);
    p.drawImage(at - all.topLeft(), menu);
    return picture;
}

QImage GalleryScene::WithPopup(QWidget& window, const std::function<void()>& open)
{
    QImage picture;
    bool handled = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* popup = QApplication::activePopupWidget();
        if (handled || !popup)
            return;
        handled = true;
        poll.stop();
        picture = PictureWithPopup(window, *popup);
        popup->close();
    });
    poll.start();
    open();
    poll.stop();
    if (!handled)
        throw GalleryError("no pop-up menu opened");
    return picture;
}

namespace {

// Captions a window gives one of its frames only: the meter window names its inputs' over and
// compressor lamps on the first device frame.
const QMap<QString, QStringList> OneFramesCaptions = {{QStringLiteral("FrmMonitorMeter"), {"OVER", "COMP"}}};

} // namespace

QImage GalleryScene::Picture(QWidget& widget)
{
    // Pending layout changes (a window that fits its content after a click) come first.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    const QImage body = widget.grab().toImage();
    // Every control the window shows takes a user's click: none lies under another widget.
    if (widget.window()->isVisible() && widget.windowType() != Qt::Popup) {
        const QStringList covered = CoveredControls::Find(*widget.window());
        if (!covered.isEmpty())
            throw GalleryError(("controls a click does not reach: " + covered.join(QStringLiteral("; "))).toStdString());
    }
    // Every text box shows its value whole.
    QStringList cut;
    for (QLineEdit* box : widget.findChildren<QLineEdit*>())
        if (box->isVisibleTo(&widget) && !WholeText::Shows(*box))
            cut << box->text();
    if (!cut.isEmpty())
        throw GalleryError(("text boxes too narrow for their text: " + cut.join(QStringLiteral(", "))).toStdString());
    // Every control whole inside its frame, every caption whole on its button in its row's font,
    // no text running into the next, frames of one kind captioned alike, the foot row apart.
    const PaintedParts::Painted painted = PaintedParts::Of(widget);
    const QStringList badly = CoveredControls::CutByTheirFrames(painted, widget) + CoveredControls::CrowdingTheFootRow(widget)
                              + WholeText::CaptionsOffTheirButtons(painted, widget)
                              + WholeText::MixedButtonFonts(painted, widget) + WholeText::TextsRunTogether(painted)
                              + WholeText::FramesCaptionedApart(painted, widget, OneFramesCaptions);
    if (!badly.isEmpty())
        throw GalleryError(("laid out so a user misreads it: " + badly.join(QStringLiteral("; "))).toStdString());
    if (!HasTitleBar(widget))
        return body;
    if (widget.width() < WindowTitle::WidthFor(widget.windowTitle()))
        throw GalleryError(("the title is cut: \"" + widget.windowTitle() + "\"").toStdString());
    QImage image(body.width() + 2 * Border, body.height() + TitleBarHeight + 2 * Border, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(0x2A, 0x2E, 0x36));
    QPainter p(&image);
    DrawTitleBar(p, QRect(Border, Border, body.width(), TitleBarHeight), widget);
    p.drawImage(ContentOrigin(widget), body);
    return image;
}
