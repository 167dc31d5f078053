#include "FuzzEntries.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

enum class Entry
{
    Decode,
    Compare,
    Libpng,
    Built,
    Inflate,
};

struct Input
{
    std::string path;
    Entry entry;
};

void PrintTo(const Input& input, std::ostream* os)
{
    *os << input.path;
}

std::vector<std::string> filesIn(const fs::path& folder)
{
    std::vector<std::string> out;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file() && it->path().filename().string()[0] != '.')
            out.push_back(it->path().string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<std::string> pngSuiteFiles()
{
    std::vector<std::string> out;
    for (const std::string& f : filesIn(fixturePath(QStringLiteral("pngsuite")).toStdString())) {
        if (f.size() > 4 && f.compare(f.size() - 4, 4, ".png") == 0)
            out.push_back(f);
    }
    return out;
}

const fs::path kFuzzDir = QUILLON_FUZZ_DIR;

// Saved findings go through the target that found them (their name starts with it).
std::vector<Input> regressionInputs()
{
    std::vector<Input> out;
    for (const std::string& f : filesIn(kFuzzDir / "regressions")) {
        const std::string name = fs::path(f).filename().string();
        if (name.rfind("compare-", 0) == 0)
            out.push_back({f, Entry::Compare});
        else if (name.rfind("decode-", 0) == 0)
            out.push_back({f, Entry::Decode});
        else if (name.rfind("libpng-", 0) == 0)
            out.push_back({f, Entry::Libpng});
        else if (name.rfind("built-", 0) == 0)
            out.push_back({f, Entry::Built});
        else if (name.rfind("inflate-", 0) == 0)
            out.push_back({f, Entry::Inflate});
    }
    return out;
}

std::vector<Input> seedInputs()
{
    std::vector<Input> out;
    for (const std::string& f : filesIn(kFuzzDir / "seeds" / "decode")) {
        out.push_back({f, Entry::Decode});
        out.push_back({f, Entry::Libpng});
    }
    for (const std::string& f : pngSuiteFiles()) {
        out.push_back({f, Entry::Decode});
        out.push_back({f, Entry::Libpng});
    }
    for (const std::string& f : filesIn(kFuzzDir / "seeds" / "compare"))
        out.push_back({f, Entry::Compare});
    for (const std::string& f : filesIn(kFuzzDir / "seeds" / "built"))
        out.push_back({f, Entry::Built});
    for (const std::string& f : filesIn(kFuzzDir / "seeds" / "inflate"))
        out.push_back({f, Entry::Inflate});
    return out;
}

std::vector<uint8_t> readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string testName(const testing::TestParamInfo<Input>& info)
{
    const char* entry = "";
    switch (info.param.entry) {
    case Entry::Decode:
        entry = "decode_";
        break;
    case Entry::Compare:
        entry = "compare_";
        break;
    case Entry::Libpng:
        entry = "libpng_";
        break;
    case Entry::Built:
        entry = "built_";
        break;
    case Entry::Inflate:
        entry = "inflate_";
        break;
    }
    std::string name = std::to_string(info.index) + "_" + entry + fs::path(info.param.path).filename().string();
    std::replace_if(
        name.begin(), name.end(), [](unsigned char c) { return !std::isalnum(c); }, '_');
    return name;
}

std::string runThroughTarget(Entry entry, const std::vector<uint8_t>& bytes)
{
    switch (entry) {
    case Entry::Decode:
        return fuzzing::DecodeAndDraw(bytes);
    case Entry::Compare:
        return fuzzing::CompareDecoded(bytes);
    case Entry::Libpng:
        return fuzzing::DecodeAgainstLibpng(bytes);
    case Entry::Built:
        return fuzzing::DecodeBuiltPng(bytes);
    case Entry::Inflate:
        return fuzzing::InflateBothWays(bytes);
    }
    return "no such target";
}

class FuzzReplay : public testing::TestWithParam<Input>
{ };

TEST_P(FuzzReplay, RunsThroughItsTargetWithEverythingHolding)
{
    const std::vector<uint8_t> bytes = readBytes(GetParam().path);
    ASSERT_LE(bytes.size(), fuzzing::kMaxInputBytes) << GetParam().path;
    EXPECT_EQ(runThroughTarget(GetParam().entry, bytes), "") << GetParam().path;
}

INSTANTIATE_TEST_SUITE_P(Regressions, FuzzReplay, testing::ValuesIn(regressionInputs()), testName);
INSTANTIATE_TEST_SUITE_P(Seeds, FuzzReplay, testing::ValuesIn(seedInputs()), testName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(FuzzReplay);

// The replay must not pass by finding nothing to replay.
TEST(FuzzReplayInputs, SeedFoldersAreThere)
{
    EXPECT_GE(filesIn(kFuzzDir / "seeds" / "decode").size(), 50u);
    EXPECT_GE(filesIn(kFuzzDir / "seeds" / "compare").size(), 5u);
    EXPECT_GE(filesIn(kFuzzDir / "seeds" / "built").size(), 50u);
    EXPECT_GE(filesIn(kFuzzDir / "seeds" / "inflate").size(), 50u);
    EXPECT_GE(pngSuiteFiles().size(), 100u);
}

} // namespace
