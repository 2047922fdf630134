// The mark "showtool new" leaves in every show folder it makes: a list of the files it made, each with
// its size and time of change. "new --force" replaces a folder only when the mark shows that new made
// it and the folder holds nothing else: no file added or changed since, and none of the new show's own
// inputs (music, pictures, stage model). Anything else is refused, naming the file, so that --force
// never deletes what an author put there.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace showmaker
{
// The mark's file name inside the show folder.
constexpr const char* MADE_MARK = ".showtool-new";

// Records every file below `folder` (as it is now) in its mark.
bool MarkMadeFolder(const std::filesystem::path& folder, std::string& error);

// Whether "new --force" may replace `target` by a show made from `inputs` (true for a missing or empty
// folder that is none of them). False, with the file and the reason in `error`.
bool MayReplaceMadeFolder(const std::filesystem::path& target, const std::vector<std::string>& inputs,
                          std::string& error);
} // namespace showmaker
