// Group parts still to take off the inputs of off-line amplifiers (ModGroup::PendingClears),
// kept across a restart in a side file of the session: the session's own files keep the layout
// every version reads. One CRLF line per input with parts pending, naming its amplifier by
// unique ID, address and model, so that a file left by a run that did not rewrite it never
// reaches another amplifier.
#pragma once

#include <QByteArray>
#include <QString>

namespace PendingClearsFile {

// The side file's name in the application folder.
inline const QString Name = QStringLiteral("\\tmpGroupClears.tmp");

// The file's contents; empty when nothing is pending.
QByteArray Text();
// Takes the lines whose amplifier is still the one listed in their slot; the rest is ignored.
void Take(const QByteArray& text);

} // namespace PendingClearsFile
