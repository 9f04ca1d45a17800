// The gallery's entries for the response plots and their windows: the channel plot in its
// views, a cursor being dragged, the all-channels plot and window, the wide-range plot and the
// transfer-function import window. They draw the curves of a demonstration channel set up in a
// free device slot, cleared again afterwards.
#include "GalleryEntries.h"
#include "GalleryScene.h"

#include "control/device/ModDevice.h"
#include "control/device/ModVar.h"
#include "control/params/ParamDeps.h"
#include "amp/ParamFields.h"
#include "control/plots/FrmImportFdt.h"
#include "control/plots/FrmViewGraph.h"
#include "control/plots/ModImportFdt.h"
#include "control/plots/UCPlot.h"
#include "control/plots/UCPlot96.h"
#include "control/plots/UCPlotViewAll.h"
#include "control/response/ModGraph.h"
#include "control/response/ResponseCurves.h"
#include "platform/widgets/ControlLook.h"

#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <cmath>

namespace {

using S = GalleryScene;
// The per-slot writes below go to this index and DemoDevice's destructor clears or restores the
// same slot, so it has to stay one that no connected device holds.
constexpr int16_t Demo = 30;   // a slot no gallery device uses

// Input A with three bells and an output with a shelf, their curves and totals computed; the
// channel window's state for the slot pointed at the channel.
class DemoDevice {
public:
    // The argument only picks the channel that the editor state points at, 0 to 7 being inputs and
    // 8 upwards outputs; the same bands and curves are set up whichever is passed.
    explicit DemoDevice(int16_t channel = 0)
        : inputs_(ModDevice::InputCounts[Demo], 4), outputs_(ModDevice::OutputCounts[Demo], 4),
          channel_(ModDevice::EditorChannel[Demo], channel), page_(ModDevice::EditorPage[Demo], channel),
          editor_(ModDevice::EditorDevice, Demo)
    {
        // Both images are copied before the first Band call changes a parameter byte, since the
        // destructor writes these copies back.
        info_ = ModVar::InfoImages[Demo];
        param_ = ModVar::ParamImages[Demo];
        ModVar::DeviceStates[Demo].PeqCursorShown.fill(1);
        // The arguments are channel, band index, type, frequency in Hz and gain in dB. Output
        // bands are numbered from 12, so index 12 on channel 8 is that output's first band.
        Band(0, 0, 0, 120, 6);
        Band(0, 1, 0, 1000, -4.5);
        Band(0, 2, 0, 8000, 3);
        Band(0, 3, 0, 3000, 0, true);
        Band(1, 0, 0, 250, -6);
        Band(8, 12, 1, 200, 4);
        Band(8, 13, 0, 2500, -3);
        Band(9, 12, 0, 600, 5);
        // Four inputs and four outputs, matching the counts set above. Inputs compute bands 0 to
        // 11 and outputs bands 12 to 19, the same numbering that Band takes.
        for (int ch : {0, 1, 2, 3, 8, 9, 10, 11}) {
            for (int b = 0; b < (ch < 8 ? 12 : 8); ++b)
                ModGraph::ComputePeqBandCurve(Demo, int16_t(ch < 8 ? b : 12 + b), int16_t(ch));
            // The total has to follow the band loop, because it is made from the band curves just
            // computed.
            ModGraph::UpdateChannelCurve(Demo, int16_t(ch));
        }
    }
    // The two images return to their saved copies, while the cursor flags and view selections are
    // set to zero, not to earlier values. This body runs before the Kept members are destroyed.
    ~DemoDevice()
    {
        ResponseCurves::ClearDevice(Demo);
        ModVar::InfoImages[Demo] = info_;
        ModVar::ParamImages[Demo] = param_;
        ModVar::DeviceStates[Demo].PeqCursorShown.fill(0);
        ModVar::ViewSelections[Demo].fill(0);
    }

private:
    // Changes parameter bytes only. The curves follow when the constructor's loop computes them,
    // so a new band belongs before that loop.
    static void Band(int channel, int index, int type, int hz, double gain, bool bypassed = false)
    {
        // Splits the flat numbering into a side, a channel within the side and a band within the
        // channel: channel 9 with index 12 becomes side 1, channel 1, band 0.
        const int side = channel < 8 ? 0 : 1;
        const int b = side == 0 ? index : index - 12;
        auto at = [&](PF::PeqField f) -> uint8_t& {
            return ParamDeps::P(Demo, ParamDeps::PeqOffset(f, side, channel % 8, b));
        };
        at(PF::PeqField::Type) = uint8_t(type);
        // Whole hertz in two bytes, so at most 65535: 1000 Hz gives high byte 3 and low byte 232.
        at(PF::PeqField::FreqHigh) = uint8_t(hz >> 8);
        at(PF::PeqField::FreqLow) = uint8_t(hz & 255);
        at(PF::PeqField::Q) = 30;
        // Gain is kept in half-dB steps counted from -15 dB, with the top bit marking a bypassed
        // band: -4.5 dB gives 21, and 0 dB bypassed gives 30 + 128 = 158. The step count must stay
        // within 0 to 127 to leave that bit alone.
        at(PF::PeqField::Gain) = uint8_t(int(std::lround((gain + 15) * 2)) | (bypassed ? 0x80 : 0));
    }

