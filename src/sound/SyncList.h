// The syncs set on one channel of the mixer (position, end and time syncs), in the order they were set. A
// sync is found by its handle, the position syncs by the order and row a module reached and the time syncs
// by their frame, each without a look at the others, so a sync file of a million lines costs a notice or a
// new row no more than one of ten lines does, and setting or removing them all costs n log n at most. Not
// locked: the mixer holds its lock around every use.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

namespace sound
{
enum class SyncKind;
struct SyncEvent;
using SyncProcedure = void (*)(const SyncEvent& event, void* user);

struct Sync
{
    uint32_t handle;
    SyncKind kind;
    // A position (order in the low half, row in the high half; 0xFFFF in a half: any), or a time
    // sync's frame.
    uint64_t parameter;
    SyncProcedure procedure;
    void* user;
};

class SyncList
{
public:
    // `sync.handle` is larger than that of every sync added before.
    void Add(const Sync& sync);
    // Time syncs in frame order (those of one frame by handle, the order they fire in), whose handles
    // are consecutive and larger than every one added before: merged with those already set in one pass.
    void AddTimes(std::span<const Sync> sorted);
    void Remove(uint32_t handle);
    // None when there is no such sync (any more).
    const Sync* Find(uint32_t handle) const;
    // The end syncs, or the position syncs matching a module's order and row, in the order they were set.
    std::vector<const Sync*> EndSyncs() const;
    std::vector<const Sync*> PositionSyncs(int order, int row) const;
    // The time syncs from frame `from` (onwards) in firing order; a removed one has no procedure.
    std::span<const Sync> TimesFrom(uint64_t from) const;

private:
    void Compact();
    void CompactTimes();

    std::vector<Sync> m_syncs; // handles rising; a removed one keeps its place with no procedure
    size_t m_removed = 0;
    std::unordered_map<uint32_t, std::vector<uint32_t>> m_byPosition; // handles, removed ones too
    std::vector<Sync> m_timed; // the time syncs by frame, then handle; a removed one has no procedure
    size_t m_timedRemoved = 0;
};
} // namespace sound
