// Decodes every file named on the command line once, onto its comparison surface, on N threads, and prints
// the wall time: the yardstick for quillon-match. Usage: quillon-decode-all JOBS @LIST | FILE...
#include "tools/quillon-match/CliPathArguments.h"

#include "matching/DecodePool.h"
#include "matching/FastDigest.h"
#include "matching/TextureStore.h"
#include "png/cPNG.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::cerr << "usage: quillon-decode-all JOBS @LIST | FILE...\n";
        return 2;
    }
    const int jobs = std::atoi(argv[1]);
    std::vector<std::string> files;
    ListReading reading;
    const std::string problem = expandPathArguments(
        std::vector<std::string>(argv + 2, argv + argc), std::filesystem::current_path().string(), files, reading);
    if (!problem.empty()) {
        std::cerr << problem << '\n';
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    DecodePool pool(jobs);
    std::vector<std::unique_ptr<cPNG>> decoders;
    for (int w = 0; w < pool.jobs(); ++w)
        decoders.push_back(std::make_unique<cPNG>());
    std::vector<Surface> surfaces(static_cast<std::size_t>(pool.jobs()));
    std::atomic<long long> pixels{0};
    std::atomic<int> failed{0};
    // QUILLON_DECODE_DIGESTS=1 also makes each file's digest, to see what that costs.
    const bool withDigests = std::getenv("QUILLON_DECODE_DIGESTS") != nullptr;
    std::atomic<long long> digestBytes{0};
    const std::function<void(std::size_t, int)> task = [&](std::size_t k, int worker) {
        // A surface per worker, reused from file to file, as the fast run does.
        Surface& surface = surfaces[static_cast<std::size_t>(worker)];
        FastDigest digest;
        if (decodeComparisonSurface(
                *decoders[static_cast<std::size_t>(worker)], files[k], surface, withDigests ? &digest : nullptr)) {
            pixels += static_cast<long long>(surface.width()) * surface.height();
            digestBytes += static_cast<long long>(digest.memoryBytes());
        } else
            ++failed;
    };
    (void)pool.forEach(files.size(), task, {}, std::chrono::milliseconds(100));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::cout << "files " << files.size() << " failed " << failed.load() << " megapixels " << pixels.load() / 1e6
              << " seconds " << seconds << '\n';
    return 0;
}
