/*
 * One process-wide mutex, built on first use, thread-safely by C++'s rules.
 */
#include "platform/audio/SndfileLock.h"

namespace platform
{
std::mutex& SndfileLock()
{
    static std::mutex lock;
    return lock;
}
} // namespace platform
