// One cell of a routing matrix: an on/off picture toggled by a click, and a level of -30 to
// 0 dB in whole steps, changed by dragging the mouse up or down over the level or by typing
// a value and Enter. The cell reports each change and leaves the route's meaning to its host.
#pragma once

#include <QWidget>
#include <cstdint>

class ClickArea;
class QLabel;
class QLineEdit;

class UCRout : public QWidget {
    Q_OBJECT
public:
    explicit UCRout(QWidget* parent = nullptr);

    int16_t ucValue = 0;    // level step 0..30; the level shown is ucValue - 30 dB
    int16_t ucStatus = 0;   // 0 off, 1 on

    // A status other than 0 or 1 has no picture: refused (false) after the value and text
    // were set.
    bool Inizialize(int16_t tucValue, int16_t tucStatus);
    bool SetValues(int16_t tucValue, int16_t tucStatus);

    QLineEdit* LevelText() const { return text_; }
    ClickArea* Switch() const { return switchArea_; }

signals:
    void RoutClick(int16_t ucStatus);
    void RoutValueChanged(int16_t ucValue);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool Show(int16_t tucValue, int16_t tucStatus);
    void Warn();
    void Commit();

    QLabel* picture_;
    ClickArea* switchArea_;
    QLineEdit* text_;
    bool myDrag_ = false;
    double myLastY_ = 0;
};
