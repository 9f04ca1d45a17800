/*
 * Keeps three codes in a small key=value text file, with built-in values behind it. Load starts
 * from the built-in set and replaces a code only when a line names it and the value passes
 * IsValidCode, so a damaged line costs only its own entry. Store refuses the whole set if one code
 * is invalid, and writes the same three keys that Load looks for. Nothing is cached: each call of
 * Current reads the file again.
 */
#include "amp/FactorySecrets.h"

#include "platform/AppPaths.h"
#include "platform/TextLines.h"

#include <QFile>
#include <QList>
#include <QtGlobal>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FactorySecrets {

namespace {

const QByteArray AdminKey = QByteArrayLiteral("AdminPassword");
const QByteArray UserKey = QByteArrayLiteral("UserPassword");
const QByteArray SpareKey = QByteArrayLiteral("SpareCode");
constexpr qint64 MaxFileSize = 4096;

Codes BuiltIn()
{
    return {QByteArrayLiteral("QTA000"), QByteArrayLiteral("USER00"), QByteArrayLiteral("SPARE0")};
}

// The file's bytes when it is a regular file of ours that nobody else may touch; else empty.
QByteArray ReadOwnerOnlyFile(const QString& path, bool& usable)
{
    usable = false;
    // O_NOFOLLOW makes the open fail when the last part of the path is a symbolic link. The checks
    // below use the descriptor and not the path, so they describe the very file that is read, even
    // if the path is replaced meanwhile.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return QByteArray();
    struct stat st {};
    QByteArray data;
    // The mask 077 covers the group and other bits: mode 0600 passes, while 0640 leaves 040 and
    // the file is ignored.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 077) == 0
        && st.st_size <= MaxFileSize) {
        data.resize(qsizetype(st.st_size));
        qsizetype got = 0;
        // One read may deliver fewer bytes than asked for, so the loop goes on until the size is
        // reached. End of file or an error stops it, and the truncate below drops the unfilled
        // tail.
        while (got < data.size()) {
            const ssize_t n = ::read(fd, data.data() + got, size_t(data.size() - got));
            if (n <= 0)
                break;
            got += n;
        }
        data.truncate(got);
        usable = true;
    } else {
        qWarning("Factory code settings ignored: the file must be a regular file readable by its owner only");
    }
    ::close(fd);
    return data;
}

} // namespace

bool IsValidCode(const QByteArray& code)
{
    if (code.size() != CodeLength)
        return false;
    for (const char c : code) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 32 || u > 127)
            return false;
    }
    return true;
}

QString SettingsPath()
{
    return AppPaths::Resolve(QStringLiteral("\\FactoryCodes.cfg"));
}

Codes Current()
{
    return Load(SettingsPath());
}

Codes Load(const QString& path)
{
    Codes codes = BuiltIn();
    bool usable = false;
    const QByteArray data = ReadOwnerOnlyFile(path, usable);
    if (!usable)
        return codes;
    for (const QByteArray& line : TextLines::Split(data)) {
        const qsizetype eq = line.indexOf('=');
        if (eq <= 0)
            continue;
        const QByteArray key = line.left(eq).trimmed();
        // The key is trimmed but the value is not, because a space (32) is a valid code character:
        // a blank after the equals sign counts as one of the six.
        const QByteArray value = line.mid(eq + 1);
        if (!IsValidCode(value))
            continue;
        // A key that appears twice takes its last valid value; an unknown key is passed over.
        if (key == AdminKey)
            codes.adminPassword = value;
        else if (key == UserKey)
            codes.userPassword = value;
        else if (key == SpareKey)
            codes.spareCode = value;
    }
    return codes;
}

bool Store(const QString& path, const Codes& codes, QString* error)
{
    if (!IsValidCode(codes.adminPassword) || !IsValidCode(codes.userPassword) || !IsValidCode(codes.spareCode)) {
        if (error)
            *error = QStringLiteral("A factory code must be six characters");
        return false;
    }
    const QByteArray text = AdminKey + '=' + codes.adminPassword + "\r\n" + UserKey + '=' + codes.userPassword
                            + "\r\n" + SpareKey + '=' + codes.spareCode + "\r\n";
    return AppPaths::WriteFileAtomically(path, text, true, error);
}

} // namespace FactorySecrets
