// A button drawn as a palette bitmap whose face shows an active (amber) or an inactive (grey)
// state, with a centred caption. A click only reports; the host decides and calls PrintBtn.
#pragma once

#include "equalizer/widgets/DibDrawings.h"
#include "platform/widgets/ControlLook.h"

class ClickArea;

class UCStateButtonCtrl : public PaintedControl {
    Q_OBJECT
public:
    explicit UCStateButtonCtrl(QWidget* parent = nullptr);

    // Sizes in twips, colours 0xBBGGRR.
    void Inizialize(int16_t tFontSize, int16_t tActived, const QString& tlabel, const QString& ttoolTip,
                    uint32_t tLabelColor, double tHeight, double tWidth);
    void ToolTip(const QString& ttoolTip);
    void PrintBtn(int16_t tActived, const QString& tlabel);
    void eCaption(const QString& tlabel);
    void Enabled(bool tEnabled);

    const DibBitmap& Bitmap() const { return bitmap_; }
    ClickArea* Overlay() const { return overlay_; }
    QString Caption() const { return caption_; }
    int16_t FontSize() const { return myFontSize_; }

signals:
    void Click();

protected:
    void Render(QPainter& p) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Redraw();

    ClickArea* overlay_;
    DibBitmap bitmap_;
    QString caption_ = QStringLiteral("Label1");
    uint32_t labelColor_ = 0x000000;
    int16_t myFontSize_ = 8;
    int16_t myActived_ = 0;
};
