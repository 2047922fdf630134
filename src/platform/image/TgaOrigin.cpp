#include "platform/image/TgaOrigin.h"

#include <cstring>

namespace platform
{
namespace
{
constexpr size_t kHeaderSize = 18;
constexpr size_t kDescriptor = 17;
constexpr uint8_t kTopOriginBit = 0x20;
constexpr char kFooterSignature[] = "TRUEVISION-XFILE."; // followed by a zero byte: 18 bytes in all
} // namespace

TgaOrigin ReadTgaOrigin(const uint8_t* bytes, size_t size)
{
    TgaOrigin origin;
    if (bytes == nullptr || size < kHeaderSize)
        return origin;
    origin.flagBottomLeft = (bytes[kDescriptor] & kTopOriginBit) == 0;
    const size_t signatureSize = sizeof kFooterSignature; // with its zero byte
    origin.hasFooter = size >= kHeaderSize + signatureSize &&
                       std::memcmp(bytes + size - signatureSize, kFooterSignature, signatureSize) == 0;
    return origin;
}
} // namespace platform
