// libsndfile keeps the error of an open that failed in one buffer of its own for the whole process
// (what sf_strerror(nullptr) reads), so two threads opening files at once (the player's beat worker
// and its main thread loading the next track) would write it together. Every open, and every read of
// that buffer, holds this lock.
#pragma once
#include <mutex>

namespace platform
{
std::mutex& SndfileLock();
} // namespace platform
