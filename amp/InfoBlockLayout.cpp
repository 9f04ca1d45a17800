#include "amp/InfoBlockLayout.h"

#include <algorithm>
#include <cstring>

namespace InfoBlock {

namespace {

// A text field: the bytes left-aligned, padded with spaces, cut at the field's width.
void PutText(uint8_t* image, InfoField f, const QByteArray& text)
{
    const BlockField& field = Field(f);
    std::memset(image + field.offset, ' ', size_t(field.size()));
    std::memcpy(image + field.offset, text.constData(), size_t(std::min<int>(int(text.size()), field.size())));
}

void PutBytes(uint8_t* image, InfoField f, std::initializer_list<uint8_t> bytes)
{
    std::copy(bytes.begin(), bytes.end(), image + Field(f).offset);
}

} // namespace

void BuildFactory(const QByteArray& modelName, const FactorySecrets::Codes& codes, uint8_t* image)
{
    BlockLayout::FillDefaults(Layout, image);
    PutBytes(image, InfoField::FirmwareVersion, {0, 5});
    PutText(image, InfoField::DeviceName, modelName);
    PutBytes(image, InfoField::IpAddress, {192, 168, 0, 100});
    PutBytes(image, InfoField::SubnetMask, {255, 255, 255, 0});
    PutBytes(image, InfoField::Gateway, {192, 168, 0, 1});
    PutText(image, InfoField::AdminPassword, codes.adminPassword);
    PutText(image, InfoField::UserPassword, codes.userPassword);
    PutText(image, InfoField::SpareCode, codes.spareCode);
    PutBytes(image, InfoField::ParamMapVersion, {2, 1});
}

void Decode(const uint8_t* block, uint8_t* image)
{
    BlockLayout::BlockToImage(Layout, block, image);
    // Firmware that never set the boost frequency leaves 0; the page's list starts its
    // meaningful positions above it, so 0 reads as the factory position.
    uint8_t& boostFrequency = image[Field(InfoField::BoostFrequency).offset];
    if (boostFrequency == 0)
        boostFrequency = 6;
}

void Encode(const uint8_t* image, uint8_t* block)
{
    BlockLayout::ImageToBlock(Layout, image, block);
}

} // namespace InfoBlock
