// showtool pack: packs a show folder into the ZIP archive that the player mounts. Entry names are
// the paths below the folder with forward slashes; the player finds them by backslash path in any
// letter case. The archive is written beside its final name and renamed into place only when it is
// complete, so a failed pack never leaves a broken archive under that name. An interrupted pack (Ctrl-C,
// SIGTERM) stops writing and removes what it wrote; a file-size limit is a failed write like any other;
// the temporaries of an earlier pack that was killed outright are removed by the next one. Files that
// are compressed already (JPEG, PNG, OGG, MP3 and the like) are stored as they are: deflating them
// again takes most of a pack's time and saves next to nothing. What cannot go in (a link to nothing, a
// folder that leads back into the walk, a FIFO or device) is skipped with a warning naming it, and a
// file larger than the player reads is packed with one.
#include "Commands.h"
#include "core/FolderWalk.h"
#include "outputs/OutputGuard.h"
#include "platform/vfs/FileSystem.h"
#include "render/Interruption.h"
#include "render/TemporaryFiles.h"
#include "ToolCommandLine.h"

#include <zip.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace
{
namespace fs = std::filesystem;
constexpr zip_int64_t WHOLE_FILE = -1;    // a source length of -1 reads the file to its end
constexpr zip_uint32_t DEFLATE_LEVEL = 6; // zlib's own default: near the best size at a fraction of the time
constexpr std::array COMPRESSED_EXTENSIONS = {".jpg",  ".jpeg", ".png", ".ogg", ".oga",  ".opus", ".mp3",
                                              ".flac", ".m4a",  ".aac", ".mp4", ".webp", ".avif", ".heic",
                                              ".heif", ".mo3",  ".zip", ".gz",  ".xz",   ".bz2",  ".vfs"};

struct PackOptions
{
    std::string folder;
    std::string archive;
    bool force = false;
};

void Warn(const std::string& message)
{
    std::fprintf(stderr, "showtool pack: warning: %s\n", message.c_str());
}

// Every file below the folder, in name order so that archives are reproducible; what is skipped, and
// files the player will not read, are warned about.
std::vector<fs::path> FilesBelow(const fs::path& folder)
{
    const FolderWalk walk = WalkFolder(folder.string());
    for (const FolderWalk::Skipped& skipped : walk.skipped)
        Warn(skipped.path + " is left out: " + skipped.reason);
    std::vector<fs::path> files(walk.files.begin(), walk.files.end());
    for (const fs::path& file : files)
    {
        std::error_code error;
        const uintmax_t bytes = fs::file_size(file, error);
        if (!error && bytes > platform::MAX_FILE_BYTES)
            Warn(file.string() + " is " + std::to_string(bytes >> 20) + " MiB, more than the " +
                 std::to_string(platform::MAX_FILE_BYTES >> 20) + " MiB the player reads of one file: the " +
                 "show cannot load it");
    }
    return files;
}

bool IsCompressedAlready(const fs::path& file)
{
    std::string extension = file.extension().string();
    for (char& c : extension)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return std::find(COMPRESSED_EXTENSIONS.begin(), COMPRESSED_EXTENSIONS.end(), extension) !=
           COMPRESSED_EXTENSIONS.end();
}

bool AddFile(zip_t* archive, const fs::path& file, const std::string& name, bool report)
{
    zip_source_t* source = zip_source_file(archive, file.c_str(), 0, WHOLE_FILE);
    if (source == nullptr)
        return false;
    const zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0)
    {
        zip_source_free(source);
        return false;
    }
    const bool store = IsCompressedAlready(file);
    if (report)
        tool::NoteRead(file.string() + (store ? " (stored)" : " (deflated)"));
    return store ? zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0) == 0
                 : zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, DEFLATE_LEVEL) == 0;
}

std::string ZipErrorText(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

// Asked by libzip while it writes the archive: non-zero stops the writing, and libzip removes its file.
int StopWhenInterrupted(zip_t*, void*)
{
    return render::Interrupted() ? 1 : 0;
}

int Fail(zip_t* archive, const fs::path& partial, const std::string& message)
{
    std::fprintf(stderr, "showtool pack: %s\n", message.c_str());
    if (archive != nullptr)
        zip_discard(archive);
    std::error_code error;
    fs::remove(partial, error);
    if (render::Interrupted())
        render::EndAsInterrupted();
    return 1;
}

} // namespace

int PackFolder(const std::string& folderName, const std::string& archiveName, bool report, bool force)
{
    const fs::path folder = folderName;
    std::error_code error;
    if (!fs::is_directory(folder, error))
    {
        std::fprintf(stderr, "showtool pack: %s is not a folder\n", folderName.c_str());
        return 1;
    }
    const fs::path target = archiveName;
    outputs::OutputGuard guard;
    guard.AddInput(folder, "the folder being packed");
    guard.SetForce(force);
    std::string refusal;
    if (!guard.Allows(target, refusal))
    {
        std::fprintf(stderr, "showtool pack: %s\n", refusal.c_str());
        return 1;
    }
    render::RemoveStaleTemporaries(target.string(), render::TemporaryMarker::Partial, "showtool pack");
    const fs::path partial =
        render::TemporaryPrefix(target.string(), render::TemporaryMarker::Partial) + std::to_string(getpid());
    fs::remove(partial, error);
    render::CatchInterruptions();

    int zipError = 0;
    zip_t* archive = zip_open(partial.c_str(), ZIP_CREATE | ZIP_EXCL, &zipError);
    if (archive == nullptr)
        return Fail(nullptr, partial, "cannot write " + target.string() + ": " + ZipErrorText(zipError));
    zip_register_cancel_callback_with_state(archive, StopWhenInterrupted, nullptr, nullptr);
    const std::vector<fs::path> files = FilesBelow(folder);
    for (const fs::path& file : files)
    {
        const std::string name = file.lexically_relative(folder).generic_string();
        if (!AddFile(archive, file, name, report))
            return Fail(archive, partial, "cannot add " + name + ": " + zip_strerror(archive));
    }
    if (render::Interrupted() || zip_close(archive) != 0)
    {
        const std::string why = render::Interrupted()
                                    ? "interrupted; " + target.string() + " is not written"
                                    : "cannot write " + partial.string() + ": " + zip_strerror(archive);
        return Fail(archive, partial, why);
    }
    fs::rename(partial, target, error);
    if (error)
        return Fail(nullptr, partial, "cannot write " + target.string() + ": " + error.message());
    if (report && !tool::Quiet())
        std::printf("packed %zu files into %s\n", files.size(), target.c_str());
    return 0;
}

void AddPackCommand(CLI::App& app, int& exitCode)
{
    auto options = std::make_shared<PackOptions>();
    CLI::App* command = app.add_subcommand("pack", "Pack a show folder into the archive the player mounts");
    command->add_option("FOLDER", options->folder, "the folder whose files go into the archive")
        ->required()
        ->type_name("");
    command->add_option("ARCHIVE", options->archive, "the archive to write, for example Brisalta.vfs")
        ->required()
        ->type_name("");
    command->add_flag("--force", options->force, "replace ARCHIVE when it exists");
    command->callback([options, &exitCode]
                      { exitCode = PackFolder(options->folder, options->archive, true, options->force); });
}
