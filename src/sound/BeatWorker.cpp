/*
 * Hands file paths to one background thread and cut times back, all under m_lock. Want sets the
 * two jobs and wakes Run, whose Track detects beats with the lock released and files the result in
 * m_done. Ready and Wait copy from there. m_changed serves both directions, so each wait tests its
 * own condition.
 */
#include "sound/BeatWorker.h"
#include "sound/MusicBeats.h"

BeatWorker::BeatWorker() : m_thread(&BeatWorker::Run, this) {}

BeatWorker::~BeatWorker()
{
    {
        std::lock_guard guard(m_lock);
        m_stop = true;
        m_giveUp = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void BeatWorker::Want(const std::string& now, const std::string& next, bool nextModules)
{
    {
        std::lock_guard guard(m_lock);
        m_now = {now, true};
        m_next = {next, nextModules};
        // A running file that moves from next to now goes on, so its work is kept.
        if (!m_running.empty() && m_running != now && m_running != next)
            m_giveUp = true;
    }
    m_changed.notify_all();
}

bool BeatWorker::Take(const std::string& path, std::vector<double>& cuts)
{
    const auto found = m_done.find(path);
    if (found == m_done.end())
        return false;
    cuts = found->second;
    return true;
}

bool BeatWorker::Ready(const std::string& path, std::vector<double>& cuts)
{
    // Loaded before the lookup: a file finished after this load leaves the counter above m_seen,
    // so the next call looks again.
    const uint64_t finished = m_finished.load(std::memory_order_acquire);
    if (finished == m_seen && path == m_missed)
        return false;
    std::lock_guard guard(m_lock);
    if (Take(path, cuts))
        return true;
    m_seen = finished;
    m_missed = path;
    return false;
}

void BeatWorker::Wait(const std::string& path, std::vector<double>& cuts)
{
    std::unique_lock guard(m_lock);
    m_changed.wait(
        guard,
        [&] { return m_done.contains(path) || m_stop || (m_now.path != path && m_next.path != path); });
    Take(path, cuts);
}

const BeatWorker::Job* BeatWorker::Pick() const
{
    for (const Job* job : {&m_now, &m_next})
        if (!job->path.empty() && !m_done.contains(job->path))
            return job;
    return nullptr;
}

void BeatWorker::Run()
{
    std::unique_lock guard(m_lock);
    for (;;)
    {
        m_changed.wait(guard, [this] { return m_stop || Pick() != nullptr; });
        if (m_stop)
            return;
        // Copied, because Want may replace both jobs while Track runs unlocked.
        const Job job = *Pick();
        Track(job, guard);
    }
}

// Called and returning with the lock held; tracks without it.
void BeatWorker::Track(const Job& job, std::unique_lock<std::mutex>& guard)
{
    m_running = job.path;
    // Cleared before the lock is released, so that a Want during tracking is not undone.
    m_giveUp = false;
    guard.unlock();
    MusicBeats beats;
    std::string refusal;
    const bool read = DetectBeats(job.path.c_str(), beats, refusal, &m_giveUp, job.modules);
    guard.lock();
    m_running.clear();
    if (m_stop || (!read && refusal.empty()))
        return; // given up half-way: nothing is kept
    if (beats.module && !job.modules)
    {
        // Left in place, it would be picked and tracked again at once.
        if (m_next.path == job.path)
            m_next = {}; // no longer wanted: a Wait for it ends
    }
    else
    {
        // A file refused with a reason gets an empty list, which counts as done and prevents
        // another try.
        m_done[job.path] = read ? EveryNthBeat(beats, CutEvery(beats)) : std::vector<double>{};
        m_finished.fetch_add(1, std::memory_order_release);
    }
    m_changed.notify_all();
}
