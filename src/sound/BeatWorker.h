// Tracks the beats of music files on a thread of its own, far faster than they play, so that a track
// without a sync file still cuts on its music: the main thread says which file plays now and which
// plays next whenever it loads a track, and collects the cut times once they are there, never waiting
// on the way (Ready costs an atomic load while nothing new has been tracked for the file it missed). The file
// playing now is tracked first, then the next one, so that its cuts are there from its first second; a file
// tracked in advance that is no longer wanted (skipped, or the playlist changed) is given up half-way. The
// audio thread takes no part. A file is tracked once; asking again gives the times kept.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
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

    // The file whose cuts are wanted now and the one that will be wanted next (empty: none). The next
    // file is tracked once the first is done; when it turns out to be a module and `nextModules` is
    // false, nothing is kept for it.
    void Want(const std::string& now, const std::string& next, bool nextModules);
    // The cut times (seconds) of a file, once tracked: true and the times (none for a file without
    // beats or no music); false while it is not done.
    bool Ready(const std::string& path, std::vector<double>& cuts);
    // The same, waiting for a wanted file when it is not done yet.
    void Wait(const std::string& path, std::vector<double>& cuts);

private:
    struct Job
    {
        std::string path;
        bool modules = true;
    };
    void Run();
    // The file to track now: the one wanted now, else the next one, unless done; null for none.
    const Job* Pick() const;
    void Track(const Job& job, std::unique_lock<std::mutex>& guard);
    bool Take(const std::string& path, std::vector<double>& cuts);

    std::mutex m_lock;
    std::condition_variable m_changed;
    Job m_now, m_next;
    std::string m_running; // the file being tracked
    std::map<std::string, std::vector<double>> m_done;
    std::atomic<uint64_t> m_finished{0}; // files tracked so far
    // m_finished when the main thread last missed a file, and that file: asked again for it, Ready
    // looks only once something more has been tracked.
    uint64_t m_seen = 0;
    std::string m_missed;
    bool m_stop = false;
    std::atomic<bool> m_giveUp{false}; // stops the file being tracked
    std::thread m_thread;
};
