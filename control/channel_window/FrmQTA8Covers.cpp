// The channel window's covers: the lock covers over the blocks a program lock hides, the lock
// pictures in the blocks' caption rows, and the standby panel over the pages. Each is bound to
// its name in the store and hidden until the lock or standby procedures show it.
#include "control/channel_window/FrmQTA8Parts.h"

#include "platform/widgets/ControlLook.h"
#include "platform/widgets/Twips.h"

#include <QPainter>

namespace ChannelPages {

namespace {

constexpr uint32_t CoverBack = 0x141414;   // RGB(20, 20, 20)

// An empty dark panel over a block, with an optional caption in its middle.
class Cover : public QWidget {
public:
    Cover(QWidget* parent, QRect place, const QString& caption = {}) : QWidget(parent), caption_(caption)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);   // it paints every pixel: nothing under it shows
        setGeometry(place);
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Twips::Bgr(CoverBack));
        if (!caption_.isEmpty()) {
            p.setPen(Twips::Bgr(0x1CA0FA));
            p.setFont(ControlLook::SansFont(20, true));
            p.drawText(rect(), Qt::AlignCenter, caption_);
        }
    }

private:
    QString caption_;
};

// The small lock picture of a locked block's caption row.
class LockPicture : public QWidget {
public:
    explicit LockPicture(QWidget* parent) : QWidget(parent)
    {
        resize(9, 12);
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(230, 200, 60), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(1.5, 0.75, 6, 7), 0, 180 * 16);
        p.drawLine(QPointF(1.5, 4.25), QPointF(1.5, 6));
        p.drawLine(QPointF(7.5, 4.25), QPointF(7.5, 6));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(230, 200, 60));
        p.drawRoundedRect(QRectF(0, 5.5, 9, 6.5), 1, 1);
    }
};

QWidget* Block(QWidget* side, const char* caption) { return side->findChild<QWidget*>(QLatin1String(caption)); }

// A rectangle inside a block, in the block's parent.
QRect Inside(QWidget* block, QRect part) { return part.translated(block->pos()); }

} // namespace

void BuildCovers(Parts& parts, QWidget* const (&pages)[3])
{
    QWidget* in = parts.Control(Ctl::FrameIn0);
    QWidget* out = parts.Control(Ctl::FrameOut);
    auto cover = [&parts](int index, QWidget* block, QRect place = {}) {
        auto* c = new Cover(block->parentWidget(), place.isNull() ? block->geometry() : place);
        c->setProperty(LockCover, true);
        parts.Bind(Ctl::FrameParamCover, index, c, false);
        return c;
    };
    auto lock = [&parts](Ctl control, int index, QWidget* block) {
        // In the caption row, right of the frame's caption.
        auto* l = new LockPicture(block);
        l->move(block->width() - 22, 3);
        parts.Bind(control, index, l, false);
    };
    // Output blocks: the frames the lock procedures enable, their covers and lock pictures.
    const struct {
        int function;
        Ctl frame;
        int frameIndex;
        const char* caption;
    } outputs[] = {{0, Ctl::FrameLim, 0, "PEAK LIMITER"}, {1, Ctl::FrameCmp, 1, "COMPRESSOR"}, {2, Ctl::FrameHpLp, 2, "CROSSOVER"},
                   {3, Ctl::FrameEq, 1, "PEQ"},           {4, Ctl::FrameDly, 0, "DELAY"},       {5, Ctl::FrameGain, 18, "GAIN"}};
    // The output FIR panel stands in the crossover frame: the crossover's lock reaches it.
    for (const auto& b : outputs) {
        QWidget* block = Block(out, b.caption);
        parts.Bind(b.frame, b.frameIndex, block, false);
        cover(b.function, block);
        lock(Ctl::ImageLock, b.function, block);
    }
    // Delay and gain are shared by the sides: the input side's frames answer to the same names.
    for (const auto& b : {outputs[4], outputs[5]}) {
        QWidget* block = Block(in, b.caption);
        parts.Bind(b.frame, b.frameIndex, block, false);
        cover(b.function, block);
    }
    // Polarity: the outputs' switch in their gain frame, the inputs' polarity row.
    QWidget* outGain = Block(out, "GAIN");
    for (QWidget* inv : parts.Controls(Ctl::UCBtnPolarity, 16)) {
        parts.Bind(Ctl::FrameParam, 20, inv, false);
        if (inv->parentWidget() == outGain)
            cover(55, outGain, Inside(outGain, inv->geometry().adjusted(-2, -2, 2, 2)));
    }
    QWidget* polarity = Block(in, "POLARITY");
    cover(55, polarity, Inside(polarity, Twips::Rect(120, 330, polarity->width() * Twips::PerPixel - 240, 435)));
    lock(Ctl::ImageLock, 55, polarity);
    // Input FIR and FIR+PEQ rows of the polarity frame, and the FIR's name under them.
    cover(10, polarity, Inside(polarity, Twips::Rect(120, 840, polarity->width() * Twips::PerPixel - 240, 1050)));
    lock(Ctl::ImageLock, 10, Block(in, "LOUDNESS"));
    // Routing matrix.
    QWidget* matrix = parts.Control(Ctl::FrameParam, 15);
    cover(6, matrix);
    lock(Ctl::ImageLock, 6, matrix);
    // Level page: the output gain columns.
    for (int i = 0; i < 8; ++i) {
        QWidget* column = parts.Control(Ctl::FrameGain, 8 + i);
        auto* c = new Cover(column->parentWidget(), column->geometry());
        c->setProperty(LockCover, true);
        parts.Bind(Ctl::FrameParamCover5, i, c, false);
        auto* l = new LockPicture(column);
        l->move(column->width() - 12, 3);
        parts.Bind(Ctl::ImageLock5, i, l, false);
    }
    // Standby: the panel over the pages, and the routing page's covers over the link and
    // latency frames (under the panel, kept for the page's own order).
    auto* standby = new Cover(pages[0]->parentWidget(), pages[0]->geometry(), QStringLiteral("Standby"));
    parts.Bind(Ctl::FrameStandByON, 0, standby, false);
    const QWidget* inputLinks = parts.Control(Ctl::UCLinkInp)->parentWidget();
    const QWidget* outputLinks = parts.Control(Ctl::UCLinkOut)->parentWidget();
    parts.Bind(Ctl::FrameParam, 19, new Cover(pages[2], inputLinks->geometry()), false);
    parts.Bind(Ctl::FrameParam, 29, new Cover(pages[2], outputLinks->geometry()), false);
    parts.Bind(Ctl::FrameParam, 22, new Cover(pages[2], parts.Control(Ctl::FrameParam, 28)->geometry()), false);
}

} // namespace ChannelPages
