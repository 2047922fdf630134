// How much of the processors a benchmark may run on (its affinity: all of them, or those taskset gave
// it) other work took while it ran: their busy time from /proc/stat less the process's own CPU time
// (all its threads, getrusage). A wall-clock figure taken while others held a share of those
// processors is luck, not a measurement: a benchmark samples before and after and refuses to record.
#pragma once
#include <string>

namespace bench
{
struct LoadSample
{
    double busySeconds = 0; // of the processors in the affinity mask, by everyone
    double ownSeconds = 0;  // this process's user and system time
    double wallSeconds = 0;
    int processors = 0;
    bool valid = false;
};

LoadSample SampleLoad();

// The share (0..1) of the processors' time between two samples that other work took.
double OthersShare(const LoadSample& from, const LoadSample& to);

// Most of the processors' time that other work may take before the figures are refused.
constexpr double QUIET_SHARE = 0.10;

// Empty when the machine was quiet enough between the samples; otherwise the loud message to fail
// with, naming the share, the processors and the load average.
std::string LoadedMachineMessage(const LoadSample& from, const LoadSample& to);
} // namespace bench
