// Where the test programs find the source tree and the build's own outputs. Kept out of the
// compile flags of every test file so that two checkouts share their compiler cache.
#pragma once

#include <QString>

namespace TestPaths {
QString Source(const QString& relative);   // e.g. Source("equalizer/app/TavoLanguagesAeq.ini")
QString Binary(const QString& relative);   // e.g. Binary("data/sysdata.bin")
}
