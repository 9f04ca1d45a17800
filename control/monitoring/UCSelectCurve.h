// A trace selector of the log plot: the trace's name and unit in its colour, a check box that
// shows or hides it (CheckClick), a select area (SelectClick) and three read-out fields.
#pragma once

#include "platform/widgets/ControlLook.h"

#include <QString>
#include <QStringList>
#include <cstdint>

class UCSelectCurve : public PaintedControl {
    Q_OBJECT
public:
    explicit UCSelectCurve(QWidget* parent = nullptr);

    void Inizialize(const QString& title, const QString& unit, uint32_t colour, uint32_t backColour, bool checked,
                    int width);
    void setCheckBox(bool checked);
    void ShowValue(const QString& low, const QString& mid, const QString& high);

    bool Checked() const { return checked_; }
    QString Title() const { return title_; }
    QStringList Values() const { return {low_, mid_, high_}; }
    // The check box and select areas (pixels), for tests and the gallery.
    QRect CheckArea() const;

signals:
    void SelectClick();
    void CheckClick(bool checked);

protected:
    void Render(QPainter& p) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QString title_, unit_;
    QString low_ = QStringLiteral("--"), mid_ = QStringLiteral("--"), high_ = QStringLiteral("--");
    uint32_t colour_ = 0xFFFFFF;
    uint32_t back_ = 0;
    bool checked_ = false;
};
