// The equalizer's numeric entry fields: a one-line field that lets only the keys of numbers
// through, puts its remembered text back when another key is typed, and reports typed keys
// and Enter through KeyPress. UCShapeText stands on a rounded shape (laid out in twips);
// UCShapeTextCtrl paints its body as a palette bitmap (laid out in pixels).
#pragma once

#include "equalizer/widgets/DibDrawings.h"
#include "platform/widgets/ControlLook.h"

#include <QLineEdit>
#include <functional>

// The field itself, shared with the up/down text field: it runs the numeric key filter
// against a remembered text the owner supplies.
class ShapeTextField : public QLineEdit {
    Q_OBJECT
public:
    explicit ShapeTextField(QWidget* parent);
    bool DecimalEnabled = false;
    std::function<QString()> remembered;   // the text a wrong key brings back
    std::function<bool()> filtering;       // the filter runs only while this says so

signals:
    void KeyPress(const QString& Value);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// What both fields share: the remembered text, the field and its report.
class ShapeTextBase : public PaintedControl {
    Q_OBJECT
public:
    QString valText;

    // Sizes in twips.
    void Inizialize(int16_t tFontSize, const QString& tText, bool tDecimal, double tHeight, double tWidth);
    void Text(const QString& tText);

    ShapeTextField* Field() const { return field_; }
    int16_t FontSize() const { return myFontSize_; }

signals:
    void KeyPress(const QString& Value);

protected:
    ShapeTextBase(QWidget* parent, double designWidth, double designHeight);
    virtual void Layout() = 0;
    void resizeEvent(QResizeEvent* event) override;

    ShapeTextField* field_;
    int16_t myFontSize_ = 8;
};

class UCShapeText : public ShapeTextBase {
    Q_OBJECT
public:
    explicit UCShapeText(QWidget* parent = nullptr);
    // Greys the text and disables the whole field.
    void Enabled(bool tEnable);

protected:
    void Layout() override;
    void Render(QPainter& p) override;

private:
    bool sizing_ = false;
};

class UCShapeTextCtrl : public ShapeTextBase {
    Q_OBJECT
public:
    explicit UCShapeTextCtrl(QWidget* parent = nullptr);
    // Only the text box takes no input; its colour stays.
    void Enabled(bool tEnable);
    const DibBitmap& Bitmap() const { return bitmap_; }

protected:
    void Layout() override;
    void Render(QPainter& p) override;

private:
    DibBitmap bitmap_;
};
