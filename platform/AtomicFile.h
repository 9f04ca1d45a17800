// The one writer for every file the programs save: the bytes go to a temporary file beside
// the target, every write, the flush to disk and the close are checked, and only then is it
// renamed into place. ownerOnly gives the file mode 0600 (files with amplifier blocks or
// passwords). On any failure Error() says why, the temporary file is removed and any existing
// target is left untouched; a file destroyed without Commit() is abandoned the same way.
// Seal() then Commit() replaces several files together (none is renamed before all are sealed).
// AppPaths::WriteFileAtomically writes a whole file through it.
#pragma once

#include <QByteArray>
#include <QString>

namespace AppPaths {

class AtomicFile {
public:
    AtomicFile(const QString& target, bool ownerOnly);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    bool Write(const QByteArray& data);
    // Every step but the rename: the whole file on the disk under its temporary name, so that
    // several files are replaced together only once each of them could be written.
    bool Seal();
    bool Commit();
    QString Error() const { return error_; }
    QString Target() const { return target_; }

private:
    static QString Reason(int code);
    bool Abandon(int code);

    QString target_;
    QByteArray temp_;
    QString error_;
    bool ownerOnly_;
    int fd_ = -1;
    bool sealed_ = false;   // written and closed, not yet renamed
};

// The lines a save-failure message adds below its own first line: why, and that the file on disk
// (the previous one, if any) was left as it was.
QString SaveFailureDetail(const QString& error);

} // namespace AppPaths
