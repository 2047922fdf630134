/*
 * Turns a module held in memory into a limited number of stereo frames. Open loads it, and the
 * constructor and Seek both set m_remaining, the frames left until the module's computed end.
 * Render takes its limit from that count and lowers it by what was produced, so a seek back after
 * the end makes the module playable again.
 */
#include "platform/audio/ModuleDecoder.h"
#include <algorithm>
#include <cmath>
#include <libopenmpt/libopenmpt.h>

namespace platform
{
namespace
{
// Far enough below unity that float output is exact silence.
constexpr int32_t SILENT_MILLIBEL = -100000;

// Converts a level to hundredths of a decibel: 50 gives 0, 100 gives 602 (double the amplitude)
// and 25 gives -602 (half of it).
int32_t AmplifyToMillibel(int level)
{
    level = std::clamp(level, 0, 100);
    // log10(0) is minus infinity, which lround cannot turn into an integer, so zero leaves before
    // the formula.
    if (level == 0)
        return SILENT_MILLIBEL;
    return static_cast<int32_t>(std::lround(2000.0 * std::log10(level / 50.0)));
}
} // namespace

std::unique_ptr<ModuleDecoder> ModuleDecoder::Open(const void* data, size_t size, int rate)
{
    if (data == nullptr || size == 0)
        return nullptr;
    openmpt_module* module =
        openmpt_module_create_from_memory2(data, size, openmpt_log_func_silent, nullptr,
                                           openmpt_error_func_ignore, nullptr, nullptr, nullptr, nullptr);
    if (module == nullptr)
        return nullptr;
    // The playlist moves on by itself; a module that loops forever would never hand over.
    openmpt_module_set_repeat_count(module, 0);
    return std::unique_ptr<ModuleDecoder>(new ModuleDecoder(module, rate));
}

size_t ModuleDecoder::ProbeBytes()
{
    return openmpt_probe_file_header_get_recommended_size();
}

bool ModuleDecoder::MayBeModule(const void* header, size_t size, uint64_t fileSize)
{
    // Only a definite failure rules the file out; a probe that wants more data or meets an error
    // still counts as a possible module.
    return openmpt_probe_file_header(OPENMPT_PROBE_FILE_HEADER_FLAGS_DEFAULT, header, size, fileSize,
                                     openmpt_log_func_silent, nullptr, openmpt_error_func_ignore, nullptr,
                                     nullptr, nullptr) != OPENMPT_PROBE_FILE_HEADER_RESULT_FAILURE;
}

ModuleDecoder::ModuleDecoder(openmpt_module* module, int rate) : m_module(module), m_rate(rate)
{
    SetRemainingFrom(0.0);
}

void ModuleDecoder::SetRemainingFrom(double seconds)
{
    // A negative difference would become a huge count once unsigned, hence the floor at zero. With
    // 2.5 seconds left at 48000 Hz the count is 120000.
    double left = std::max(0.0, DurationSeconds() - seconds);
    m_remaining = static_cast<uint64_t>(std::llround(left * m_rate));
}

ModuleDecoder::~ModuleDecoder()
{
    openmpt_module_destroy(m_module);
}

size_t ModuleDecoder::Render(float* interleaved, size_t frames)
{
    frames = static_cast<size_t>(std::min<uint64_t>(frames, m_remaining));
    size_t got =
        frames > 0 ? openmpt_module_read_interleaved_float_stereo(m_module, m_rate, frames, interleaved) : 0;
    m_remaining -= got;
    return got;
}

ModulePosition ModuleDecoder::Position() const
{
    return {openmpt_module_get_current_order(m_module), openmpt_module_get_current_row(m_module)};
}

void ModuleDecoder::Seek(int order, int row)
{
    // libopenmpt returns the time in seconds of the position it moved to, so the count follows
    // where playback really is.
    SetRemainingFrom(openmpt_module_set_position_order_row(m_module, order, row));
}

void ModuleDecoder::SetAmplify(int level)
{
    openmpt_module_set_render_param(m_module, OPENMPT_MODULE_RENDER_MASTERGAIN_MILLIBEL,
                                    AmplifyToMillibel(level));
}

double ModuleDecoder::DurationSeconds() const
{
    return openmpt_module_get_duration_seconds(m_module);
}
} // namespace platform
