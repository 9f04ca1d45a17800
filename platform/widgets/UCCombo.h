// The drop-down fields of both programs: a dark rounded box showing the current choice, with
// a grey arrow at the right end (UCCombo only). They keep no list: a click raises Click and
// the window pops up its own menu and writes the chosen text back with cCaption. The caption
// starts at the left margin and is never shortened: a long one runs on under the arrow's place
// to the field's edge (and is read whole in the tool tip).
#pragma once

#include "platform/widgets/ControlLook.h"

#include <QString>

class ClickArea;
#include <cstdint>

class ComboFieldBase : public PaintedControl {
    Q_OBJECT
public:
    ComboFieldBase(bool arrow, QWidget* parent);

    bool myEnable = false;
    QString MyCaption;

    // Sizes in twips, colours 0xBBGGRR.
    void Initialize(const QString& tCaption, int16_t tFontSize, const QString& ttoolTip, uint32_t tBackColor,
                    uint32_t tForeColor, bool tEnable, double tHeight, double tWidth);
    void cCaption(const QString& tCaption);
    void eEnabled(bool tEnable);

    QString CaptionText() const { return caption_; }
    QPointF CaptionPos() const { return captionPos_; }   // pixels
    QRectF ArrowRect() const { return arrowRect_; }      // pixels; empty for UCComboLabel
    // The transparent overlay that takes the clicks and carries the tooltip and pointer.
    ClickArea* Overlay() const { return overlay_; }

signals:
    void Click();

protected:
    void Render(QPainter& p) override;
    void resizeEvent(QResizeEvent* event) override;
    void Arrange();

    int16_t myCenter_ = 0;   // UCCombo: raises the caption by one pixel (15 twips) a unit

private:
    QSizeF CaptionSize() const;
    double CaptionRoom() const;   // pixels the caption may take before the field's edge
    bool CaptionCut() const;
    void ShowToolTip();

    bool arrow_;
    QString caption_ = QStringLiteral("Bypass");
    QString toolTip_;           // the field's own tip
    QFont font_;
    uint32_t foreColor_ = 0xC0C0C0;
    uint32_t backColor_ = 0x000000;
    QPointF captionPos_;
    QRectF arrowRect_;
    ClickArea* overlay_;
};

class UCCombo : public ComboFieldBase {
    Q_OBJECT
public:
    explicit UCCombo(QWidget* parent = nullptr);
    // Raises the caption by tCenter pixels (-2184 to 2184; other values are refused).
    bool Center(int tCenter);
    void MousePointer(int16_t mpointer);
};

class UCComboLabel : public ComboFieldBase {
    Q_OBJECT
public:
    explicit UCComboLabel(QWidget* parent = nullptr);
};
