// A list box whose entries run down columns of equal width, all in view without scrolling:
// columns x rows cells, each as wide as sample text.
#pragma once

#include <QFontMetrics>
#include <QListWidget>

inline void LayOutInColumns(QListWidget* list, int columns, int entries, const QString& sample)
{
    const int rows = (entries + columns - 1) / columns;
    list->setFlow(QListView::TopToBottom);
    list->setWrapping(true);
    list->setResizeMode(QListView::Adjust);
    list->setUniformItemSizes(true);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const QFontMetrics metrics(list->font());
    const QSize cell(metrics.horizontalAdvance(sample) + 12, metrics.height() + 4);
    list->setGridSize(cell);
    const int frame = 2 * list->frameWidth() + 4;
    list->setFixedSize(cell.width() * columns + frame, cell.height() * rows + frame);
}