    decltype(ModVar::InfoImages)::value_type info_;
    decltype(ModVar::ParamImages)::value_type param_;
    Kept<int16_t> inputs_, outputs_, channel_, page_, editor_;
};

QImage Alone(QWidget& control)
{
    control.show();
    S::Settle(20);
    return S::Picture(control);
}

// Sends the event straight to the widget, so its handler has finished on return. A move names no
// button as its cause but still reports the left one held; a release is the reverse.
void Mouse(QWidget& w, QEvent::Type type, QPointF at)
{
    QMouseEvent event(type, at, w.mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &event);
}

// The demonstration device is declared before the plot, so the plot is destroyed first and the
// slot's curves outlive it.
QImage ChannelPlot(int16_t channel, int16_t type, bool drag)
{
    DemoDevice demo(channel);
    UCPlot plot;
    plot.resize(1000, 302);
    plot.Inizialize(Demo);
    plot.SetLabelCursor(1);
    plot.SetAllPosCursor(Demo, channel);
    plot.PlotMenuItemSelected(type);
    plot.RefreshPlot(Demo, channel);
    plot.PrintExtIR(Demo, channel);
    if (drag) {
        // Presses 7 pixels inside cursor 1 and moves 60 right and 25 up. No release follows, so
        // the picture catches the drag still under way.
        const auto& c = plot.Cursors().At(1);
        const QPointF at = plot.PicRect().topLeft() + QPointF(c.Left + 7, c.Top + 7);
        Mouse(plot, QEvent::MouseButtonPress, at);
        Mouse(plot, QEvent::MouseMove, at + QPointF(60, -25));
    }
    return Alone(plot);
}

const std::vector<GalleryEntry> Entries = {
    {"UCPlot-magnitude", [](S&) { return ChannelPlot(0, 0, false); }},
    {"UCPlot-phase", [](S&) { return ChannelPlot(0, 1, false); }},
    {"UCPlot-cursor-drag", [](S&) { return ChannelPlot(0, 0, true); }},
    {"UCPlot-output-zoomed", [](S&) {
         DemoDevice demo(8);
         UCPlot plot;
         plot.resize(640, 240);
         plot.Inizialize(Demo);
         plot.SetLabelCursor(1);
         plot.SetAllPosCursor(Demo, 8);
         // Zoom and shift are set before the refresh that draws with them, and undone only after
         // the picture is taken.
         plot.Plot().ZoomY(true);
         plot.Plot().ValueShift = 2.5f;
         plot.RefreshPlot(Demo, 8);
         plot.PlotMenuItemSelected(0);
         QImage picture = Alone(plot);
         plot.Plot().ToOriginal();
         return picture;
     }},
    {"UCPlotViewAll-channels", [](S&) {
         DemoDevice demo(0);
         UCPlotViewAll plot;
         plot.resize(1000, 302);
         plot.Inizialize(Demo);
         for (int ch : {0, 1, 8, 9})
             ResponseCurves::ViewAllChannelFlag[size_t(ch)] = 1;
         // The plot's own curve buffers are filled from the totals DemoDevice computed, before
         // RefreshPlot draws them.
         for (int ch : {0, 1, 8, 9})
             std::copy_n(ResponseCurves::ChannelMagnitude[Demo][size_t(ch)].Data(), Curve::Size(),
                         ResponseCurves::ViewAllMagnitude[size_t(ch)].Write());
         plot.RefreshPlot(Demo);
         QImage picture = Alone(plot);
         // These flags are indexed by channel and not by slot, so they are cleared here for
         // whatever uses them next.
         ResponseCurves::ViewAllChannelFlag.fill(0);
         return picture;
     }},
    {"UCPlot96-curve", [](S&) {
         DemoDevice demo(2);
         UCPlot96 plot;
         plot.resize(1000, 302);
         // 4001 points 10 Hz apart run from 0 to 40000 Hz, and the three vectors share one index.
         std::vector<float> freqs(4001), magnitude(4001), phase(4001);
         for (size_t i = 0; i < freqs.size(); ++i) {
             freqs[i] = float(i * 10.0);
             // Keeps the logarithm below off zero at the first point, which is 0 Hz.
             const double f = std::max(1.0, double(freqs[i]));
             // A 6 dB bump at 60 Hz, down to 3 dB an octave away, plus a roll-off that reaches
             // about -3 dB at 15000 Hz.
             magnitude[i] = float(-10 * std::log10(1 + std::pow(f / 15000.0, 4)) + 6 / (1 + std::pow(std::log2(f / 60), 2)));
             phase[i] = float(-90 * std::atan(f / 15000.0));
         }
         plot.Inizialize(Demo, freqs);
         plot.RefreshPlot(Demo, magnitude, phase);
         return Alone(plot);
     }},
    {"FrmViewGraph-outputs", [](S& s) {
         DemoDevice demo(8);
         return s.InModal(
             [] {
                 // The window lives in this function and exec blocks until it is closed, so the
                 // second function must take its picture before calling reject.
                 FrmViewGraph window;
                 window.exec();
             },
             [](QWidget& modal) {
                 auto& window = static_cast<FrmViewGraph&>(modal);
                 window.ChannelClicked(0);
                 window.ChannelClicked(9);
                 window.InputClicked(0, 0);
                 S::Settle(20);
                 QImage picture = S::Picture(window);
                 window.reject();
                 return picture;
             });
     }},
    {"FrmImportFdt-stored", [](S& s) {
         DemoDevice demo(0);
         return s.InModal(
             [] {
                 FrmImportFdt window;
                 window.exec();
             },
             [](QWidget& modal) {
                 QImage picture = S::Picture(modal);
                 static_cast<QDialog&>(modal).reject();
                 return picture;
             });
     }},
    {"FrmImportFdt-imported", [](S& s) {
         DemoDevice demo(0);
         // Deletes the folder with its file when the entry ends, so it has to outlive the modal
         // window that reads it.
         QTemporaryDir dir;
         const QString path = dir.filePath(QStringLiteral("room response.txt"));
         {
             // The inner block ends the file's life, which flushes and closes it before the import
             // opens it.
             QFile file(path);
             file.open(QIODevice::WriteOnly);
             QByteArray text = "Freq\tMag\tPhase\tCoh\nHz\tdB\tdeg\t-\n";
             for (int r = 0; r <= 600; ++r) {
                 // 601 rows spaced evenly on a logarithmic scale from 10 Hz to about 25119 Hz; row
                 // 300 falls at about 501 Hz.
                 const double f = 10 * std::pow(10.0, 3.4 * r / 600);
                 const double mag = 4 * std::sin(r * 0.21) + 3 * std::sin(r * 0.047) - 8 * std::log10(1 + std::pow(f / 16000, 4));
                 // Left unwrapped: apart from the ripple it passes -180 degrees near 4670 Hz and
                 // ends at about -261.
                 const double ph = -180 * std::atan(f / 3000) + 20 * std::sin(r * 0.13);
                 text += QByteArray::number(f, 'f', 2) + '\t' + QByteArray::number(mag, 'f', 2) + '\t'
                         + QByteArray::number(ph, 'f', 1) + "\t1\n";
             }
             file.write(text);
         }
         s.Boxes().files.push_back(Dialogs::FileChoice{path, QStringLiteral("room response.txt")});
         // This setting outlives the window, so it goes back to 0 after the picture.
         ModImportFdt::SmoothingCode = 3;
         QImage picture = s.InModal(
             [] {
                 FrmImportFdt window;
                 window.exec();
             },
             [](QWidget& modal) {
                 auto& window = static_cast<FrmImportFdt&>(modal);
                 window.ImageBtnClick();
                 window.BlinkTick();
                 S::Settle(20);
                 QImage shot = S::Picture(window);
                 window.reject();
                 return shot;
             });
         ModImportFdt::SmoothingCode = 0;
         return picture;
     }},
};

} // namespace

const std::vector<GalleryEntry>& PlotEntries() { return Entries; }
