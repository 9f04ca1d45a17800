/*
 * Lays out a row of small text boxes in groups of four and reports each change to the owner
 * through onChange. The constructor builds and wires the boxes; SetText writes through the same
 * change signal as typing, so written text is checked too. The inCheck_ flag, shared by all boxes,
 * stops a check from setting off another.
 */
#include "control/device/UCAddressBoxes.h"

#include "platform/widgets/ControlLook.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

UCAddressBoxes::UCAddressBoxes(int boxes, QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    for (int i = 0; i < boxes; ++i) {
        // With eight boxes, boxes 0 and 4 open a group and get a caption; the other six get a dot
        // before them.
        if (i % 4 != 0) {
            auto* dot = new QLabel(QStringLiteral("."), this);
            layout->addWidget(dot);
        } else {
            if (i > 0)
                layout->addSpacing(16);
            auto* caption = new QLabel(this);
            caption->hide();
            captions_.push_back(caption);
            layout->addWidget(caption);
        }
        auto* box = new QLineEdit(this);
        box->setMaxLength(4);
        box->setFixedWidth(38);
        box->setAlignment(Qt::AlignCenter);
        box->setObjectName(QStringLiteral("TextSeveralIP%1").arg(i));
        connect(box, &QLineEdit::textChanged, this, [this, i] {
            // A check that rewrites boxes changes them again: run it once per typed change.
            if (inCheck_ || !onChange)
                return;
            // While this is set, a check that rewrites a neighbouring box does not run that box's
            // check either.
            inCheck_ = true;
            onChange(i);
            inCheck_ = false;
        });
        boxes_.push_back(box);
        layout->addWidget(box);
    }
    layout->addStretch();
}

QString UCAddressBoxes::Text(int box) const { return boxes_[size_t(box)]->text(); }

void UCAddressBoxes::SetText(int box, const QString& text)
{
    // Writing equal text would still move the cursor to the end and clear the undo history while
    // the user types.
    if (boxes_[size_t(box)]->text() != text)
        boxes_[size_t(box)]->setText(text);
}

void UCAddressBoxes::SetGroupCaption(int group, const QString& text)
{
    if (group < 0 || group >= int(captions_.size()))
        return;
    captions_[size_t(group)]->setText(text);
    captions_[size_t(group)]->setVisible(!text.isEmpty());
}

void UCAddressBoxes::SetReadOnly(int box, bool readOnly) { ControlLook::ShowAsReadOnly(boxes_[size_t(box)], readOnly); }
