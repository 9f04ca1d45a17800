// The IR page's import button as the user meets it: a refused file's message says why it was
// refused, so a silent or broken recording is not taken for a file that could not be opened.
#include "equalizer/app/ControlOnThread.h"

#include "equalizer/app/ControlSetup.h"
#include "equalizer/app/FrmWizTunora.h"
#include "equalizer/app/ModLanguage.h"
#include "equalizer/app/WindowTexts.h"
#include "platform/widgets/UCButton.h"
#include "support/ResponseFiles.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace {

using IrImportOnPageTest = LaunchedEqorra;

TEST_F(IrImportOnPageTest, ARefusedFileSaysWhy)
{
    Start();
    emit qobject_cast<UCButton*>(window->SetupWidget(SetupControl::UCBtnSelPage1))->Click();
    QWidget* import = window->CaptionWidget(CaptionTarget::ImageBtnIr0);
    ASSERT_TRUE(import && import->isVisible());
    QTemporaryDir folder;
    const struct {
        const char* name;
        QByteArray bytes;
        const char* why;
    } files[] = {
        {"silent.irw", IrwBytes(std::vector<double>(100, 0.0)), "silent"},
        {"nan.irw", IrwBytes({0, 1, std::nan(""), 0.5}), "not a finite number"},
        {"broken.irw", "xx", "damaged"},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        const QString path = folder.filePath(QString::fromLatin1(f.name));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(f.bytes);
        file.close();
        boxes.shown.clear();
        boxes.files.push_back(Dialogs::FileChoice{path, QString::fromLatin1(f.name)});
        QTest::mouseClick(import, Qt::LeftButton);
        ASSERT_EQ(boxes.shown.size(), 1u);
        const QString text = boxes.texts().front();
        EXPECT_TRUE(text.startsWith(ModLanguage::LangText("StrWrongFile"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromLatin1(f.why))) << text.toStdString();
    }
}

// The export button, a name typed without its extension: the file gets ".air", so it is one the
// import dialog lists (its AEQ IR entry shows "*.air"), and it is read back under its title.
TEST_F(IrImportOnPageTest, AnExportNamedWithoutExtensionIsAFileTheImportLists)
{
    Start();
    emit qobject_cast<UCButton*>(window->SetupWidget(SetupControl::UCBtnSelPage1))->Click();
    QWidget* import = window->CaptionWidget(CaptionTarget::ImageBtnIr0);
    QWidget* exportButton = window->CaptionWidget(CaptionTarget::ImageBtnIr1);
    ASSERT_TRUE(exportButton && exportButton->isVisible());
    QTemporaryDir folder;
    const struct {
        const char* typed;
        const char* written;
        const char* title;
    } cases[] = {
        {"roomA", "roomA.air", "roomA"},
        {"hall.air", "hall.air", "hall"},
        {"Hall B.AIR", "Hall B.AIR", "Hall B"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        boxes.files.push_back(Dialogs::FileChoice{folder.filePath(QString::fromLatin1(c.typed)), QString::fromLatin1(c.typed)});
        QTest::mouseClick(exportButton, Qt::LeftButton);
        EXPECT_TRUE(boxes.shown.empty()) << boxes.texts().join(" | ").toStdString();
        EXPECT_TRUE(QFile::exists(folder.filePath(QString::fromLatin1(c.written))));
        EXPECT_EQ(window->findChild<QLabel*>("LabelImportExportIR")->text().toStdString(), c.title);
    }
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 3);
    EXPECT_EQ(QDir(folder.path()).entryList({"*.air", "*.AIR"}, QDir::Files, QDir::Name),
              (QStringList{"Hall B.AIR", "hall.air", "roomA.air"}));
    // and the import takes it back under its title
    boxes.files.push_back(Dialogs::FileChoice{folder.filePath("roomA.air"), "roomA.air"});
    QTest::mouseClick(import, Qt::LeftButton);
    EXPECT_TRUE(boxes.shown.empty()) << boxes.texts().join(" | ").toStdString();
    EXPECT_EQ(window->findChild<QLabel*>("LabelImportExportIR")->text().toStdString(), "roomA");
}

} // namespace
