/*
 * Steps the caller's pointer and size together past the bytes EF BB BF; null or shorter input
 * stays unchanged.
 */
#include "core/TextBytes.h"
#include <cstring>

namespace
{
constexpr char UTF8_BYTE_ORDER_MARK[] = "\xEF\xBB\xBF";
constexpr size_t MARK_SIZE = sizeof(UTF8_BYTE_ORDER_MARK) - 1;
} // namespace

void SkipByteOrderMark(const char*& data, size_t& size)
{
    if (data != nullptr && size >= MARK_SIZE && std::memcmp(data, UTF8_BYTE_ORDER_MARK, MARK_SIZE) == 0)
    {
        data += MARK_SIZE;
        size -= MARK_SIZE;
    }
}
