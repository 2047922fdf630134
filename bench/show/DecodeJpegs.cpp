// bench_decode_jpegs FOLDER RUNS: the reference of the start-up figure, libjpeg-turbo alone decoding
// every .jpg file of FOLDER to RGB in memory (files read beforehand, not timed). Prints the median
// seconds of RUNS whole passes as "decode_seconds S", the count as "pictures N".
#include "jpeg/JpegDecode.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace
{
using Bytes = std::vector<uint8_t>;

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fputs("usage: bench_decode_jpegs FOLDER RUNS\n", stderr);
        return 2;
    }
    std::vector<Bytes> files;
    for (const auto& entry : std::filesystem::directory_iterator(argv[1]))
    {
        if (entry.path().extension() != ".jpg")
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        files.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const int runs = std::max(1, std::atoi(argv[2]));
    std::vector<double> seconds;
    size_t total = 0;
    for (int run = 0; run < runs; ++run)
    {
        const auto start = std::chrono::steady_clock::now();
        for (const Bytes& file : files)
        {
            int width = 0, height = 0;
            total += DecodeJpegToRgb(file.data(), file.size(), width, height).size();
        }
        seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(seconds.begin(), seconds.end());
    std::printf("pictures %zu\ndecode_seconds %.4f\ndecoded_bytes %zu\n", files.size(),
                seconds[seconds.size() / 2], total / size_t(runs));
    return 0;
}
