// The texture store decodes each path once, keeps surfaces within its budget, and forgets exactly the paths
// it is told were touched.
#include "matching/TextureStore.h"
#include "matching/DecodeMemoryGate.h"
#include "png/cPNG.h"
#include "support/PngBuilder.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <thread>

#ifndef _WIN32
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace {

std::string writeRgbPng(TempFolder& dir, const std::string& name, int w, int h, const std::vector<uint8_t>& rgb)
{
    const auto png = makeRgb8Png(w, h, rgb);
    return dir.write(name, std::string(png.begin(), png.end()));
}

// "t<k>.png", appended, which GCC 12's Release build takes without a false -Wrestrict.
std::string pictureName(int k)
{
    std::string name = "t";
    name += std::to_string(k);
    name += ".png";
    return name;
}

std::string writePng(TempFolder& dir, const std::string& name, int w, int h, uint8_t value)
{
    return writeRgbPng(dir, name, w, h, std::vector<uint8_t>(static_cast<std::size_t>(w * h * 3), value));
}

TEST(TextureStore, DecodesRecordsAndForgetsByPath)
{
    TempFolder dir;
    TextureStore store;
    cPNG decoder;
    const std::string a = writePng(dir, "a.png", 8, 4, 10);
    const int id = store.intern(a);
    EXPECT_EQ(store.intern(a), id);
    EXPECT_EQ(store.find(a), id);
    EXPECT_EQ(store.find(a + "x"), -1);
    EXPECT_EQ(store.state(id), TextureStore::State::Unknown);

    const auto surface = store.decode(id, decoder, true);
    ASSERT_TRUE(surface);
    EXPECT_EQ(surface->width(), 8);
    EXPECT_EQ(surface->pixel(0, 0), 0x0A0A0Au);
    EXPECT_EQ(store.state(id), TextureStore::State::Ready);
    ASSERT_TRUE(store.digest(id));
    EXPECT_EQ(store.digest(id)->height, 4);
    EXPECT_EQ(store.pixels(id, decoder, true), surface); // kept: no second decode
    EXPECT_EQ(store.decodeCount(), 1u);

    // The file changes under the same name; only invalidate() makes the store look again.
    writePng(dir, "a.png", 8, 4, 200);
    EXPECT_EQ(store.invalidate(a), id);
    EXPECT_EQ(store.invalidate(a + "-never-seen"), -1);
    EXPECT_EQ(store.state(id), TextureStore::State::Unknown);
    EXPECT_FALSE(store.keptPixels(id));
    const auto fresh = store.pixels(id, decoder, true);
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->pixel(0, 0), 0xC8C8C8u);

    std::filesystem::remove(dir.filePath("a.png"));
    store.invalidate(a);
    EXPECT_FALSE(store.decode(id, decoder, true));
    EXPECT_EQ(store.state(id), TextureStore::State::Failed);
    EXPECT_FALSE(store.digest(id));
}

