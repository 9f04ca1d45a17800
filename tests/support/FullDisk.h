// A folder on a full disk, for tests of what a save does when the disk has no room left.
// Run as root (as CI runs), it is a small tmpfs mounted for the test and filled to its last byte,
// so writes fail with "No space left on device" exactly as on a real full disk. Where mounting
// is not allowed, the process's file-size limit is lowered for the object's life instead, so the
// same writes fail (with "File too large") at the same points.
#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <sys/resource.h>

class FullDisk {
public:
    // How the disk is made full: as the user running the test may, or by the file-size limit
    // whoever runs it (the way an ordinary user's tests take).
    enum class Way { AsTheUserMay, FileSizeLimit };
    explicit FullDisk(Way way = Way::AsTheUserMay);
    ~FullDisk();
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    QString filePath(const QString& name) const;
    // Writes a file while there is still room (the file a save is to replace).
    bool Put(const QString& name, const QByteArray& bytes);
    QByteArray Contents(const QString& name) const;
    // Takes the last free byte; from here on every save must fail.
    void Fill();
    // Takes all but about `room` bytes: the file `growing` (on this disk) can grow by that much
    // and no more (on a mounted disk by whole pages, the file's own last page counting too), so
    // a longer write is taken in part.
    void FillLeaving(qint64 room, const QString& growing);
    bool Mounted() const { return mounted_; }

private:
    void LimitFileSize(rlim_t bytes);

    QTemporaryDir dir_;
    bool mounted_ = false;
    bool limited_ = false;
    rlimit previousLimit_{};
    void (*previousHandler_)(int) = nullptr;
};
