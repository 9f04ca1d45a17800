// The narrow vertical tab of the equalizer's parameter panels: a caption written from bottom
// to top on an orange (selected) or dark grey tab. A click only reports the wish to toggle;
// the host decides and redraws the tab with SelectPic.
#pragma once

#include "platform/widgets/ControlLook.h"

#include <QString>
#include <cstdint>

class UCVerticalPic : public PaintedControl {
    Q_OBJECT
public:
    explicit UCVerticalPic(QWidget* parent = nullptr);

    void InitPic(const QString& strName, bool valStatus);
    void SelectPic(bool valStatus);

    QString StripText() const { return stripText_; }
    bool StripSelected() const { return selected_; }
    uint32_t StripForeColor() const { return foreColor_; }
    bool CaptionShown() const { return captionShown_; }

    // Pixel height of the caption font: 200 twips of character height, rounded half to even.
    static int CaptionPixels(double twipsPerPixelY);

signals:
    void SelectedPic(bool myStatus);

protected:
    void Render(QPainter& p) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString stripText_;
    bool selected_ = false;
    uint32_t foreColor_ = 0xA0A0A0;
    bool captionShown_ = false;
    QSize captionSize_;
};
