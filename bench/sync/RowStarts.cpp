/*
 * Decodes a module from its start in small steps, storing the first frame of each step after which
 * the position differs, then searches that list by frame range.
 */
#include "sync/RowStarts.h"
#include "platform/audio/ModuleDecoder.h"
#include "sound/Mixer.h"
#include <algorithm>
#include <fstream>
#include <iterator>

namespace bench
{
RowStarts RowStarts::Decode(const std::string& path, int frequency, uint64_t limit)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    RowStarts starts;
    auto module = platform::ModuleDecoder::Open(bytes.data(), bytes.size(), frequency);
    if (!module)
        return starts;
    module->Seek(0, 0);
    float buffer[2 * STEP_FRAMES];
    platform::ModulePosition last;
    uint64_t frame = 0;
    // A change seen after a step means the row began within it; its first frame is counted.
    while (frame < limit)
    {
        const size_t got = module->Render(buffer, STEP_FRAMES);
        if (got == 0)
            break;
        const platform::ModulePosition now = module->Position();
        // With steps of 4, a change noticed after rendering frames 8 to 11 is stored as frame 8,
        // so a start can be up to 3 frames early.
        if (!(now == last))
            starts.m_rows.push_back({frame, sound::MakePosition(static_cast<uint32_t>(now.order),
                                                                static_cast<uint32_t>(now.row))});
        last = now;
        // Advancing by the nonzero count actually rendered keeps the stored frames strictly
        // ascending, which the binary search in Find needs.
        frame += got;
    }
    return starts;
}

std::optional<uint64_t> RowStarts::Find(uint32_t position, uint64_t from, uint64_t to) const
{
    auto first = std::lower_bound(m_rows.begin(), m_rows.end(), from,
                                  [](const RowStart& row, uint64_t f) { return row.frame < f; });
    // A position can recur when the module jumps back, so the earliest match in the range is
    // returned.
    for (auto row = first; row != m_rows.end() && row->frame < to; ++row)
        if (row->position == position)
            return row->frame;
    return std::nullopt;
}
} // namespace bench
