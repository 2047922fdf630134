#include "render/FrameTiming.h"
#include <cmath>
#include <cstdlib>

namespace render
{
namespace
{
constexpr uint64_t HIGHEST_RATE = 1000;

// n * a / b without overflow for any frame count a render can reach.
uint64_t MultiplyDivide(uint64_t n, uint64_t a, uint64_t b)
{
    return static_cast<uint64_t>(static_cast<unsigned __int128>(n) * a / b);
}

std::optional<uint64_t> ParseWhole(const std::string& text)
{
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return std::stoull(text);
}

// A decimal like 29.97 as 2997 / 100.
std::optional<FrameRate> ParseDecimal(const std::string& text)
{
    const size_t dot = text.find('.');
    if (dot == std::string::npos)
    {
        auto whole = ParseWhole(text);
        return whole ? std::optional<FrameRate>(FrameRate{*whole, 1}) : std::nullopt;
    }
    const std::string digits = text.substr(0, dot) + text.substr(dot + 1);
    const size_t decimals = text.size() - dot - 1;
    auto value = ParseWhole(digits);
    if (!value || decimals == 0 || decimals > 6)
        return std::nullopt;
    uint64_t denominator = 1;
    for (size_t i = 0; i < decimals; ++i)
        denominator *= 10;
    return FrameRate{*value, denominator};
}
} // namespace

uint64_t FrameRate::FrameAt(double seconds) const
{
    if (!(seconds > 0))
        return 0;
    // A time written as a whole number of frames (say 4.0 s at 25 fps) lands on that frame, not the
    // one before, whatever the binary fraction of the decimal.
    return static_cast<uint64_t>(std::floor(seconds * PerSecond() + 1e-7));
}

uint64_t FrameRate::FirstSample(uint64_t frame, uint32_t sampleRate) const
{
    return MultiplyDivide(frame, uint64_t(sampleRate) * denominator, numerator);
}

std::optional<FrameRate> ParseFrameRate(const std::string& text)
{
    std::optional<FrameRate> rate;
    const size_t slash = text.find('/');
    if (slash == std::string::npos)
        rate = ParseDecimal(text);
    else
    {
        auto numerator = ParseWhole(text.substr(0, slash));
        auto denominator = ParseWhole(text.substr(slash + 1));
        if (numerator && denominator)
            rate = FrameRate{*numerator, *denominator};
    }
    if (!rate || rate->numerator == 0 || rate->denominator == 0 ||
        rate->numerator > HIGHEST_RATE * rate->denominator)
        return std::nullopt;
    return rate;
}

void VirtualClock::SetFrame(uint64_t frame)
{
    m_frame = frame;
    m_counter = static_cast<int64_t>(
        MultiplyDivide(frame, uint64_t(FREQUENCY) * m_rate.denominator, m_rate.numerator));
}
} // namespace render
