/*
 * Builds the test window: two identical groups of selection boxes, sliders and a Send button, the
 * widgets held in arrays indexed by group or by slider. Changes of the boxes and sliders are
 * copied at once into logic_'s record for the group, and Send passes only the group number, so
 * logic_ and not the widgets decides what is sent. The start values are set before the signals are
 * connected and so do not reach logic_; a start value changed here has to be matched there.
 */
#include "control/programs/FrmTest.h"

#include "platform/widgets/Twips.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include <utility>

FrmTest::FrmTest(int16_t device, QWidget* parent) : QDialog(parent), logic_(device)
{
    setWindowTitle(QStringLiteral("Test"));
    setModal(false);
    // The two groups side by side, each a column (captions over their boxes), so that both fit
    // the 4455 twips the opener gives the window.
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(6);
    for (int g = 0; g < 2; ++g) {
        auto* frame = new QGroupBox(QStringLiteral("Send Coefficient"), this);
        auto* grid = new QGridLayout(frame);
        grid->setContentsMargins(6, 6, 6, 6);
        grid->setHorizontalSpacing(4);
        type_[size_t(g)] = new QComboBox(frame);
        type_[size_t(g)]->addItems(FactoryTest::DspTypes());
        address_[size_t(g)] = new QComboBox(frame);
        address_[size_t(g)]->setEditable(true);
        address_[size_t(g)]->addItems(FactoryTest::Addresses());
        // Indexes count from 0: this picks the 257th address, and index 15 below the 16th DSP
        // number.
        address_[size_t(g)]->setCurrentIndex(256);
        number_[size_t(g)] = new QComboBox(frame);
        number_[size_t(g)]->setEditable(true);
        number_[size_t(g)]->addItems(FactoryTest::DspNumbers());
        number_[size_t(g)]->setCurrentIndex(15);
        int row = 0;
        // Each box takes two rows, caption and box, so row is 6 after the loop: the sliders go
        // into row 6, their texts into row 7 and the button into row 8.
        for (const auto& [caption, box] : {std::pair{"DSP Type", type_[size_t(g)]}, std::pair{"DSP Address", address_[size_t(g)]},
                                           std::pair{"DSP Number", number_[size_t(g)]}}) {
            box->setMinimumContentsLength(6);
            // The width follows the six characters set above instead of the longest item, which
            // keeps the group narrow.
            box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
            grid->addWidget(new QLabel(QString::fromLatin1(caption), frame), row++, 0, 1, 3);
            grid->addWidget(box, row++, 0, 1, 3);
        }
        for (int k = 0; k < 3; ++k) {
            const int i = 3 * g + k;
            sliders_[size_t(i)] = new QSlider(Qt::Vertical, frame);
            sliders_[size_t(i)]->setRange(0, 255);
            sliders_[size_t(i)]->setValue(255);
            // Inverted, a vertical slider has its minimum at the top, so the start position 255
            // lies at the bottom; the text below it starts at 0.
            sliders_[size_t(i)]->setInvertedAppearance(true);
            sliders_[size_t(i)]->setMinimumHeight(150);
            texts_[size_t(i)] = new QLineEdit(QStringLiteral("0"), frame);
            texts_[size_t(i)]->setFixedWidth(36);
            grid->addWidget(sliders_[size_t(i)], row, k, Qt::AlignHCenter);
            grid->addWidget(texts_[size_t(i)], row + 1, k, Qt::AlignHCenter);
            connect(sliders_[size_t(i)], &QSlider::valueChanged, this, [this, g, i](int position) {
                texts_[size_t(i)]->setText(FactoryTest::ByteText(position));
                // All three positions are copied, so the first move in a group also brings in the
                // sliders not touched yet.
                for (int b = 0; b < 3; ++b)
                    logic_.group(g).sliders[size_t(b)] = sliders_[size_t(3 * g + b)]->value();
            });
        }
        send_[size_t(g)] = new QPushButton(QStringLiteral("Send"), frame);
        grid->addWidget(send_[size_t(g)], row + 2, 0, 1, 3);
        layout->addWidget(frame);

        connect(type_[size_t(g)], &QComboBox::currentIndexChanged, this, [this, g](int i) { logic_.group(g).dspType = i; });
        connect(address_[size_t(g)], &QComboBox::currentIndexChanged, this, [this, g](int i) { logic_.group(g).address = i; });
        connect(number_[size_t(g)], &QComboBox::currentIndexChanged, this, [this, g](int i) { logic_.group(g).dspNumber = i; });
        // Free text typed into a box is no list item.
        for (QComboBox* box : {address_[size_t(g)], number_[size_t(g)]}) {
            // findText gives -1 for text that matches no item, and that -1 is stored as the index.
            // Picking an item changes the text too, so this handler runs then as well.
            connect(box, &QComboBox::editTextChanged, this, [this, g, box](const QString& text) {
                const int item = box->findText(text);
                if (box == address_[size_t(g)])
                    logic_.group(g).address = item;
                else
                    logic_.group(g).dspNumber = item;
            });
        }
        connect(send_[size_t(g)], &QPushButton::clicked, this, [this, g] { logic_.Send(g); });
    }
    // The load's size; the opener sets its own (FrmProgramsToolbar::OpenFactoryTest).
    resize(Twips::ToPixels(6380), Twips::ToPixels(7095));
}
