#include "files/RecycleBinRecord.h"

#include "support/RecycleBinRecordBytes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// 2027-01-04T00:00:00Z as a FILETIME (100 ns from 1601), and as nanoseconds from 1970.
constexpr std::uint64_t kDeletedFiletime = 134434944000000000;
constexpr std::int64_t kDeletedNs = 1799020800000000000;

TEST(RecycleBinRecord, ReadsBothVersionsOfTheRecord)
{
    const std::u16string path = u"C:\\Packs\\\u65e5\u672c\\tex1_64x64_m.png";
    for (const std::uint64_t version : {1u, 2u}) {
        const auto record
            = modFiles::parseRecycleBinRecord(recycleBinRecordBytes(version, 0x1'0000'0042, kDeletedFiletime, path));
        ASSERT_TRUE(record.has_value()) << version;
        EXPECT_EQ(record->originalPath, path) << version;
        EXPECT_EQ(record->size, 0x1'0000'0042u) << version;
        EXPECT_EQ(record->deletedNs, kDeletedNs) << version;
    }
}

TEST(RecycleBinRecord, RefusesWhatIsNoRecord)
{
    const std::string good = recycleBinRecordBytes(2, 7, kDeletedFiletime, u"C:\\a.png");
    std::string longer = good;
    longer[24] = 40; // the path's length past the record's end
    std::string noNul = good;
    noNul[noNul.size() - 2] = 'x'; // the path's last character is no NUL
    std::string hugeLength = good;
    hugeLength[27] = 1; // 16 M characters
    struct Case
    {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty", ""},
        {"header only", good.substr(0, 24)},
        {"version 3", recycleBinRecordBytes(3, 7, kDeletedFiletime, u"C:\\a.png")},
        {"version 0", recycleBinRecordBytes(0, 7, kDeletedFiletime, u"C:\\a.png")},
        {"cut in the path", good.substr(0, good.size() - 4)},
        {"length past the end", longer},
        {"no closing NUL", noNul},
        {"length beyond any path", hugeLength},
        {"empty path", recycleBinRecordBytes(2, 7, kDeletedFiletime, u"")},
        {"version 1 cut short", recycleBinRecordBytes(1, 7, kDeletedFiletime, u"C:\\a.png").substr(0, 100)},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(modFiles::parseRecycleBinRecord(c.bytes).has_value()) << c.name;
}

} // namespace
