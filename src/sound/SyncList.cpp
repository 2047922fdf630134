/*
 * Keeps the syncs of one channel in a list by handle, in buckets of handles per position, and, for
 * time syncs, in a second copy sorted by firing order. Removal only clears a sync's procedure, so
 * the sort orders the binary searches rely on stay intact, and dead entries are swept out once
 * they make up more than half of a list. Pointers and spans handed out refer into these lists, so
 * they hold only until the next change.
 */
#include "sound/SyncList.h"
#include "sound/Mixer.h"

#include <algorithm>

namespace sound
{
namespace
{
// Time syncs fire by frame, and those of one frame in the order they were set.
bool FiresBefore(const Sync& a, const Sync& b)
{
    return a.parameter != b.parameter ? a.parameter < b.parameter : a.handle < b.handle;
}
} // namespace

void SyncList::Add(const Sync& sync)
{
    m_syncs.push_back(sync);
    if (sync.kind == SyncKind::Position)
        m_byPosition[static_cast<uint32_t>(sync.parameter)].push_back(sync.handle);
    else if (sync.kind == SyncKind::Time)
        m_timed.insert(std::upper_bound(m_timed.begin(), m_timed.end(), sync, FiresBefore), sync);
}

void SyncList::AddTimes(std::span<const Sync> sorted)
{
    if (sorted.empty())
        return;
    // The handles are consecutive: each goes to its own place in the list by handle.
    const size_t start = m_syncs.size();
    // The span is sorted by frame, so its lowest handle can stand anywhere in it. With four syncs
    // already set and handles 9, 7, 8 arriving, first is 7 and they land in slots 6, 4 and 5.
    const uint32_t first = std::ranges::min(sorted, {}, &Sync::handle).handle;
    m_syncs.resize(start + sorted.size());
    for (const Sync& sync : sorted)
        m_syncs[start + (sync.handle - first)] = sync;
    std::vector<Sync> merged;
    merged.reserve(m_timed.size() + sorted.size());
    std::merge(m_timed.begin(), m_timed.end(), sorted.begin(), sorted.end(), std::back_inserter(merged),
               FiresBefore);
    m_timed.swap(merged);
}

const Sync* SyncList::Find(uint32_t handle) const
{
    const auto at = std::lower_bound(m_syncs.begin(), m_syncs.end(), handle,
                                     [](const Sync& sync, uint32_t wanted) { return sync.handle < wanted; });
    return at != m_syncs.end() && at->handle == handle && at->procedure != nullptr ? &*at : nullptr;
}

void SyncList::Remove(uint32_t handle)
{
    Sync* sync = const_cast<Sync*>(Find(handle));
    if (sync == nullptr)
        return;
    if (sync->kind == SyncKind::Time)
    {
        // Frame and handle together are unique, so the search lands on this sync's own copy.
        const auto timed = std::lower_bound(m_timed.begin(), m_timed.end(), *sync, FiresBefore);
        timed->procedure = nullptr;
        if (++m_timedRemoved * 2 > m_timed.size())
            CompactTimes();
    }
    sync->procedure = nullptr;
    // Compact moves the entries, so the pointer must not be used after it. With four syncs the
    // second removal leaves the list alone (4 > 4 fails) and the third rebuilds it (6 > 4).
    if (++m_removed * 2 > m_syncs.size())
        Compact();
}

void SyncList::CompactTimes()
{
    std::erase_if(m_timed, [](const Sync& sync) { return sync.procedure == nullptr; });
    m_timedRemoved = 0;
}

// Removing the syncs one by one stays linear in all: the list is rebuilt once half of it is gone.
void SyncList::Compact()
{
    std::erase_if(m_syncs, [](const Sync& sync) { return sync.procedure == nullptr; });
    m_removed = 0;
    m_byPosition.clear();
    for (const Sync& sync : m_syncs)
        if (sync.kind == SyncKind::Position)
            m_byPosition[static_cast<uint32_t>(sync.parameter)].push_back(sync.handle);
}

std::span<const Sync> SyncList::TimesFrom(uint64_t from) const
{
    const auto first = std::ranges::lower_bound(m_timed, from, {}, &Sync::parameter);
    return {first, m_timed.end()};
}

std::vector<const Sync*> SyncList::EndSyncs() const
{
    std::vector<const Sync*> found;
    for (const Sync& sync : m_syncs)
        if (sync.kind == SyncKind::End && sync.procedure != nullptr)
            found.push_back(&sync);
    return found;
}

std::vector<const Sync*> SyncList::PositionSyncs(int order, int row) const
{
    const uint32_t o = uint32_t(order) & POSITION_ANY, r = uint32_t(row) & POSITION_ANY;
    std::vector<uint32_t> handles;
    for (const uint32_t position : {MakePosition(o, r), MakePosition(POSITION_ANY, r),
                                    MakePosition(o, POSITION_ANY), MakePosition(POSITION_ANY, POSITION_ANY)})
    {
        const auto bucket = m_byPosition.find(position);
        if (bucket != m_byPosition.end())
            handles.insert(handles.end(), bucket->second.begin(), bucket->second.end());
    }
    // Sorting by handle restores the order of setting across the four buckets. An order or row
    // that is itself POSITION_ANY makes some of the four keys equal, so a bucket is read twice and
    // its handles must be made unique.
    std::sort(handles.begin(), handles.end());
    handles.erase(std::unique(handles.begin(), handles.end()), handles.end());
    std::vector<const Sync*> found;
    // Buckets still name removed syncs until the next Compact; Find filters those out.
    for (const uint32_t handle : handles)
        if (const Sync* sync = Find(handle))
            found.push_back(sync);
    return found;
}
} // namespace sound
