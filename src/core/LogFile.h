// The program's own log file, which CFileSink (core/Log) writes the log's lines to: where it is kept
// unless the user names another (the XDG state folder), and how each run begins it: its folder made,
// a file grown past LOG_FILE_LIMIT moved aside to NAME.1 (replacing the one there) so that it never
// grows without bound, and a line with the date and time of the start. Relies on the C++ library only.
#pragma once
#include <cstdint>
#include <ctime>
#include <string>

constexpr std::uintmax_t LOG_FILE_LIMIT = 1024 * 1024;

// $XDG_STATE_HOME/musicshow/musicshow.log, else $HOME/.local/state/musicshow/musicshow.log; empty when
// neither names an absolute folder.
std::string DefaultLogFilePath();

// Makes the file's folder, moves a file larger than LOG_FILE_LIMIT aside, and appends the line
// "==== YYYY-MM-DD HH:MM:SS +ZZZZ: PROGRAM starts" (local time). Returns an empty string when the file
// can be written, else the reason it cannot.
std::string BeginLogFile(const std::string& path, const std::string& program, std::time_t now);
