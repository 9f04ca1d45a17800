#include "control/app/frmSplash.h"

#include "control/app/MDIFrmMain.h"
#include "control/app/ModMonitoringTick.h"
#include "control/app/ModSplash.h"
#include "control/device/ModCommon.h"
#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QPainter>
#include <QScreen>
#include "platform/widgets/Pictures.h"

frmSplash::frmSplash(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    setFocusPolicy(Qt::StrongFocus);   // the hidden keys are read while the splash is shown
    timer1_.setSingleShot(true);
    connect(&timer1_, &QTimer::timeout, this, [this] { Timer1_Timer(); });
}

void frmSplash::FormLoad()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    const int dpi = screen ? int(screen->logicalDotsPerInchX()) : 96;
    const QSize pixels = screen ? screen->size() : QSize(1024, 768);
    ModSplash::SplashLoad(QDir::currentPath(), dpi, pixels, QLocale().decimalPoint().at(0));
    // 7500 / SplashScale twips: 500 x 500 pixels at any density.
    setFixedSize(500, 500);
    if (screen)
        move(screen->geometry().center() - rect().center());
    timer1_.start(StartDelayMs);
}

void frmSplash::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    activateWindow();
    setFocus();
}

MDIFrmMain* frmSplash::Timer1_Timer()
{
    timer1_.stop();
    ModCommon::StartupFailed = 0;
    auto* main = new MDIFrmMain;
    main->setAttribute(Qt::WA_DeleteOnClose);
    const ModStartup::LoadResult result = main->MDIFormLoad();
    if (result != ModStartup::LoadResult::Loaded || ModCommon::StartupFailed == -1) {
        delete main;
        hide();
        emit StartupEnded(1);
        return nullptr;
    }
    main->show();
    ModSplash::StartupStepViews views;
    views.startMonitoringTick = [main] { main->MonitoringTimer().start(ModMonitoringTick::FirstIntervalMs); };
    ModSplash::StartupStep(views);
    close();
    return main;
}

void frmSplash::keyPressEvent(QKeyEvent* event)
{
    const QString text = event->text();
    if (!text.isEmpty())
        ModSplash::KeyPress(text.at(0));
    QWidget::keyPressEvent(event);
}

void frmSplash::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawPixmap(0, 0, Pictures::Splash(size(), ModSplash::SoftwareVersionText));
}
