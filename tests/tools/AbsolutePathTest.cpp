// A path given to quillon-match is made absolute against the working folder or a list file's folder, in the
// platform's own path forms.
#include "tools/quillon-match/CliTextureAdder.h"

#include <gtest/gtest.h>

TEST(AbsolutePath, TakesThePlatformsForms)
{
    struct Case
    {
        const char* path;
        const char* base;
        const char* absolute;
    };
    const Case cases[] = {
#ifdef _WIN32
        {"a.png", "C:\\work", "C:\\work\\a.png"},
        {"sub/a.png", "C:\\work\\", "C:\\work\\sub\\a.png"}, // "/" is a separator as "\" is
        {"..\\a.png", "C:\\work", "C:\\work\\..\\a.png"}, // the file services resolve ".."
        {"D:\\other\\a.png", "C:\\work", "D:\\other\\a.png"}, {"D:/other/a.png", "C:\\work", "D:\\other\\a.png"},
        {"\\top\\a.png", "C:\\work\\deep", "C:\\top\\a.png"}, // from the root of the base's drive
        {"\\top\\a.png", "\\\\server\\share\\work", "\\\\server\\share\\top\\a.png"}, // or share
        {"\\\\server\\share\\a.png", "C:\\work", "\\\\server\\share\\a.png"},
        {"//server/share/a.png", "C:\\work", "\\\\server\\share\\a.png"},
        {"\\\\?\\C:\\long\\a.png", "C:\\work", "\\\\?\\C:\\long\\a.png"},
        {"D:a.png", "C:\\work", "D:a.png"}, // the drive's own working folder, as Windows has it
#else
        {"a.png", "/base", "/base/a.png"}, {"sub/a.png", "/base/", "/base/sub/a.png"},
        {"/other/a.png", "/base", "/other/a.png"}, {"C:\\a.png", "/base", "/base/C:\\a.png"}, // a name like any other
#endif
    };
    for (const Case& c : cases)
        EXPECT_EQ(absoluteFrom(c.path, c.base), c.absolute) << c.path << " from " << c.base;
}
