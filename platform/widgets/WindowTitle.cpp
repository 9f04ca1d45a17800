#include "platform/widgets/WindowTitle.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QLayout>
#include <QSpacerItem>
#include <QWidget>

namespace WindowTitle {

namespace {

// Holds an invisible item of the title's width in the window's layout, so the layout's
// minimum width covers the title; the item is resized whenever the title changes.
class TitleRoom : public QObject {
public:
    TitleRoom(QWidget* window, QSpacerItem* item) : QObject(window), window_(window), item_(item)
    {
        setObjectName(QLatin1String(Name));
        Update();
    }

    static constexpr const char* Name = "WindowTitleRoom";

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == window_ && event->type() == QEvent::WindowTitleChange)
            Update();
        return false;
    }

private:
    void Update()
    {
        item_->changeSize(WidthFor(window_->windowTitle()), 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
        if (QLayout* layout = window_->layout())
            layout->invalidate();
    }

    QWidget* window_;
    QSpacerItem* item_;
};

} // namespace

QFont CaptionFont()
{
    QFont font = QApplication::font();
    font.setBold(true);
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() + 1);
    else
        font.setPixelSize(font.pixelSize() + 1);
    return font;
}

int WidthFor(const QString& title)
{
    return IconRoom + QFontMetrics(CaptionFont()).horizontalAdvance(title) + ButtonsRoom;
}

void KeepWhole(QWidget* window)
{
    QLayout* layout = window->layout();
    if (!layout || window->findChild<QObject*>(QLatin1String(TitleRoom::Name), Qt::FindDirectChildrenOnly))
        return;
    // A spacer takes no spacing of its own in a box or grid layout, only width.
    auto* item = new QSpacerItem(0, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    layout->addItem(item);
    window->installEventFilter(new TitleRoom(window, item));
}

} // namespace WindowTitle
