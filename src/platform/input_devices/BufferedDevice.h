// A buffered input device: while acquired it keeps up to 128 records of what happened (oldest first;
// what comes when the buffer is full is dropped) until they are read. The keyboard and the mouse fill
// theirs from SDL's events (InputDevices.h); tests fill it directly and can make acquisition fail.
#pragma once
#include <cstdint>
#include <deque>

namespace platform
{
struct InputRecord
{
    uint32_t offset;    // key code, or the mouse offset of an axis or button
    uint32_t data;      // 0x80 set: key or button down; axes: a signed relative count
    uint32_t timeStamp; // milliseconds
    uint32_t sequence;  // counts up over both devices
    uint32_t label;     // a key's label on the user's layout (KeyCodes.h), 0 for none
};

enum class ReadResult
{
    Ok,
    NotAcquired,
    InputLost, // the device was taken away since the last read; it must be acquired again
};

class BufferedDevice
{
public:
    static constexpr uint32_t BUFFER_SIZE = 128;

    virtual ~BufferedDevice() = default;

    // False while acquisition is refused; acquiring starts with an empty buffer.
    bool Acquire();
    void Unacquire();
    bool IsAcquired() const { return m_acquired; }

    // Moves up to capacity records into records, oldest first; count receives how many.
    ReadResult Read(InputRecord* records, uint32_t capacity, uint32_t& count);

    // Keeps a record while acquired.
    void Record(uint32_t offset, uint32_t data, uint32_t timeStamp, uint32_t label = 0);
    // The window lost the input: the device is unacquired and its next read says so.
    void LoseInput();

    // Test back end: while set, every acquisition fails.
    void RefuseAcquisition(bool refuse) { m_refused = refuse; }

private:
    std::deque<InputRecord> m_records;
    bool m_acquired = false;
    bool m_lost = false;
    bool m_refused = false;
};
} // namespace platform
