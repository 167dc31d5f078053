// Decodes every listed file once with libpng on N threads and prints the wall time: the floor the match
// benchmark measures quillon-match against. Each thread takes the next file, reads it and decodes it into
// rows it keeps from file to file. Usage: bench_libpng_decode_all JOBS @LIST | FILE...
#include "LibpngDecode.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

namespace {

bool readFile(const std::string& path, std::vector<uint8_t>& out)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr)
        return false;
    out.clear();
    uint8_t chunk[1 << 16];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0)
        out.insert(out.end(), chunk, chunk + got);
    const bool ok = std::ferror(f) == 0;
    std::fclose(f);
    return ok;
}

std::vector<std::string> listedFiles(int argc, char** argv)
{
    std::vector<std::string> files;
    for (int k = 2; k < argc; ++k) {
        const std::string arg = argv[k];
        if (arg.size() > 1 && arg[0] == '@') {
            std::ifstream in(arg.substr(1));
            std::string line;
            while (std::getline(in, line))
                if (!line.empty())
                    files.push_back(line);
        } else {
            files.push_back(arg);
        }
    }
    return files;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::cerr << "usage: bench_libpng_decode_all JOBS @LIST | FILE...\n";
        return 2;
    }
    int jobs = std::atoi(argv[1]);
    if (jobs < 1)
        jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    const std::vector<std::string> files = listedFiles(argc, argv);
    const auto start = std::chrono::steady_clock::now();
    std::atomic<std::size_t> next{0};
    std::atomic<long long> pixels{0};
    std::atomic<int> failed{0};
    const auto work = [&] {
        std::vector<uint8_t> bytes, rows;
        std::vector<png_bytep> pointers;
        for (std::size_t k = next++; k < files.size(); k = next++) {
            const std::size_t n
                = readFile(files[k], bytes) ? decodeWithLibpng(bytes, rows, pointers, LibpngRows::Reused) : 0;
            if (n == 0)
                ++failed;
            pixels += static_cast<long long>(n);
        }
    };
    std::vector<std::thread> threads;
    for (int t = 1; t < jobs; ++t)
        threads.emplace_back(work);
    work();
    for (std::thread& t : threads)
        t.join();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::cout << "files " << files.size() << " failed " << failed.load() << " megapixels " << pixels.load() / 1e6
              << " seconds " << seconds << '\n';
    return failed.load() == 0 ? 0 : 1;
}