TEST(TextureStore, KeepsSurfacesWithinItsBudgetLeastRecentlyUsedFirst)
{
    TempFolder dir;
    cPNG decoder;
    std::vector<std::string> paths;
    for (int k = 0; k < 3; ++k)
        paths.push_back(writePng(dir, pictureName(k), 16, 16, static_cast<uint8_t>(k)));
    // The digests of the three, which the budget counts first.
    std::vector<std::size_t> digestOf;
    {
        TextureStore measuring;
        for (const std::string& path : paths) {
            const int id = measuring.intern(path);
            ASSERT_TRUE(measuring.decode(id, decoder, false));
            digestOf.push_back(measuring.digest(id)->memoryBytes());
        }
    }
    const std::size_t digestBytes = digestOf[0] + digestOf[1] + digestOf[2];
    // Each 16x16 surface is 1 KiB of pixels plus its object; room for two beside the digests.
    const std::size_t surfaceBytes = 1024 + sizeof(Surface);
    TextureStore store(digestBytes + 2 * surfaceBytes);
    std::vector<int> ids;
    for (const std::string& path : paths)
        ids.push_back(store.intern(path));
    (void)store.decode(ids[0], decoder, true);
    (void)store.decode(ids[1], decoder, true);
    EXPECT_TRUE(store.keptPixels(ids[0])); // now the most recently used
    (void)store.decode(ids[2], decoder, true);
    EXPECT_TRUE(store.keptPixels(ids[0]));
    EXPECT_FALSE(store.keptPixels(ids[1]));
    EXPECT_TRUE(store.keptPixels(ids[2]));
    EXPECT_LE(store.peakKeptBytes(), 2 * surfaceBytes);
    EXPECT_EQ(store.state(ids[1]), TextureStore::State::Ready); // the digest stays when the pixels go

    // A surface kept with room for it beside one digest makes room for the next digest.
    TextureStore narrow(digestOf[0] + surfaceBytes + digestOf[1] / 2);
    const int first = narrow.intern(paths[0]);
    ASSERT_TRUE(narrow.decode(first, decoder, true));
    EXPECT_EQ(narrow.keptBytes(), surfaceBytes);
    ASSERT_TRUE(narrow.decode(narrow.intern(paths[1]), decoder, false));
    EXPECT_EQ(narrow.keptBytes(), 0u);
    EXPECT_FALSE(narrow.keptPixels(first));
    // Digests that fill the budget leave no room for surfaces.
    TextureStore full(digestBytes);
    for (const std::string& path : paths) {
        const int id = full.intern(path);
        ASSERT_TRUE(full.decode(id, decoder, true));
        EXPECT_FALSE(full.keptPixels(id));
    }
    EXPECT_EQ(full.peakKeptBytes(), 0u);

    // A surface larger than the whole budget is never kept.
    TextureStore tiny(100);
    const int big = tiny.intern(writePng(dir, "big.png", 32, 32, 1));
    ASSERT_TRUE(tiny.decode(big, decoder, true));
    EXPECT_FALSE(tiny.keptPixels(big));
    EXPECT_EQ(tiny.keptBytes(), 0u);
}

// Released step by step, the store lets go of every digest, picture and path, and is as good as new after.
TEST(TextureStore, ReleasedInStepsEndsEmptyAndCanBeUsedAgain)
{
    TempFolder dir;
    cPNG decoder;
    TextureStore store;
    std::vector<std::shared_ptr<const FastDigest>> watched;
    for (int k = 0; k < 5; ++k) {
        const int id = store.intern(writePng(dir, pictureName(k), 8, 8, static_cast<uint8_t>(k)));
        ASSERT_TRUE(store.decode(id, decoder, true));
        watched.push_back(store.digest(id));
    }
    EXPECT_GT(store.keptBytes(), 0u);
    int steps = 0;
    while (!store.releaseStep(2))
        ASSERT_LT(++steps, 20);
    EXPECT_GE(steps, 3); // five digests two at a time, then the names
    for (const auto& digest : watched)
        EXPECT_EQ(digest.use_count(), 1) << "the store still holds a digest";
    EXPECT_EQ(store.size(), 0);
    EXPECT_EQ(store.keptBytes(), 0u);
    EXPECT_EQ(store.find(dir.filePath("t0.png")), -1);

    const int again = store.intern(writePng(dir, "u.png", 4, 4, 9));
    EXPECT_EQ(again, 0);
    ASSERT_TRUE(store.decode(again, decoder, true));
    EXPECT_EQ(store.digest(again)->width, 4);
    for (int more = 0; !store.releaseStep(100);)
        ASSERT_LT(++more, 5);
    EXPECT_EQ(store.size(), 0);
}

// A picture too large to keep as it is, of few colours, is decoded once however often it is wanted.
TEST(TextureStore, KeepsALargePictureAsRunsFromItsFirstDecode)
{
    TempFolder dir;
    TextureStore store;
    cPNG decoder;
    const int side = 2048; // a surface of exactly kCompactFromBytes
    std::vector<uint8_t> rgb(static_cast<std::size_t>(side * side * 3), 255);
    for (int x = 0; x < side; ++x)
        rgb[static_cast<std::size_t>(x * 3)] = static_cast<uint8_t>(x);
    const std::string path = writeRgbPng(dir, "large.png", side, side, rgb);
    const int id = store.intern(path);
    Surface first;
    ASSERT_TRUE(store.decodeInto(id, decoder, first));
    ASSERT_EQ(first.byteCount(), TextureStore::kCompactFromBytes);
    EXPECT_GT(store.keptBytes(), 0u);
    EXPECT_LT(store.keptBytes(), first.byteCount() / 8);

    Surface scratch;
    std::shared_ptr<const Surface> holder;
    const Surface* again = store.comparisonPixels(id, decoder, scratch, holder);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(std::equal(first.pixels().begin(), first.pixels().end(), again->pixels().begin()));
    Surface lost;
    ASSERT_TRUE(store.decodeAgainInto(id, decoder, lost));
    const auto kept = store.pixels(id, decoder, false);
    ASSERT_TRUE(kept);
    for (const Surface* s : {static_cast<const Surface*>(&lost), kept.get()}) {
        ASSERT_EQ(s->width(), side);
        EXPECT_TRUE(std::equal(first.pixels().begin(), first.pixels().end(), s->pixels().begin()));
    }
    EXPECT_EQ(store.decodeCount(), 1u);

    // Once the file changes, the runs go with the rest of what was known.
    store.invalidate(path);
    EXPECT_EQ(store.keptBytes(), 0u);
}

