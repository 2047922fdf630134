// showtool pack: packs a show folder into the ZIP archive that the player mounts. Entry names are
// the paths below the folder with forward slashes; the player finds them by backslash path in any
// letter case. The archive is written beside its final name and renamed into place only when it is
// complete, so a failed pack never leaves a broken archive under that name.
#include "Commands.h"

#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace
{
namespace fs = std::filesystem;
constexpr zip_int64_t kWholeFile = -1; // a source length of -1 reads the file to its end

struct PackOptions
{
    std::string folder;
    std::string archive;
};

// Every regular file below the folder, in name order so that archives are reproducible.
std::vector<fs::path> FilesBelow(const fs::path& folder, const fs::path& skip)
{
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
    {
        std::error_code error;
        if (entry.is_regular_file() && !fs::equivalent(entry.path(), skip, error))
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

bool AddFile(zip_t* archive, const fs::path& file, const std::string& name)
{
    zip_source_t* source = zip_source_file(archive, file.c_str(), 0, kWholeFile);
    if (source == nullptr)
        return false;
    if (zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8) < 0)
    {
        zip_source_free(source);
        return false;
    }
    return true;
}

} // namespace

int PackFolder(const std::string& folderName, const std::string& archiveName, bool report)
{
    const fs::path folder = folderName;
    std::error_code error;
    if (!fs::is_directory(folder, error))
    {
        std::fprintf(stderr, "showtool pack: %s is not a folder\n", folderName.c_str());
        return 1;
    }
    const fs::path target = archiveName;
    const fs::path partial = target.string() + ".partial";
    fs::remove(partial, error);

    int zipError = 0;
    zip_t* archive = zip_open(partial.c_str(), ZIP_CREATE | ZIP_EXCL, &zipError);
    if (archive == nullptr)
    {
        std::fprintf(stderr, "showtool pack: cannot create %s\n", partial.c_str());
        return 1;
    }
    const std::vector<fs::path> files = FilesBelow(folder, target);
    for (const fs::path& file : files)
    {
        const std::string name = file.lexically_relative(folder).generic_string();
        if (!AddFile(archive, file, name))
        {
            std::fprintf(stderr, "showtool pack: cannot add %s: %s\n", name.c_str(), zip_strerror(archive));
            zip_discard(archive);
            fs::remove(partial, error);
            return 1;
        }
    }
    if (zip_close(archive) != 0)
    {
        std::fprintf(stderr, "showtool pack: cannot write %s: %s\n", partial.c_str(), zip_strerror(archive));
        zip_discard(archive);
        fs::remove(partial, error);
        return 1;
    }
    fs::rename(partial, target, error);
    if (error)
    {
        std::fprintf(stderr, "showtool pack: cannot write %s: %s\n", target.c_str(), error.message().c_str());
        fs::remove(partial, error);
        return 1;
    }
    if (report)
        std::printf("packed %zu files into %s\n", files.size(), target.c_str());
    return 0;
}

void AddPackCommand(CLI::App& app, int& exitCode)
{
    auto options = std::make_shared<PackOptions>();
    CLI::App* command = app.add_subcommand("pack", "Pack a show folder into the archive the player mounts");
    command->add_option("FOLDER", options->folder, "The folder whose files go into the archive")->required();
    command->add_option("ARCHIVE", options->archive, "The archive to write, for example Brisalta.vfs")
        ->required();
    command->callback([options, &exitCode] { exitCode = PackFolder(options->folder, options->archive); });
}
