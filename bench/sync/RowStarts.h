// Where every row of a module begins, to the frame: the module decoded again from its start in steps
// of a few frames, as the mixer decodes it in slices, noting each change of order or row. The mixer
// only learns of a row after the slice it began in; this places the row's first frame in that slice.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace bench
{
struct RowStart
{
    uint64_t frame;    // from the module's start at order 0, row 0
    uint32_t position; // sound::MakePosition
};

class RowStarts
{
public:
    static constexpr size_t STEP_FRAMES = 4;

    // Empty when the file is not a module; only the rows that begin before `limit` frames when given.
    static RowStarts Decode(const std::string& path, int frequency, uint64_t limit = UINT64_MAX);
    // The row at `position` that began in the frames [from, to); none when no such row began there.
    std::optional<uint64_t> Find(uint32_t position, uint64_t from, uint64_t to) const;
    const std::vector<RowStart>& Rows() const { return m_rows; }

private:
    std::vector<RowStart> m_rows;
};
} // namespace bench