TEST(DecodeMemoryGate, AsksForWhatThePictureNeeds)
{
    // IHDR: width, height, depth, colour type, then compression, filter, interlace.
    const auto ihdr = [](uint32_t w, uint32_t h, uint8_t depth, uint8_t colourType) {
        return std::vector<uint8_t>{static_cast<uint8_t>(w >> 24), static_cast<uint8_t>(w >> 16),
            static_cast<uint8_t>(w >> 8), static_cast<uint8_t>(w), static_cast<uint8_t>(h >> 24),
            static_cast<uint8_t>(h >> 16), static_cast<uint8_t>(h >> 8), static_cast<uint8_t>(h), depth, colourType, 0,
            0, 0};
    };
    // Inflated rows (a filter byte and the packed pixels each) plus eight bytes a pixel for picture and surface.
    EXPECT_EQ(DecodeMemoryGate::bytesFor(ihdr(4, 4, 8, 2)), 4u * (1 + 12) + 8 * 16);
    EXPECT_EQ(DecodeMemoryGate::bytesFor(ihdr(3, 2, 16, 6)), 2u * (1 + 24) + 8 * 6);
    EXPECT_EQ(DecodeMemoryGate::bytesFor(ihdr(9, 1, 1, 0)), 1u * (1 + 2) + 8 * 9);
    EXPECT_EQ(DecodeMemoryGate::bytesFor(ihdr(5, 5, 4, 3)), 5u * (1 + 3) + 8 * 25);
    EXPECT_EQ(DecodeMemoryGate::bytesFor(ihdr(8192, 8192, 16, 6)), 8192ull * (1 + 8192 * 8) + 8ull * 8192 * 8192);
    EXPECT_EQ(DecodeMemoryGate::bytesFor({}), 0u);
}

TEST(DecodeMemoryGate, AllowanceStaysWithinWhatTheProcessMayHave)
{
    constexpr std::size_t MiB = std::size_t{1} << 20;
    struct Case
    {
        DecodeMemoryGate::MemoryLimits limits;
        std::size_t allowance;
    };
    const Case cases[] = {
        {{16384 * MiB, 0, 0}, 4096 * MiB}, // a quarter of the machine
        {{1024 * MiB, 0, 0}, 512 * MiB}, // never less than 512 MiB ...
        {{768 * MiB, 0, 0}, 384 * MiB}, // ... unless that is more than half of what there is
        {{16384 * MiB, 1024 * MiB, 0}, 512 * MiB}, // the address-space limit counts
        {{16384 * MiB, 0, 600 * MiB}, 300 * MiB}, // and the cgroup's
        {{16384 * MiB, 8192 * MiB, 4096 * MiB}, 1024 * MiB}, // the smallest of them
        {{0, 0, 0}, 512 * MiB}, // nothing known
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecodeMemoryGate::allowanceFor(c.limits), c.allowance)
            << c.limits.physical / MiB << " " << c.limits.addressSpace / MiB << " " << c.limits.cgroup / MiB;
    }
}

