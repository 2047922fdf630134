// Tracks the beats of music files on a thread of its own, far faster than they play, so that a track
// without a sync file still cuts on its music: the main thread asks for a file when it loads it and
// collects the cut times once they are there, never waiting on the way (Ready costs an atomic load
// while nothing new has been tracked). The audio thread takes no part. A file is tracked once; asking
// again gives the times kept.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class BeatWorker
{
public:
    BeatWorker();
    // Stops the file being tracked and the thread.
    ~BeatWorker();
    BeatWorker(const BeatWorker&) = delete;
    BeatWorker& operator=(const BeatWorker&) = delete;

    void Request(const std::string& path);
    // The cut times (seconds) of a file asked for, once tracked: true and the times (none for a file
    // without beats or no music); false while it is not done.
    bool Ready(const std::string& path, std::vector<double>& cuts);
    // The same, waiting for the file when it is not done yet.
    void Wait(const std::string& path, std::vector<double>& cuts);

private:
    void Run();
    bool Take(const std::string& path, std::vector<double>& cuts);

    std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<std::string> m_queue;
    std::map<std::string, std::vector<double>> m_done;
    std::atomic<uint64_t> m_finished{0}; // files tracked so far
    uint64_t m_seen = 0;                 // m_finished when the main thread last found nothing new
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
