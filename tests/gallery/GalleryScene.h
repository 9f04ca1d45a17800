// The running control program the gallery photographs: a temporary application folder with the
// build's system data, emulated amplifiers (two on the LAN of different models, one on USB
// through a pseudo-terminal, and an address where nothing answers for a device that stays
// off-line), a machine with one LAN adapter whatever the machine it runs on has, and the
// program's own start-up. After the start-up the entries drive the program
// with clicks, as a user would; the helpers below find controls, wait for the modal windows and
// pop-up menus that clicks open, and take the pictures.
#pragma once

#include "platform/Dialogs.h"
#include "tests/support/OneLanAdapter.h"
#include "tools/emulator/EmulatorHost.h"

#include <QImage>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>

class MDIFrmMain;
class FrmDevice;
class frmSplash;
class QAbstractButton;
class QWidget;

// What a set-up throws when the program did not do what it expected; the gallery names the
// entry and goes on with the next one.
struct GalleryError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A program value an entry sets for its own picture, put back when the entry ends, so that each
// entry leaves the program as it found it for the entries after it.
template <typename T>
class Kept {
public:
    Kept(T& value, T now) : value_(value), before_(value) { value_ = std::move(now); }
    ~Kept() { value_ = std::move(before_); }
    Kept(const Kept&) = delete;
    Kept& operator=(const Kept&) = delete;

private:
    T& value_;
    T before_;
};

class GalleryScene {
public:
    // One emulated amplifier and where it is served.
    struct Amp {
        QString name;
        uint8_t model = 0;
        QString address;          // LAN: the loopback address; USB: "USB"
        int comPort = 0;          // USB: the COM number mapped to its pseudo-terminal
        std::shared_ptr<Emulator::Amplifier> amp;
        QString uniqueId;
    };

    GalleryScene();
    ~GalleryScene();

    // The application folder, the amplifiers and the program's wiring; the splash loaded and
    // shown, its start-up step not run yet. Throws GalleryError.
    void Prepare();
    frmSplash& Splash() { return *splash_; }
    // The splash's start-up step: the main window loads and shows the restored session.
    void Start();
    // Closes the main window as the user does, answering its question with Yes.
    void Shutdown();

    MDIFrmMain& Main() const;
    const Amp& LanA() const { return lanA_; }    // model 33, on the LAN
    const Amp& LanB() const { return lanB_; }    // model 38 (front panel without a display)
    const Amp& Usb() const { return usb_; }      // model 32, on a pseudo-terminal
    QString OfflineAddress() const { return offlineAddress_; }
    // One more LAN amplifier, served beyond the search range (k = 0, 1, ... for each one more);
    // the program does not know it until it is added. Throws GalleryError.
    Amp ServeMoreLan(uint8_t model, const QByteArray& name, int k);
    // The LAN range that holds both LAN amplifiers and nothing else of ours.
    QString RangeFirst() const;
    QString RangeLast() const;

    // The slot listed with this address ("USB" for the USB device); 0 when none is.
    static int16_t SlotAt(const QString& address);
    FrmDevice& DeviceWindow(const QString& address) const;

    // Message boxes are answered from this script (empty: OK / No) and printed as they come.
    Dialogs::Scripted& Boxes() { return *boxes_; }
    void PrintBoxes();

    // --- driving the program ---
    // The child of root with this object name, or with this tool tip; throws when none.
    static QWidget& Named(QWidget& root, const QString& objectName);
    static QWidget& ByTip(QWidget& root, const QString& toolTip);
    static QAbstractButton& Button(QWidget& root, const QString& text);   // button, option or check box
    static void Click(QWidget& widget);
    static void Type(QWidget& lineEdit, const QString& text);   // replaces the text, key by key
    // Lets timers, sockets and repaints run for a while.
    static void Settle(int ms = 50);

    // Runs open(), which shows a modal window and waits in it; once the window is up, inside()
    // runs with it and returns the picture. What inside() leaves open is cancelled.
    QImage InModal(const std::function<void()>& open, const std::function<QImage(QWidget& modal)>& inside);
    // Runs open(), which pops a menu up and waits in it; the picture is window with the menu
    // over it, then the menu is dismissed.
    QImage WithPopup(QWidget& window, const std::function<void()>& open);
    // The window with a pop-up that is open over it.
    static QImage PictureWithPopup(QWidget& window, QWidget& popup);

    // --- pictures ---
    // A top-level window with the title bar a desktop draws over it (the title elided as there,
    // when the window is too narrow for it); a child window or control as it is.
    static QImage Picture(QWidget& widget);

private:
    Amp ServeLan(uint8_t model, const QByteArray& name, int index, const QString& address);
    void WriteSerialPorts() const;

    OneLanAdapter lan_;   // what the connect and the search over the LAN need
    std::unique_ptr<Dialogs::Scripted> boxes_;
    QTemporaryDir folder_;
    QString previousFolder_;
    std::unique_ptr<Emulator::EmulatorHost> host_;
    Amp lanA_, lanB_, usb_;
    QString rangePrefix_;
    int rangeLow_ = 0;
    QString offlineAddress_;
    std::unique_ptr<frmSplash> splash_;
    MDIFrmMain* main_ = nullptr;
    size_t boxesPrinted_ = 0;
};
