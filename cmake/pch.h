// Precompiled for every target: the standard and Qt Core headers nearly every file includes.
#pragma once
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include <QByteArray>
#include <QString>
#include <QStringList>
