/*
 * Decides whether a show folder may be replaced, by comparing it with a list stored inside it.
 * MarkMadeFolder walks the finished folder and writes down size, time of change and relative path
 * of its files; MayReplaceMadeFolder reads that list back and walks the folder again, stopping at
 * the first entry that does not match. The mark has to be written after the last file, since a
 * file written later would count as added or changed.
 */
#include "MadeFolder.h"

#include "outputs/OutputGuard.h"

#include <fstream>
#include <map>
#include <sstream>
#include <system_error>

namespace showmaker
{
namespace
{
namespace fs = std::filesystem;

constexpr const char* MARK_HEADER = "made by showtool new: size, time of change, file";

// Contents are not compared: an edit that keeps the size is noticed by its time of change.
struct FileState
{
    uintmax_t size = 0;
    long long changed = 0;
    bool operator==(const FileState&) const = default;
};
using FileStates = std::map<std::string, FileState>;

bool StateOf(const fs::path& file, FileState& state)
{
    std::error_code error;
    state.size = fs::file_size(file, error);
    if (error)
        return false;
    state.changed = static_cast<long long>(fs::last_write_time(file, error).time_since_epoch().count());
    return !error;
}

// Calls `visit` with each entry below the folder (links not followed) and its path inside the folder;
// false, with the reason, when the folder cannot be read through.
template <typename Visit> bool EachEntry(const fs::path& folder, std::string& error, Visit visit)
{
    std::error_code code;
    fs::recursive_directory_iterator it(folder, fs::directory_options::none, code), end;
    // Stops early when `visit` returns false; the reason in `error` is then the visitor's to give.
    for (; !code && it != end; it.increment(code))
        if (!visit(*it, it->path().lexically_relative(folder).generic_string()))
            return false;
    if (code)
        error = "can't read through " + folder.string() + ": " + code.message();
    return !code;
}

bool ReadMark(const fs::path& folder, FileStates& states)
{
    std::ifstream in(folder / MADE_MARK, std::ios::binary);
    std::string line;
    if (!std::getline(in, line) || line != MARK_HEADER)
        return false;
    while (std::getline(in, line))
    {
        std::istringstream fields(line);
        FileState state;
        std::string name;
        // A line of "512 99", a tab and "notes/a b.txt" gives size 512, time 99 and the name
        // notes/a b.txt: the name is the rest of the line after the tab, so it may hold blanks.
        // One malformed line rejects the whole mark.
        if (!(fields >> state.size >> state.changed) || fields.get() != '\t' || !std::getline(fields, name))
            return false;
        states[name] = state;
    }
    return true;
}

// The first entry of the folder that new did not make as it is now, with why.
bool OnlyMadeFiles(const fs::path& target, const FileStates& made, std::string& error)
{
    return EachEntry(
        target, error,
        [&](const fs::directory_entry& entry, const std::string& name)
        {
            std::error_code code;
            if (name == MADE_MARK || entry.is_directory(code))
                return true;
            // A file of the mark that is now gone raises no objection, since the search runs from
            // the folder to the mark and not back.
            const auto recorded = made.find(name);
            FileState state;
            if (recorded == made.end() || entry.is_symlink(code) || !entry.is_regular_file(code))
                error = target.string() + " holds " + name + ", which showtool new did not make";
            else if (!StateOf(entry.path(), state) || !(state == recorded->second))
                error = (target / name).string() + " was changed after showtool new made it";
            else
                return true;
            error +=
                ": --force replaces only what showtool new made; move it out of the folder, or give another";
            return false;
        });
}
} // namespace

bool MarkMadeFolder(const fs::path& folder, std::string& error)
{
    std::ostringstream text;
    text << MARK_HEADER << "\n";
    const bool listed =
        EachEntry(folder, error,
                  [&](const fs::directory_entry& entry, const std::string& name)
                  {
                      std::error_code code;
                      FileState state;
                      // A file whose state cannot be read is left out of the mark, and so would
                      // later be refused as not made by new.
                      if (entry.is_regular_file(code) && name != MADE_MARK && StateOf(entry.path(), state))
                          text << state.size << " " << state.changed << "\t" << name << "\n";
                      return true;
                  });
    if (!listed)
        return false;
    std::ofstream out(folder / MADE_MARK, std::ios::binary);
    out << text.str();
    // Closed before the test, so that a failed final flush is noticed too.
    out.close();
    if (!out)
        error = "can't write " + (folder / MADE_MARK).string();
    return static_cast<bool>(out);
}

bool MayReplaceMadeFolder(const fs::path& target, const std::vector<std::string>& inputs, std::string& error)
{
    outputs::OutputGuard guard;
    for (const std::string& input : inputs)
        guard.AddInput(input, "an input of the new show");
    // Asked first, so that its refusal also holds for a missing or empty target.
    if (!guard.AllowsFolder(target, error))
        return false;
    std::error_code code;
    if (!fs::exists(target, code) || (fs::is_directory(target, code) && fs::is_empty(target, code)))
        return true;
    FileStates made;
    // A target that is a plain file is refused here as well, as no mark can be opened below it.
    if (!ReadMark(target, made))
    {
        error = target.string() + " was not made by showtool new (it has no " + MADE_MARK +
                " mark): --force replaces only a show that showtool new made; give another folder";
        return false;
    }
    return OnlyMadeFiles(target, made, error);
}
} // namespace showmaker
