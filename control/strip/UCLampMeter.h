// The painting base of the lamp meters (UCMeterLabel, UCMeterChn): lamps and captions placed in
// twips, each lamp repainted only when its colour changes (the main tick feeds every meter ten
// times a second), and the no-load notice written upwards over a part of the meter.
#pragma once

#include <QWidget>
#include <cstdint>
#include <vector>

class UCLampMeter : public QWidget {
    Q_OBJECT
public:
    // Lamp i's colour (blue-green-red) and caption i's text.
    uint32_t LampColour(int lamp) const { return lamps_[size_t(lamp)].colour; }
    QString CaptionText(int caption) const { return captions_[size_t(caption)].text; }
    bool NoticeShown() const { return noticeShown_; }
    // How many lamp writes reached the screen (a write of the colour shown is none).
    int LampRepaints() const { return lampRepaints_; }

protected:
    explicit UCLampMeter(double widthTwips, double heightTwips, QWidget* parent);

    int AddLamp(double left, double top);
    int AddCaption(double left, double top, double width, double height, Qt::Alignment align);
    void SetLamp(int lamp, uint32_t colour);
    void SetCaption(int caption, const QString& text);
    void PlaceCaption(int caption, double left, double width, Qt::Alignment align);
    // The notice's dark frame (twips) and the pixel height of its upward text.
    void SetNotice(double left, double top, double width, double height, int textPixels);
    void ShowNotice(bool show);

    void paintEvent(QPaintEvent* event) override;

private:
    struct Lamp {
        QRect rect;
        uint32_t colour;
    };
    struct Caption {
        QRect rect;
        QString text;
        Qt::Alignment align;
    };
    std::vector<Lamp> lamps_;
    std::vector<Caption> captions_;
    QRect notice_;
    int noticePixels_ = 12;
    bool noticeShown_ = false;
    int lampRepaints_ = 0;
};
