// A palette bitmap turned into an image for a painter, as a device-independent bitmap copy
// shows it: rows flipped from bottom-up, the padding column left out. Palette entries are
// 0x00RRGGBB.
#pragma once

#include "platform/controls/DibBitmap.h"

#include <QImage>
#include <array>
#include <cstdint>

QImage DibImage(const DibBitmap& bitmap, const std::array<uint32_t, 256>& palette);
