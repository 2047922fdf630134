/*
 * Turns a typed time into ticks; the option check runs the same parser, so both accept the same
 * texts.
 */
#include "TimeValue.h"
#include "converter/Convert.h"

#include <cmath>
#include <cstdlib>

namespace tool
{
std::optional<double> ParseTimeAsTicks(const std::string& text)
{
    const bool ticks = !text.empty() && text.back() == 't';
    const std::string number = ticks ? text.substr(0, text.size() - 1) : text;
    // Keeps out the signs, exponents, spaces and "inf" that strtod would take; "t" alone leaves
    // nothing and is refused.
    if (number.empty() || number.find_first_not_of("0123456789.") != std::string::npos)
        return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(number.c_str(), &end);
    // At "1.2.3" strtod stops before the second dot; too many digits overflow to infinity.
    if (end != number.c_str() + number.size() || !std::isfinite(value))
        return std::nullopt;
    // "2.5" gives 2.5 * 4800 = 12000, the same as "12000t".
    return ticks ? value : value * converter::GL3D_TICKS_PER_SECOND;
}

CLI::Validator TimeOrTicks()
{
    return CLI::Validator(
        [](std::string& text) -> std::string
        {
            return ParseTimeAsTicks(text)
                       ? ""
                       : "'" + text + "' is not a time: give seconds (2.5) or ticks (12000t)";
        },
        "");
}
} // namespace tool
