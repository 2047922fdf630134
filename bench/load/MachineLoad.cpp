/*
 * Judges whether other programs used the processors during a benchmark, from one sample taken
 * before it and one after. Each sample sets the busy time of the processors this process may run
 * on beside the process's own CPU time and the wall clock. What remains of the busy time after the
 * own time is subtracted is others' work, taken as a share of wall time times processors. An
 * invalid sample at either end gives a message, not a quiet result.
 */
#include "load/MachineLoad.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sched.h>
#include <sstream>
#include <sys/resource.h>
#include <unistd.h>

namespace bench
{
namespace
{
double Seconds(const timeval& t)
{
    return double(t.tv_sec) + double(t.tv_usec) * 1e-6;
}

// Busy ticks (all but idle and I/O wait) of the processors in the mask, from the lines "cpuN ...".
bool BusyTicks(const cpu_set_t& mask, double& ticks, int& processors)
{
    std::ifstream stat("/proc/stat");
    std::string line;
    ticks = 0;
    processors = 0;
    while (std::getline(stat, line))
    {
        int cpu = -1;
        if (line.rfind("cpu", 0) != 0 || std::sscanf(line.c_str(), "cpu%d", &cpu) != 1 ||
            !CPU_ISSET(cpu, &mask))
            continue;
        std::istringstream fields(line.substr(line.find(' ')));
        double value = 0, total = 0, idle = 0;
        // Stops after eight fields because the guest times that follow are already contained in
        // the user time. For 100 0 50 800 50 0 0 0 the total is 1000, idle 850 and busy 150.
        for (int field = 0; fields >> value && field < 8; ++field)
        {
            total += value;
            if (field == 3 || field == 4) // idle, iowait
                idle += value;
        }
        ticks += total - idle;
        ++processors;
    }
    return processors > 0;
}
} // namespace

LoadSample SampleLoad()
{
    LoadSample sample;
    cpu_set_t mask;
    CPU_ZERO(&mask);
    double ticks = 0;
    if (sched_getaffinity(0, sizeof mask, &mask) != 0 || !BusyTicks(mask, ticks, sample.processors))
        return sample;
    sample.busySeconds = ticks / double(sysconf(_SC_CLK_TCK));
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    sample.ownSeconds = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
    sample.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    sample.valid = true;
    return sample;
}

double OthersShare(const LoadSample& from, const LoadSample& to)
{
    const double capacity = (to.wallSeconds - from.wallSeconds) * double(to.processors);
    // Zero here can also mean unusable samples, so LoadedMachineMessage checks validity first.
    if (!from.valid || !to.valid || capacity <= 0)
        return 0;
    // Over 10 s on 4 processors, 14 busy seconds with 10 of its own leave 4 of 40, a share of 0.1.
    // Coarse ticks can make the difference negative, which counts as none.
    const double others = (to.busySeconds - from.busySeconds) - (to.ownSeconds - from.ownSeconds);
    return others > 0 ? others / capacity : 0;
}

std::string LoadedMachineMessage(const LoadSample& from, const LoadSample& to)
{
    if (!from.valid || !to.valid)
        return "the load of the machine could not be read (/proc/stat): no figure is recorded";
    const double share = OthersShare(from, to);
    // An empty string means quiet; a share exactly at the limit still passes.
    if (share <= QUIET_SHARE)
        return {};
    double load = 0;
    std::ifstream("/proc/loadavg") >> load;
    char text[400];
    std::snprintf(
        text, sizeof text,
        "THE MACHINE WAS LOADED: other work took %.0f %% of the %d processors this benchmark ran on "
        "(at most %.0f %% is quiet; load average %.1f). Its wall-clock figures are not a measurement "
        "and are not recorded: run it on quiet processors (taskset -c LIST).",
        share * 100, to.processors, QUIET_SHARE * 100, load);
    return text;
}
} // namespace bench
