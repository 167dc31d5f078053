#include "files/ListingRules.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// What the window shows as the upper-cased name: the listing key must sort names the same way.
std::string qtKey(const std::string& name)
{
    const QString text = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    if (text.toUtf8() != QByteArray(name.data(), static_cast<qsizetype>(name.size()))) {
        std::string key = name;
        for (char& c : key)
            c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
        return key;
    }
    return text.toUpper().toStdString();
}

TEST(ListingKey, UpperCasesEveryCharacterAsQtDoes)
{
    for (char32_t c = 1; c <= 0x10FFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        const std::string name = QString::fromUcs4(&c, 1).toStdString() + "x.png";
        ASSERT_EQ(modFiles::detail::listingKey(name), qtKey(name)) << "U+" << std::hex << static_cast<unsigned>(c);
    }
}

TEST(ListingKey, NamesThatAreNotUtf8FoldTheirAsciiLettersOnly)
{
    for (const std::string name :
        {"\xff\xfe.png", "a\xc3.png", "\xc0\xaf.png", "\xed\xa0\x80x.png", "\xf4\x90\x80\x80.png", "\xe0\x80\xaf.png",
            "\xef\xbb\xbf"
            "a.png",
            "\xc3\xa9\xe9.png"})
        EXPECT_EQ(modFiles::detail::listingKey(name), qtKey(name)) << name;
}

// Names of one key sort by their exact bytes, whatever order the file system gave them in.
TEST(ListingOrder, TiesOfTheKeyFallToTheExactName)
{
    using modFiles::detail::Listed;
    const std::vector<std::string> sorted{"A.png", "a.png", "B.PNG", "B.png", "b.PNG", "b.png", "c.png"};
    for (const bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "listed in reverse" : "listed in order");
        std::vector<Listed> found;
        for (const std::string& name : sorted)
            found.push_back(Listed{modFiles::detail::listingKey(name), name, false, {}});
        if (reversed)
            std::reverse(found.begin(), found.end());
        modFiles::FoundList list;
        modFiles::detail::appendSorted(list, found, "/f/");
        std::vector<std::string> paths;
        for (const modFiles::FoundEntry& entry : list)
            paths.push_back(entry.path);
        std::vector<std::string> expected;
        for (const std::string& name : sorted)
            expected.push_back("/f/" + name);
        EXPECT_EQ(paths, expected);
    }
}

} // namespace
