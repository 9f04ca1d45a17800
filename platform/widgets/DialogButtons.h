// The OK and Cancel buttons at the foot of the programs' small windows, right-aligned, a row's
// space below the window's content so that the last row of boxes does not read as theirs.
#pragma once

#include <QBoxLayout>
#include <QPushButton>
#include <utility>

constexpr int FootRowSpacing = 6;

inline std::pair<QPushButton*, QPushButton*> AddOkCancel(QBoxLayout* layout, QWidget* parent)
{
    auto* row = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("OK"), parent);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), parent);
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    layout->addSpacing(FootRowSpacing);
    layout->addLayout(row);
    return {ok, cancel};
}
