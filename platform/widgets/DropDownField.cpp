/*
 * Paints a closed combo box without using QComboBox, by handing the style a combo box option built
 * afresh for each paint and each size request. The text and the hover flag are the whole state:
 * setText and the enter and leave events change them and ask for a repaint. Mouse and keyboard
 * input both end in the clicked signal, and the field changes nothing of its own in response.
 */
#include "platform/widgets/DropDownField.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleOptionComboBox>
#include <QStylePainter>

namespace {

QStyleOptionComboBox Option(const QWidget* field, const QString& text, bool hovered)
{
    QStyleOptionComboBox option;
    option.initFrom(field);
    option.currentText = text;
    option.editable = false;
    option.frame = true;
    option.subControls = QStyle::SC_All;
    // The flag is set from the field's own hover state, and a disabled field gets no highlight.
    if (hovered && field->isEnabled())
        option.state |= QStyle::State_MouseOver;
    return option;
}

} // namespace

DropDownField::DropDownField(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);
}

void DropDownField::setText(const QString& text)
{
    if (text_ == text)
        return;
    text_ = text;
    // The size hint is measured from the text, so the layout must be told as well as the painter.
    updateGeometry();
    update();
}

QSize DropDownField::sizeHint() const
{
    const QStyleOptionComboBox option = Option(this, text_, false);
    // An empty field is measured as ten X's so that it does not collapse to the width of its
    // arrow.
    const QSize content(fontMetrics().horizontalAdvance(text_.isEmpty() ? QStringLiteral("XXXXXXXXXX") : text_),
                        fontMetrics().height());
    return style()->sizeFromContents(QStyle::CT_ComboBox, &option, content, this);
}

QSize DropDownField::minimumSizeHint() const { return sizeHint(); }

void DropDownField::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    const QStyleOptionComboBox option = Option(this, text_, hovered_);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

void DropDownField::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        // The base class ignores the press, which lets the parent widget have it.
        QWidget::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    emit clicked();
}

void DropDownField::keyPressEvent(QKeyEvent* event)
{
    // As a drop-down list does; Enter stays with the window's default button.
    const bool opens = event->key() == Qt::Key_Space || event->key() == Qt::Key_F4
                       || (event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier));
    if (opens)
        emit clicked();
    else
        QWidget::keyPressEvent(event);
}

void DropDownField::enterEvent(QEnterEvent* event)
{
    hovered_ = true;
    update();
    QWidget::enterEvent(event);
}

void DropDownField::leaveEvent(QEvent* event)
{
    hovered_ = false;
    update();
    QWidget::leaveEvent(event);
}
