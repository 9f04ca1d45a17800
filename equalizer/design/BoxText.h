// The text of a number box of the design page as the page writes it. Every write is counted, even
// of the text the box holds already, so the window puts the text into its box exactly when the
// page wrote it: what the user types into a box and leaves without Enter stays there until then.
#pragma once

#include <QString>

struct BoxText : QString {
    using QString::QString;
    BoxText(const QString& text) : QString(text) {}
    BoxText(const BoxText&) = default;
    BoxText& operator=(const QString& text)
    {
        QString::operator=(text);
        ++writes;
        return *this;
    }
    BoxText& operator=(const BoxText& other)
    {
        return *this = static_cast<const QString&>(other);
    }

    unsigned writes = 0;
};
