/*
 * Copies a palette bitmap into an 8-bit indexed QImage that carries its own colour table, so the
 * result no longer depends on the source buffer.
 */
#include "platform/widgets/DibImage.h"

#include <cstring>

QImage DibImage(const DibBitmap& bitmap, const std::array<uint32_t, 256>& palette)
{
    const int width = bitmap.Width();
    const int height = bitmap.nRows;
    // The size is multiplied as size_t so a large bitmap cannot overflow int; an empty bitmap or a
    // short buffer gives a null image.
    if (width <= 0 || height <= 0 || bitmap.DibBuffer.size() < size_t(bitmap.Stride()) * size_t(height))
        return {};
    QImage image(width, height, QImage::Format_Indexed8);
    QList<QRgb> colours(256);
    for (size_t i = 0; i < 256; ++i)
        colours[qsizetype(i)] = 0xFF000000u | palette[i];
    image.setColorTable(colours);
    for (int y = 0; y < height; ++y)
        std::memcpy(image.scanLine(height - 1 - y), bitmap.DibBuffer.data() + size_t(y) * size_t(bitmap.Stride()),
                    size_t(width));
    return image;
}
