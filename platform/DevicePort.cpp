/*
 * Queries the environment on each call, caching nothing; unset or unparsable text yields the
 * default.
 */
#include "platform/DevicePort.h"

#include <QtGlobal>

namespace DeviceLink {

int TcpPort()
{
    bool ok = false;
    const int wanted = qEnvironmentVariableIntValue(TcpPortVariable, &ok);
    return ok && wanted >= 1 && wanted <= 65535 ? wanted : DefaultTcpPort;
}

} // namespace DeviceLink