TEST(DecodeMemoryGate, ReadsCgroupLimitFiles)
{
    struct Case
    {
        const char* text;
        std::optional<std::size_t> bytes;
    };
    const Case cases[] = {
        {"536870912\n", std::size_t{536870912}},
        {"1048576", std::size_t{1048576}},
        {"max\n", std::nullopt},
        {"9223372036854771712\n", std::nullopt}, // version 1's "no limit"
        {"", std::nullopt},
        {"12ab\n", std::nullopt},
        {"-5\n", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecodeMemoryGate::parseCgroupLimit(c.text), c.bytes) << c.text;
}

TEST(DecodeMemoryGate, HoldsNoMoreThanItsAllowanceButLetsALargeRequestGoAlone)
{
    DecodeMemoryGate gate(100);
    std::atomic<std::size_t> worst{0};
    std::atomic<int> done{0};
    std::atomic<std::size_t> inside{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            for (int k = 0; k < 200; ++k) {
                const std::size_t want
                    = (t == 0 && k % 50 == 0) ? 250 : static_cast<std::size_t>(10 + (t * 7 + k) % 40);
                const auto ticket = gate.enter(want);
                const std::size_t now = inside += want;
                // Over the allowance only when one request alone is larger than it.
                if (want <= 100)
                    EXPECT_LE(now, 100u);
                else
                    EXPECT_EQ(now, want);
                std::size_t seen = worst.load();
                while (now > seen && !worst.compare_exchange_weak(seen, now)) { }
                std::this_thread::yield();
                inside -= want;
            }
            ++done;
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(done.load(), 8);
    EXPECT_EQ(gate.held(), 0u);
    EXPECT_EQ(gate.peakHeld(), 250u);
    EXPECT_GT(worst.load(), 40u); // several decodes did run at once
}

TEST(DecodeMemoryGate, AKeptTicketHoldsOnlyWhatItKeeps)
{
    DecodeMemoryGate gate(1000);
    auto ticket = gate.enter(600);
    ticket.keepOnly(200);
    EXPECT_EQ(ticket.bytes(), 200u);
    EXPECT_EQ(gate.held(), 200u);
    ticket.keepOnly(500); // never more than it holds
    EXPECT_EQ(gate.held(), 200u);
    // What was given back lets another thread in at once.
    std::thread([&] { const auto other = gate.enter(800); }).join();
    ticket.keepOnly(0);
    EXPECT_EQ(gate.held(), 0u);
    EXPECT_EQ(gate.peakHeld(), 1000u);
}

#ifndef _WIN32
// Two threads that each hold half of the allowance and then each ask for more than is left (a decode for a
// comparison while a surface is held) must both get through, one of them beyond the allowance at a time. A
// wait that never ends is ended by the alarm, which fails the test.
TEST(DecodeMemoryGateDeathTest, ThreadsThatHoldSomethingGoBeyondOneAtATime)
{
    EXPECT_EXIT(
        {
            alarm(60);
            DecodeMemoryGate gate(100);
            std::atomic<int> holding{0};
            std::atomic<int> beyondAtOnce{0};
            std::atomic<int> worst{0};
            const auto worker = [&] {
                const auto held = gate.enter(50);
                ++holding;
                while (holding.load() < 2)
                    std::this_thread::yield();
                for (int k = 0; k < 20; ++k) {
                    const auto more = gate.enter(30);
                    const int now = ++beyondAtOnce;
                    int seen = worst.load();
                    while (now > seen && !worst.compare_exchange_weak(seen, now)) { }
                    std::this_thread::yield();
                    --beyondAtOnce;
                }
            };
            std::thread a(worker);
            std::thread b(worker);
            a.join();
            b.join();
            std::_Exit(worst.load() == 1 && gate.peakHeld() == 130 && gate.held() == 0 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

// A thread that holds all that is held goes on alone, as a thread that holds nothing does when nothing is.
TEST(DecodeMemoryGateDeathTest, AThreadThatHoldsAllThatIsHeldGoesOn)
{
    EXPECT_EXIT(
        {
            alarm(60);
            DecodeMemoryGate gate(100);
            const auto surface = gate.enter(80);
            const auto decode = gate.enter(90);
            std::_Exit(gate.held() == 170 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}
#endif

TEST(DecodeMemoryGate, ADecodeHoldsItsPictureOnlyWhileItRuns)
{
    TempFolder dir;
    cPNG decoder;
    DecodeMemoryGate gate(1 << 20);
    Surface surface;
    const std::string path = writePng(dir, "a.png", 16, 8, 7);
    ASSERT_TRUE(decodeComparisonSurface(decoder, path, surface, nullptr, &gate));
    EXPECT_EQ(surface.width(), 16);
    EXPECT_EQ(gate.held(), 0u);
    EXPECT_EQ(gate.peakHeld(), 8u * (1 + 48) + 8 * 128);
    // A file that is not a PNG never gets as far as asking.
    const std::string junk = dir.write("junk.png", "not a png");
    DecodeMemoryGate untouched(1 << 20);
    EXPECT_FALSE(decodeComparisonSurface(decoder, junk, surface, nullptr, &untouched));
    EXPECT_EQ(untouched.peakHeld(), 0u);
}

// A caller that keeps the surface of a decode holds its bytes at the gate until it lets the ticket go; the
// runs of a large picture made whole again are held so too.
TEST(TextureStore, AHeldSurfaceCountsAtTheGateUntilLetGo)
{
    TempFolder dir;
    TextureStore store(TextureStore::kDefaultBudgetBytes, std::size_t{1} << 30);
    cPNG decoder;
    const int side = 2048;
    const int small = store.intern(writePng(dir, "small.png", 16, 8, 7));
    const int large = store.intern(writePng(dir, "large.png", side, side, 200));
    Surface surface;
    DecodeMemoryGate::Ticket ticket;
    ASSERT_TRUE(store.decodeInto(small, decoder, surface, &ticket));
    EXPECT_EQ(ticket.bytes(), surface.byteCount());
    EXPECT_EQ(store.decodingHeld(), surface.byteCount());
    ASSERT_TRUE(store.decodeInto(large, decoder, surface, &ticket)); // the earlier surface's bytes go back
    EXPECT_EQ(store.decodingHeld(), TextureStore::kCompactFromBytes);
    ticket = {};
    EXPECT_EQ(store.decodingHeld(), 0u);
    ASSERT_TRUE(store.keptRuns(large)); // a large picture of one colour is kept as runs

    Surface again;
    ASSERT_TRUE(store.decodeAgainInto(large, decoder, again, &ticket));
    EXPECT_EQ(store.decodingHeld(), TextureStore::kCompactFromBytes);
    std::shared_ptr<const Surface> holder;
    DecodeMemoryGate::Ticket scratchTicket;
    Surface scratch;
    ASSERT_EQ(store.comparisonPixels(large, decoder, scratch, holder, &scratchTicket), &scratch);
    EXPECT_EQ(store.decodingHeld(), 2 * TextureStore::kCompactFromBytes);
    EXPECT_EQ(store.decodeCount(), 2u);
    ticket = {};
    scratchTicket = {};
    // Without a ticket to hold, nothing outlives the decode.
    ASSERT_TRUE(store.decodeInto(small, decoder, surface));
    EXPECT_EQ(store.decodingHeld(), 0u);
}

// A picture compared once costs no kept surface; the second time it is wanted, it is kept and then reused.
TEST(TextureStore, ComparisonPixelsAreKeptFromTheSecondUseOn)
{
    TempFolder dir;
    TextureStore store;
    cPNG decoder;
    Surface scratch;
    const int id = store.intern(writePng(dir, "a.png", 8, 4, 10));
    std::shared_ptr<const Surface> holder;
    const Surface* first = store.comparisonPixels(id, decoder, scratch, holder);
    EXPECT_EQ(first, &scratch);
    EXPECT_FALSE(holder);
    EXPECT_EQ(store.keptBytes(), 0u);
    ASSERT_EQ(scratch.width(), 8);
    EXPECT_EQ(scratch.pixel(3, 2), 0x0A0A0Au);

    const Surface* second = store.comparisonPixels(id, decoder, scratch, holder);
    ASSERT_TRUE(holder);
    EXPECT_EQ(second, holder.get());
    EXPECT_GT(store.keptBytes(), 0u);
    EXPECT_EQ(store.decodeCount(), 2u);

    std::shared_ptr<const Surface> again;
    EXPECT_EQ(store.comparisonPixels(id, decoder, scratch, again), second);
    EXPECT_EQ(store.decodeCount(), 2u);

    EXPECT_FALSE(store.comparisonPixelsDropped(id)); // kept

    // A budget too small to keep it: from the second decode on, the pixels are said to be dropped.
    TextureStore small(1);
    const int other = small.intern(dir.path() + "/a.png");
    std::shared_ptr<const Surface> none;
    ASSERT_NE(small.comparisonPixels(other, decoder, scratch, none), nullptr);
    EXPECT_FALSE(small.comparisonPixelsDropped(other));
    ASSERT_NE(small.comparisonPixels(other, decoder, scratch, none), nullptr);
    EXPECT_TRUE(small.comparisonPixelsDropped(other));
    none.reset();
    EXPECT_EQ(small.keptBytes(), 0u);

    const int missing = store.intern(dir.path() + "/missing.png");
    EXPECT_EQ(store.comparisonPixels(missing, decoder, scratch, again), nullptr);
    EXPECT_EQ(store.comparisonPixels(missing, decoder, scratch, again), nullptr);
    EXPECT_EQ(store.state(missing), TextureStore::State::Failed);
}

// The one look a comparison takes goes through the same steps as comparisonPixels: decoded into scratch the
// first time, kept from the second, then found kept; with no room to keep it, dropped from then on, and a
// dropped look neither decodes nor counts a want. A large picture kept as runs is found as its runs.
TEST(TextureStore, OneLookAtAComparisonFormStepsAsComparisonPixelsDo)
{
    TempFolder dir;
    cPNG decoder;
    Surface scratch;
    const std::string path = writePng(dir, "a.png", 8, 4, 10);
    TextureStore store;
    const int id = store.intern(path);
    std::shared_ptr<const Surface> holder;
    TextureStore::ComparisonForm form = store.comparisonForm(id);
    EXPECT_TRUE(form.first);
    EXPECT_FALSE(form.dropped || form.surface || form.runs);
    EXPECT_EQ(store.comparisonDecode(id, form.first, decoder, scratch, holder), &scratch);
    EXPECT_FALSE(holder);
    EXPECT_EQ(scratch.pixel(3, 2), 0x0A0A0Au);

    form = store.comparisonForm(id);
    EXPECT_FALSE(form.first || form.dropped || form.surface || form.runs);
    const Surface* kept = store.comparisonDecode(id, form.first, decoder, scratch, holder);
    ASSERT_TRUE(holder);
    EXPECT_EQ(kept, holder.get());
    EXPECT_EQ(store.comparisonForm(id).surface.get(), kept);
    EXPECT_EQ(store.decodeCount(), 2u);

    TextureStore small(1);
    const int other = small.intern(path);
    std::shared_ptr<const Surface> none;
    for (const bool first : {true, false}) {
        form = small.comparisonForm(other);
        EXPECT_EQ(form.first, first);
        EXPECT_FALSE(form.dropped);
        ASSERT_NE(small.comparisonDecode(other, form.first, decoder, scratch, none), nullptr);
    }
    none.reset();
    for (int look = 0; look < 2; ++look) {
        form = small.comparisonForm(other);
        EXPECT_TRUE(form.dropped);
        EXPECT_FALSE(form.first || form.surface || form.runs);
        EXPECT_TRUE(small.comparisonPixelsDropped(other));
    }
    EXPECT_EQ(small.decodeCount(), 2u);

    const int large = store.intern(writePng(dir, "large.png", 2048, 2048, 200));
    ASSERT_TRUE(store.decodeInto(large, decoder, scratch));
    form = store.comparisonForm(large);
    ASSERT_TRUE(form.runs);
    EXPECT_EQ(form.runs, store.keptRuns(large));
    EXPECT_FALSE(form.surface || form.dropped || form.first);
}

// The digest made while the rows are drawn is the digest of the finished surface, for every kind of pixel
// the decoder draws (palettes, grey, alpha, 16 bits, interlacing).
TEST(TextureStore, DigestMadeWhileDrawingIsTheDigestOfTheSurface)
{
    cPNG decoder;
    Surface surface(200, 3, 0x123456);
    for (const char* name : {"basn3p02", "basn0g04", "basn4a16", "basn6a08", "basi2c16", "bgan6a16", "tbrn2c08"}) {
        const std::string path = fixtureFile("pngsuite/" + std::string(name) + ".png");
        FastDigest made;
        ASSERT_TRUE(decodeComparisonSurface(decoder, path, surface, &made)) << name;
        const FastDigest expected = makeFastDigest(surface);
        EXPECT_EQ(made.width, expected.width) << name;
        EXPECT_EQ(made.height, expected.height) << name;
        EXPECT_EQ(made.blockSums, expected.blockSums) << name;
        EXPECT_EQ(made.hashFrom, expected.hashFrom) << name;
        EXPECT_EQ(made.hashes, expected.hashes) << name;
        Surface fresh;
        ASSERT_TRUE(decodeComparisonSurface(decoder, path, fresh)) << name;
        EXPECT_TRUE(std::equal(fresh.pixels().begin(), fresh.pixels().end(), surface.pixels().begin())) << name;
    }
}

} // namespace
