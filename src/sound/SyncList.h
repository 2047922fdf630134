// The syncs set on one channel of the mixer (position, end and time syncs), in the order they were set. A
// sync is found by its handle and the position syncs by the order and row a module reached, each without a
// look at the others, so a sync file of a million lines costs a notice or a new row no more than one of ten
// lines does. Not locked: the mixer holds its lock around every use.
#pragma once
#include <cstddef>
#include <cstdint>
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
    void Remove(uint32_t handle);
    // None when there is no such sync (any more).
    const Sync* Find(uint32_t handle) const;
    // The end syncs, or the position syncs matching a module's order and row, in the order they were set.
    std::vector<const Sync*> EndSyncs() const;
    std::vector<const Sync*> PositionSyncs(int order, int row) const;

private:
    void Compact();

    std::vector<Sync> m_syncs; // handles rising; a removed one keeps its place with no procedure
    size_t m_removed = 0;
    std::unordered_map<uint32_t, std::vector<uint32_t>> m_byPosition; // handles, removed ones too
};
} // namespace sound
