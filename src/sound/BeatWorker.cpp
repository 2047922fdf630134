#include "sound/BeatWorker.h"
#include "sound/MusicBeats.h"
#include <algorithm>

BeatWorker::BeatWorker() : m_thread(&BeatWorker::Run, this) {}

BeatWorker::~BeatWorker()
{
    {
        std::lock_guard guard(m_lock);
        m_stop = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void BeatWorker::Request(const std::string& path)
{
    {
        std::lock_guard guard(m_lock);
        if (m_done.contains(path) || std::find(m_queue.begin(), m_queue.end(), path) != m_queue.end())
            return;
        m_queue.push_back(path);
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
    const uint64_t finished = m_finished.load(std::memory_order_acquire);
    if (finished == m_seen)
        return false;
    std::lock_guard guard(m_lock);
    if (Take(path, cuts))
        return true;
    m_seen = finished;
    return false;
}

void BeatWorker::Wait(const std::string& path, std::vector<double>& cuts)
{
    std::unique_lock guard(m_lock);
    m_changed.wait(guard, [&] { return m_done.contains(path) || m_stop; });
    Take(path, cuts);
}

void BeatWorker::Run()
{
    std::unique_lock guard(m_lock);
    for (;;)
    {
        m_changed.wait(guard, [this] { return m_stop || !m_queue.empty(); });
        if (m_stop)
            return;
        const std::string path = m_queue.front();
        guard.unlock();
        MusicBeats beats;
        std::string refusal;
        std::vector<double> cuts;
        if (DetectBeats(path.c_str(), beats, refusal, &m_stop))
            cuts = EveryNthBeat(beats, CutEvery(beats));
        guard.lock();
        m_queue.pop_front();
        if (m_stop)
            return;
        m_done[path] = std::move(cuts);
        m_finished.fetch_add(1, std::memory_order_release);
        m_changed.notify_all();
    }
}
