// The factory codes a fresh slot's information block carries: administrator password, user
// password and spare code, six characters each (codes 32 to 127), the same for every slot.
// They are a setting: an owner-only file in the application folder may replace any of the
// built-in values. The values are never logged or shown.
#pragma once

#include <QByteArray>
#include <QString>

namespace FactorySecrets {

constexpr int CodeLength = 6;

struct Codes {
    QByteArray adminPassword;
    QByteArray userPassword;
    QByteArray spareCode;
};

// The setting file: "FactoryCodes.cfg" in the application folder.
QString SettingsPath();

// The codes in force: the setting file's valid entries over the built-in values.
Codes Current();

// The codes a setting file gives, the built-in values for what it lacks. A file that is not
// a regular file of this user with no group or other access is ignored whole.
Codes Load(const QString& path);

// Writes the codes to path, readable by its owner only. False when a code is not six
// characters of codes 32 to 127, or the file cannot be written.
bool Store(const QString& path, const Codes& codes, QString* error = nullptr);

// Six characters with codes 32 to 127.
bool IsValidCode(const QByteArray& code);

} // namespace FactorySecrets
