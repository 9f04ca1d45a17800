// The group editor as a user opens it from its group window, with the twelve filters the add
// window gives a new group: every text box shows its whole value, and values typed over a
// selected one (minus sign first, either decimal separator) are taken.
#include "GroupsFixture.h"

#include "control/groups/FrmEditGroup.h"
#include "control/groups/FrmGroup.h"
#include "control/groups/GroupWindowModel.h"
#include "support/WholeText.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <map>
#include <vector>

namespace {

class GroupEditorWindow : public GroupsTest {
protected:
    // Group 0 of input A of an on-line amplifier, with its window, and its editor opened by the
    // window's EDIT button.
    FrmEditGroup* OpenEditor(int16_t peqCount)
    {
        Amp(1);
        Group(0, {0}, peqCount);
        GroupWindowModel::ShowWindow(0);
        QApplication::processEvents();
        FrmGroup* window = program.Main()->findChild<FrmGroup*>();
        if (!window)
            return nullptr;
        QTest::mouseClick(window, Qt::LeftButton, {}, window->PartRect(FrmGroup::Part::Edit).center());
        QApplication::processEvents();
        return program.Main()->findChild<FrmEditGroup*>();
    }
};

// Each filter's gain typed over the one shown, minus sign first and with a comma: taken as
// -14.5 dB; then every box shows its whole value, the default 12800 Hz of filter 11 and the
// highest frequency included.
TEST_F(GroupEditorWindow, TypedValuesAreTakenAndEveryBoxShowsItsWholeValue)
{
    FrmEditGroup* editor = OpenEditor(12);
    ASSERT_NE(editor, nullptr);
    const auto boxes = editor->findChildren<QLineEdit*>();
    // The filters' rows of boxes, from the top: gain, frequency, Q; each from the left.
    std::map<int, std::map<int, QLineEdit*>> rows;
    for (QLineEdit* box : boxes)
        if (box->isVisible())
            rows[box->y()][box->x()] = box;
    std::vector<std::vector<QLineEdit*>> filterRows;
    for (const auto& [y, row] : rows)
        if (row.size() == 12) {
            filterRows.emplace_back();
            for (const auto& [x, box] : row)
                filterRows.back().push_back(box);
        }
    ASSERT_EQ(filterRows.size(), 3u);
    const std::vector<QLineEdit*>& gains = filterRows[0];
    for (int k = 0; k < 12; ++k) {
        QLineEdit* gain = gains[size_t(k)];
        gain->setFocus();
        QTest::keyClick(gain, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(gain, "-14,5");
        QTest::keyClick(gain, Qt::Key_Return);
        EXPECT_EQ(gain->text().toStdString(), "-14.5") << k;
    }
    for (int k = 0; k < 12; ++k)
        EXPECT_EQ(ModGroup::Groups[0].FilterGain[size_t(k)], 1) << k;
    // The highest frequency, on the first filter.
    QLineEdit* frequency = filterRows[1][0];
    frequency->setFocus();
    QTest::keyClick(frequency, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(frequency, "25000");
    QTest::keyClick(frequency, Qt::Key_Return);
    EXPECT_EQ(frequency->text().toStdString(), "20000");
    for (QLineEdit* box : boxes)
        if (box->isVisible())
            EXPECT_TRUE(WholeText::Shows(*box)) << box->text().toStdString();
}

} // namespace
