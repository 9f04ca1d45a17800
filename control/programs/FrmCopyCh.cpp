/*
 * Shows the choices for copying one channel's blocks to other channels and passes the clicks to
 * CopyDialog. The toggles hold no choices of their own: a click changes logic_, then ShowAll
 * redraws them from it, since one choice can affect other buttons too. Toggles and block rows are
 * created once in the constructor, and ShowAll hides those that logic_ does not want shown. COPY
 * runs the copy inside its click handler, and the window stays open afterwards for another one.
 */
#include "control/programs/FrmCopyCh.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Chosen: fill and border (250, 160, 28); not chosen: fill (100, 100, 100), border (82, 99, 131).
void ShowChosen(QPushButton* button, bool chosen)
{
    button->setStyleSheet(chosen ? QStringLiteral("QPushButton { background: rgb(250,160,28); border: 1px solid rgb(250,160,28);"
                                                  " color: black; padding: 3px 8px; }")
                                 : QStringLiteral("QPushButton { background: rgb(100,100,100); border: 1px solid rgb(82,99,131);"
                                                  " color: white; padding: 3px 8px; }"));
}

QPushButton* Toggle(const QString& caption, QWidget* parent, int width)
{
    auto* button = new QPushButton(caption, parent);
    button->setFixedWidth(width);
    button->setCursor(Qt::PointingHandCursor);
    // Starts as not chosen; ShowAll at the end of the constructor sets the real state.
    ShowChosen(button, false);
    return button;
}

QLabel* Heading(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("color: rgb(250,160,28); font-weight: bold;"));
    return label;
}

} // namespace

FrmCopyCh::FrmCopyCh(int16_t device, QWidget* parent) : QDialog(parent), logic_(device)
{
    setWindowTitle(QStringLiteral("COPY"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(Heading(QStringLiteral("COPY CHANNEL"), this));

    auto* sides = new QHBoxLayout;
    for (int i = 0; i < 2; ++i) {
        side_[size_t(i)] = Toggle(i == 0 ? QStringLiteral("INPUT") : QStringLiteral("OUTPUT"), this, 90);
        sides->addWidget(side_[size_t(i)]);
        // i is captured by value, so each handler keeps the index of its own button after the loop
        // has moved on.
        connect(side_[size_t(i)], &QPushButton::clicked, this, [this, i] {
            // A click on the side already chosen does not reach SelectSide, but the buttons are
            // still redrawn.
            if (i != logic_.side())
                logic_.SelectSide(i);
            ShowAll();
        });
    }
    sides->addStretch();
    layout->addLayout(sides);

    auto* channels = new QGridLayout;
    channels->addWidget(new QLabel(QStringLiteral("SOURCE CHANNEL"), this), 0, 0, 1, 8);
    channels->addWidget(new QLabel(QStringLiteral("DESTINATION CHANNEL"), this), 2, 0, 1, 8);
    for (int i = 0; i < 8; ++i) {
        // The captions stay empty here because they come from logic_, and ShowAll writes them.
        source_[size_t(i)] = Toggle(QString(), this, 34);
        destination_[size_t(i)] = Toggle(QString(), this, 34);
        channels->addWidget(source_[size_t(i)], 1, i);
        channels->addWidget(destination_[size_t(i)], 3, i);
        connect(source_[size_t(i)], &QPushButton::clicked, this, [this, i] {
            if (i != logic_.source())
                logic_.SelectSource(i);
            ShowAll();
        });
        connect(destination_[size_t(i)], &QPushButton::clicked, this, [this, i] {
            // Destinations are switched one by one, so several can be chosen at once, while the
            // source is a single index.
            logic_.ToggleDestination(i);
            ShowAll();
        });
    }
    layout->addLayout(channels);

    auto* blocks = new QGridLayout;
    // Rows that blockRowShown refuses are hidden later and not left out, so row i stays tied to
    // block i.
    for (int i = 0; i < 10; ++i) {
        blockTitle_[size_t(i)] = new QLabel(this);
        blockTitle_[size_t(i)]->setMinimumWidth(150);
        block_[size_t(i)] = Toggle(QStringLiteral("ENABLE"), this, 80);
        blocks->addWidget(blockTitle_[size_t(i)], i, 0);
        blocks->addWidget(block_[size_t(i)], i, 1);
        connect(block_[size_t(i)], &QPushButton::clicked, this, [this, i] {
            logic_.ToggleBlock(i);
            ShowAll();
        });
    }
    layout->addLayout(blocks);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancel = new QPushButton(QStringLiteral("CANCEL"), this);
    copy_ = new QPushButton(QStringLiteral("COPY"), this);
    buttons->addWidget(cancel);
    buttons->addWidget(copy_);
    layout->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Copy runs to its end in this handler, so the chosen colour and the busy cursor last as long
    // as it does. The empty style sheet then gives the button back its plain look.
    connect(copy_, &QPushButton::clicked, this, [this] {
        ShowChosen(copy_, true);
        copy_->setCursor(Qt::BusyCursor);
        logic_.Copy();
        copy_->setStyleSheet(QString());
        copy_->unsetCursor();
        ShowAll();
    });
    ShowAll();
}

// Must run after a change to logic_, since nothing else brings the toggles, captions and rows in
// line with it.
void FrmCopyCh::ShowAll()
{
    for (int i = 0; i < 2; ++i)
        ShowChosen(side_[size_t(i)], logic_.side() == i);
    for (int i = 0; i < 8; ++i) {
        const bool shown = logic_.channelShown(i);
        // Source and destination buttons share caption and visibility, so a channel appears in
        // both rows or in neither.
        for (QPushButton* b : {source_[size_t(i)], destination_[size_t(i)]}) {
            b->setText(logic_.channelCaption(i));
            b->setVisible(shown);
        }
        ShowChosen(source_[size_t(i)], logic_.source() == i);
        ShowChosen(destination_[size_t(i)], logic_.destination(i));
        // The arrow marks the destination that is the source channel itself: with source 2,
        // destination button 2 loses the hand.
        destination_[size_t(i)]->setCursor(logic_.source() == i ? Qt::ArrowCursor : Qt::PointingHandCursor);
    }
    for (int i = 0; i < 10; ++i) {
        blockTitle_[size_t(i)]->setText(logic_.blockName(i));
        blockTitle_[size_t(i)]->setVisible(logic_.blockRowShown(i));
        block_[size_t(i)]->setVisible(logic_.blockRowShown(i));
        ShowChosen(block_[size_t(i)], logic_.block(i));
    }
}
