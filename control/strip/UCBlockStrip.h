// The painting base of the block scheme's strips (UCBlockInput, UCBlockOutput): a signal line in
// the channel's colour behind a row of rounded boxes placed in twips, each with a caption, a
// mute box that turns red, and the click areas that raise the strips' events.
#pragma once

#include "platform/widgets/ControlLook.h"

#include <vector>

class UCBlockStrip : public PaintedControl {
    Q_OBJECT
public:
    enum class Kind { Block, Mute, SpeakerDrive, Speaker };

    void Initialize(uint32_t colour);
    void UploadMute(int state);
    bool Muted() const { return muted_; }
    // Caption of box i (blocks first, in signal order), as drawn ("" while hidden).
    QString ShownCaption(int box) const;
    // The box under a point (pixels), or -1 where nothing takes a click.
    int BoxAt(QPointF point) const;
    QRect BoxRect(int box) const { return boxes_[size_t(box)].rect; }
    int BoxCount() const { return int(boxes_.size()); }

signals:
    void MuteClick();
    void LabelClick(int block);

protected:
    struct Box {
        Kind kind;
        int block;           // index among the blocks, -1 for the other boxes
        QRect rect;
        QString caption;
        bool shown = true;
        bool captionShown = true;
        bool clickable = true;
    };
    UCBlockStrip(double widthTwips, QWidget* parent);
    int AddBox(Kind kind, int block, double left, double width, const QString& caption);
    Box& BoxOf(int box) { return boxes_[size_t(box)]; }
    // Where the signal line ends (pixels), the whole strip when negative.
    void SetLineEnd(int x) { lineEnd_ = x, Invalidate(); }
    void Changed() { Invalidate(); }
    virtual void Clicked(const Box& box);

    void Render(QPainter& p) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    std::vector<Box> boxes_;
    uint32_t colour_ = 0xC0C0C0;
    bool muted_ = false;
    int lineEnd_ = -1;
};
