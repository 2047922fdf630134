// fuzz_replay_<target> INPUT...: runs a fuzz target outside libFuzzer, once for each file named and for
// each file inside each folder named (in name order), the file's bytes read whole. The normal build
// replays the seed corpora this way as tests, so that the targets keep compiling with the code they
// reach and the seeds stay clean under the sanitizer builds. Exits non-zero when an input cannot be
// read or when nothing was given to replay.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace fs = std::filesystem;

namespace
{
std::vector<fs::path> InputsOf(const fs::path& argument)
{
    if (!fs::is_directory(argument))
        return {argument};
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(argument))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

bool Replay(const fs::path& input)
{
    std::ifstream file(input, std::ios::binary);
    if (!file)
    {
        std::fprintf(stderr, "fuzz replay: cannot read %s\n", input.c_str());
        return false;
    }
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    size_t replayed = 0;
    for (int i = 1; i < argc; ++i)
        for (const fs::path& input : InputsOf(argv[i]))
        {
            if (!Replay(input))
                return 1;
            ++replayed;
        }
    if (replayed == 0)
    {
        std::fprintf(stderr, "fuzz replay: no inputs\n");
        return 1;
    }
    std::printf("fuzz replay: %zu inputs\n", replayed);
    return 0;
}
