// A time on showtool's command line: seconds ("2.5"), or a scene's own ticks when the unit says so
// ("12000t"; a GL3D scene counts 4800 ticks a second). Relies on CLI11 for the option's check.
#pragma once
#include <CLI/CLI.hpp>
#include <optional>
#include <string>

namespace tool
{
// None for anything else than a number of seconds or ticks that is not negative.
std::optional<double> ParseTimeAsTicks(const std::string& text);
// The check of an option that takes such a time.
CLI::Validator TimeOrTicks();
} // namespace tool
