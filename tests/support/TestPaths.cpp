/*
 * Prepends a root folder, fixed at compile time as a string literal, unchecked.
 */
#include "support/TestPaths.h"

namespace TestPaths {

QString Source(const QString& relative)
{
    return QStringLiteral(QTA_SOURCE_DIR "/") + relative;
}

QString Binary(const QString& relative)
{
    return QStringLiteral(QTA_BINARY_DIR "/") + relative;
}

}
