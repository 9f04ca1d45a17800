/*
 * Builds the one dialog that serves both firmware windows and ties it to its FirmwareUpdate. The
 * two buttons call into that object, and its Changed signal comes back to ShowProgress, which
 * copies the texts and progress into the widgets. Version, name and ID are read once while the
 * dialog is built; the file label and status line are refreshed on every Changed. The load runs
 * inside the click on Update, so repaints are done directly instead of waiting for the event loop.
 */
#include "control/settings/FrmBootloader.h"

#include "platform/widgets/ClickLabel.h"
#include "platform/widgets/ControlLook.h"
#include "platform/widgets/WindowTitle.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>

namespace {

QLabel* Plain(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);      // names and IDs come from the amplifier
    label->setStyleSheet(QStringLiteral("color: #D0D0D0;"));
    return label;
}

ClickLabel* ImageButton(const QString& caption, const QString& tip, const char* name, QWidget* parent)
{
    auto* button = new ClickLabel(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setToolTip(tip);
    button->setAlignment(Qt::AlignCenter);
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumSize(150, 30);
    button->setStyleSheet(QStringLiteral("color: #FAA01C; border: 1px solid #836352; border-radius: 4px;"));
    return button;
}

} // namespace

// update_ is constructed before the body runs, so its texts are ready for the labels below.
FwUpdateDemo::FwUpdateDemo(FirmwareUpdate::Target target, QWidget* parent) : QDialog(parent), update_(target)
{
    setWindowTitle(update_.Caption());
    setObjectName(target == FirmwareUpdate::Target::Loader ? QStringLiteral("FrmBootloader") : QStringLiteral("FwUpdateDemo"));
    ControlLook::SetBackground(this, 0x202020);
    auto* layout = new QGridLayout(this);
    int row = 0;
    for (const auto& [caption, value] : {std::pair{QStringLiteral("Firmware Version:"), update_.VersionText()},
                                         std::pair{QStringLiteral("Name:"), update_.NameText()},
                                         std::pair{QStringLiteral("Unique ID:"), update_.UniqueIdText()}}) {
        // The row advances with the right-hand widget, so a caption and its value share one row.
        layout->addWidget(Plain(caption, this), row, 0);
        layout->addWidget(Plain(value, this), row++, 1);
    }
    auto* load = ImageButton(QStringLiteral("Load firmware"), QStringLiteral("Load new firmware"), "ImageLoad", this);
    auto* start = ImageButton(QStringLiteral("Update"), QStringLiteral("Update firmware"), "ImageSetDefault", this);
    labelNameFile_ = Plain(update_.FileLabel(), this);
    labelNameFile_->setObjectName(QStringLiteral("LabelNameFile"));
    layout->addWidget(load, row, 0);
    layout->addWidget(labelNameFile_, row++, 1);
    layout->addWidget(start, row++, 0);
    label1_ = Plain(QString(), this);
    label1_->setObjectName(QStringLiteral("Label1"));
    label1_->setMinimumWidth(320);
    layout->addWidget(label1_, row++, 0, 1, 2);
    progressBar1_ = new QProgressBar(this);
    progressBar1_->setRange(0, 100);
    progressBar1_->setTextVisible(false);
    loadingProgress_ = Plain(QString(), this);
    layout->addWidget(progressBar1_, row, 0);
    layout->addWidget(loadingProgress_, row++, 1);

    connect(load, &ClickLabel::clicked, this, &FwUpdateDemo::ImageLoad_Click);
    connect(start, &ClickLabel::clicked, this, &FwUpdateDemo::ImageSetDefault_Click);
    connect(&update_, &FirmwareUpdate::Changed, this, &FwUpdateDemo::ShowProgress);
    // Called once by hand, since update_ set its first texts before the signal was connected.
    ShowProgress();
    WindowTitle::KeepWhole(this);
}

FwUpdateDemo::~FwUpdateDemo() = default;

void FwUpdateDemo::ImageLoad_Click() { update_.ChooseFirmwareFile(); }

void FwUpdateDemo::ImageSetDefault_Click()
{
    // Returns only when the load has ended. After a failure, or with no file chosen, the dialog
    // stays open for another try.
    if (update_.Update())
        accept();
}

void FwUpdateDemo::ShowProgress()
{
    labelNameFile_->setText(update_.FileLabel());
    label1_->setText(update_.StatusText());
    label1_->repaint();
    // The bar and the percent only when the percent moved: a load reports often.
    if (progressBar1_->value() != update_.Progress()) {
        progressBar1_->setValue(update_.Progress());
        loadingProgress_->setText(update_.PercentText());
        progressBar1_->repaint();
        loadingProgress_->repaint();
    } else if (update_.Progress() == 0) {
        // At 0 the text can change while the bar does not: a "0%" left by a load becomes a blank
        // after Idle.
        loadingProgress_->setText(update_.PercentText());
    }
}
