// The one writer for every file the programs save. A regular file (or a new one) is written to a
// temporary file beside it, every write, the flush to disk and the close checked, and only then
// renamed into place. A link is followed to the file it names, which is replaced, so the link
// stays a link. A replaced file keeps its permission bits and, where the system lets the writer
// give it, its owner; a file that may not be written (read-only) is refused as a write into it
// would be. ownerOnly (files with amplifier blocks or passwords) creates the file with mode 0600
// and keeps only the owner's bits of a replaced one, so such a file is never left readable by
// others. What is not a regular file (a device, a pipe, a socket) is written into, never renamed
// over: at Commit, and what went into it cannot be taken back.
// On any failure Error() says why, the temporary file is removed and any existing target is left
// untouched; a file destroyed without Commit() is abandoned the same way.
// Seal() then Commit() replaces several files together (none is renamed before all are sealed);
// the ones WritesInto() are committed after the renamed ones, which alone can be put back.
// AppPaths::WriteFileAtomically writes a whole file through it.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <sys/types.h>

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
    // True when the target is not a regular file and Commit writes into it.
    bool WritesInto() const { return into_; }
    // Called before Commit: Commit keeps the file it replaces (no more than that file holds), so
    // that PutBack() can put it back, as it was, with its bits; a target that was not there is
    // removed again. What was written into a device or a pipe cannot be put back (false).
    void KeepPrevious() { keep_ = true; }
    bool PutBack();
    QString Error() const { return error_; }
    QString Target() const { return target_; }

    // The file a save of target replaces or makes: the end of its links (target itself when it is
    // no link, or a link that cannot be followed).
    static QString Place(const QString& target);

private:
    struct Previous {
        mode_t mode;
        uid_t owner;
        gid_t group;
    };
    static QString Reason(int code);
    bool Abandon(int code);
    void OpenInto(const QByteArray& path, mode_t type);
    bool CommitInto();

    QString target_;
    QByteArray place_;   // the file renamed over: the end of the target's links
    QByteArray temp_;
    QString error_;
    bool ownerOnly_;
    int fd_ = -1;
    bool sealed_ = false;      // written and closed, not yet renamed
    bool into_ = false;        // not a regular file: the bytes go into it at Commit
    QByteArray pending_;       // what Commit writes into it
    std::optional<Previous> previous_;   // the regular file at place_ before this save
    bool keep_ = false;
    std::optional<QByteArray> kept_;     // its bytes, once Commit replaced it
    bool committed_ = false;
};

// The lines a save-failure message adds below its own first line: why, and that the file on disk
// (the previous one, if any) was left as it was.
QString SaveFailureDetail(const QString& error);

} // namespace AppPaths
