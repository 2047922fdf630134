/*
 * Keeps a queue that Record fills and Read empties, under an acquired flag that gates both. A lost
 * flag outlives the acquisition until a read reports it or Acquire clears it.
 */
#include "platform/input_devices/BufferedDevice.h"

namespace platform
{
namespace
{
uint32_t g_sequence = 0;
}

bool BufferedDevice::Acquire()
{
    if (m_refused)
    {
        return false;
    }
    // Acquiring a device already held keeps the records still waiting.
    if (!m_acquired)
    {
        m_records.clear();
    }
    m_acquired = true;
    m_lost = false;
    return true;
}

void BufferedDevice::Unacquire()
{
    m_acquired = false;
    m_records.clear();
}

ReadResult BufferedDevice::Read(InputRecord* records, uint32_t capacity, uint32_t& count)
{
    count = 0;
    if (m_lost)
    {
        // Reported once: later reads give NotAcquired until Acquire succeeds.
        m_lost = false;
        return ReadResult::InputLost;
    }
    if (!m_acquired)
    {
        return ReadResult::NotAcquired;
    }
    while (count < capacity && !m_records.empty())
    {
        records[count++] = m_records.front();
        m_records.pop_front();
    }
    return ReadResult::Ok;
}

void BufferedDevice::Record(uint32_t offset, uint32_t data, uint32_t timeStamp, uint32_t label)
{
    if (m_acquired && m_records.size() < BUFFER_SIZE)
    {
        // A dropped record takes no sequence number.
        m_records.push_back(InputRecord{offset, data, timeStamp, g_sequence++, label});
    }
}

void BufferedDevice::LoseInput()
{
    if (m_acquired)
    {
        Unacquire();
        m_lost = true;
    }
}
} // namespace platform
