// A track played offline, as fast as the machine allows and with no audio device, on a mixer of its
// own: the sync points of its sync file as they fire (a module's order and row, a stream's times) and
// its length, in seconds from the track's start. Relies on the sound subsystem's mixer and sync files.
#pragma once
#include "sound/SyncFile.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct FiredSync
{
    bool atTime = false;   // a stream's "at SECONDS" line; else a module's position
    uint32_t position = 0; // order in the low 16 bits, row in the high
    double seconds = 0;
};

struct OfflinePlay
{
    bool isModule = false;
    std::vector<FiredSync> syncs; // in firing order
    double length = 0;
};

// Whether the file is a module or a stream; none when it is neither.
std::optional<bool> IsModule(const std::string& path);
// None when the file is neither a module nor a stream that decodes. A module takes the points' positions,
// a stream their times.
std::optional<OfflinePlay> PlayOffline(const std::string& path, const SyncPoints& points);
