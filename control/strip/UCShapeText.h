// The channel window's shaped numeric fields (the crossover frequencies and the limiter's split
// frequency): a text box in a rounded frame that lets the keys of a number through and reports
// Enter, with the text, when the text is a number (KeyPress) and when it is not
// (KeyPressError). The host decides what the number means and writes the text back. Not the
// equalizer's control of the same name, hence its own namespace.
#pragma once

#include <QLineEdit>
#include <QWidget>
#include <cstdint>
#include <functional>

namespace ChannelStrip {

// A one-line field whose typed keys go through a filter first: the filter may change the key,
// drop it (a null character) or take it for the owner.
class FilteredField : public QLineEdit {
public:
    explicit FilteredField(QWidget* parent) : QLineEdit(parent) {}
    // The key typed (ControlLook::TypedKey) in, the key to insert out.
    std::function<QChar(QChar key)> filter;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// The rounded black frame with its field, laid out in twips; the two numeric controls stand on it.
class ShapedField : public QWidget {
    Q_OBJECT
public:
    explicit ShapedField(QWidget* parent);

    void eEnabled(bool enabled);
    bool IsEnabled() const { return isEnabled_; }
    QString ShownText() const { return shownText_; }
    FilteredField* Field() const { return field_; }

protected:
    void Setup(uint32_t backColour, uint32_t textColour, bool enabled, double heightTwips, double widthTwips);
    void SetShownText(const QString& text);
    void paintEvent(QPaintEvent* event) override;

    FilteredField* field_;
    QString shownText_;
    bool isEnabled_ = true;
    uint32_t textColour_ = 0xFFFFFF;
    uint32_t backColour_ = 0x141414;
};

class UCShapeText : public ShapedField {
    Q_OBJECT
public:
    explicit UCShapeText(QWidget* parent = nullptr);

    // back and text colours 0xBBGGRR; secondFlag is accepted and not used; sizes in twips.
    void Initialize(const QString& caption, uint32_t backColour, uint32_t textColour, bool allowDecimal, bool secondFlag,
                    bool enabled, double heightTwips, double widthTwips);
    void cCaption(const QString& text);
    bool AllowDecimal() const { return allowDecimal_; }

signals:
    void KeyPress(const QString& text);
    void KeyPressError(const QString& key);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QChar Filter(QChar key);
    bool allowDecimal_ = false;
};

} // namespace ChannelStrip
