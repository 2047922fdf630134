#include "platform/image/TgaOrigin.h"

#include <cstring>

namespace platform
{
namespace
{
constexpr size_t HEADER_SIZE = 18;
constexpr size_t DESCRIPTOR = 17;
constexpr uint8_t TOP_ORIGIN_BIT = 0x20;
constexpr char FOOTER_SIGNATURE[] = "TRUEVISION-XFILE."; // followed by a zero byte: 18 bytes in all
} // namespace

TgaOrigin ReadTgaOrigin(const uint8_t* bytes, size_t size)
{
    TgaOrigin origin;
    if (bytes == nullptr || size < HEADER_SIZE)
        return origin;
    origin.flagBottomLeft = (bytes[DESCRIPTOR] & TOP_ORIGIN_BIT) == 0;
    const size_t signatureSize = sizeof FOOTER_SIGNATURE; // with its zero byte
    origin.hasFooter = size >= HEADER_SIZE + signatureSize &&
                       std::memcmp(bytes + size - signatureSize, FOOTER_SIGNATURE, signatureSize) == 0;
    return origin;
}
} // namespace platform
