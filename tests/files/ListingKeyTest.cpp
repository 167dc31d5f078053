#include "files/ListingRules.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include <string>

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

} // namespace
