// The push button of both programs: a rounded body whose colours show a status (1 active,
// anything else inactive), a caption centred on it, a tooltip, a hand pointer and one event,
// Click, raised only while the button is enabled. A disabled button keeps the body colours of its
// status and paints its caption in 0x404040. UCButtonPage is its twin with a black body
// whose border and caption take the status colours.
#pragma once

#include "platform/widgets/ControlLook.h"

#include <QString>

class ClickArea;
#include <cstdint>

class PushButtonBase : public PaintedControl {
    Q_OBJECT
public:
    explicit PushButtonBase(QWidget* parent = nullptr);

    // Public fields the hosts read.
    bool myEnable = false;
    QString MyCaption;
    int16_t myStatus = 0;

    // Sizes in twips, colours 0xBBGGRR.
    void Initialize(const QString& tCaption, int16_t tFontSize, const QString& ttoolTip, int16_t tStatus,
                    uint32_t tBackColor, uint32_t tForeColor, bool tEnable, double tHeight, double tWidth);
    // New caption text; it keeps its left edge until the next status or resize centres it.
    void cCaption(const QString& tCaption);
    void eEnabled(bool tEnable);
    void eStatus(int16_t tStatus, const QString& tCaption);
    // Reached with Tab and pressed with Space or Enter, its focus drawn round the caption: for
    // windows whose buttons are all there is to operate. Off by default, so that a window
    // with fields to type in keeps its first field for the first key.
    void TakeKeys();

    QString CaptionText() const { return caption_; }
    uint32_t BodyFill() const { return fill_; }
    uint32_t BodyBorder() const { return border_; }
    uint32_t CaptionColor() const { return foreColor_; }
    QPointF CaptionPos() const { return captionPos_; }   // pixels
    // The transparent overlay that takes the clicks and carries the tooltip and pointer.
    ClickArea* Overlay() const { return overlay_; }

signals:
    void Click();

protected:
    // Body and caption colours for a status.
    virtual void ApplyStatus(int16_t status) = 0;
    void Render(QPainter& p) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

    QSizeF CaptionSize() const;
    void CentreCaption(bool horizontal, bool vertical);

    uint32_t fill_ = 0x646464;
    uint32_t border_ = 0x836352;
    uint32_t foreColor_ = 0x000000;
    uint32_t backColor_ = 0x141414;

private:
    QString caption_ = QStringLiteral("EDIT");
    QFont font_;
    QPointF captionPos_;
    ClickArea* overlay_;
};

class UCButton : public PushButtonBase {
    Q_OBJECT
public:
    explicit UCButton(QWidget* parent = nullptr);
    // The overlay's mouse pointer, by the programs' pointer codes.
    void myWait(int16_t tMousePointer);
    void MousePointer(int16_t mpointer) { myWait(mpointer); }

protected:
    void ApplyStatus(int16_t status) override;
};

class UCButtonPage : public PushButtonBase {
    Q_OBJECT
public:
    explicit UCButtonPage(QWidget* parent = nullptr);

protected:
    void ApplyStatus(int16_t status) override;
};
