// The IR page's import button as the user meets it: a refused file's message says why it was
// refused, so a silent or broken recording is not taken for a file that could not be opened.
#include "equalizer/app/ControlOnThread.h"

#include "equalizer/app/ControlSetup.h"
#include "equalizer/app/FrmWizTunora.h"
#include "equalizer/app/ModLanguage.h"
#include "equalizer/app/WindowTexts.h"
#include "platform/widgets/UCButton.h"
#include "support/ResponseFiles.h"

#include <QFile>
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

} // namespace
