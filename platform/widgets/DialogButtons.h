// The OK and Cancel buttons at the foot of the programs' small windows, right-aligned.
#pragma once

#include <QBoxLayout>
#include <QPushButton>
#include <utility>

inline std::pair<QPushButton*, QPushButton*> AddOkCancel(QBoxLayout* layout, QWidget* parent)
{
    auto* row = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("OK"), parent);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), parent);
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    layout->addLayout(row);
    return {ok, cancel};
}
