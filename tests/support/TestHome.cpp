#include "support/TestHome.h"

#include <cstdio>
#include <cstdlib>

#ifdef _WIN32
#include "platform/WidePath.h"

#include <string>
#endif

TestHome::TestHome()
{
    if (!m_folder.isValid()) {
        std::fprintf(stderr, "cannot make a temporary home for the tests\n");
        std::exit(1);
    }
#ifdef _WIN32
    // The runs' journals go to %LOCALAPPDATA%: one folder a test program, not the prefix's shared one.
    const std::wstring local = L"LOCALAPPDATA=" + platform::widen(m_folder.mkdir("local"));
    (void)::_wputenv(local.c_str());
#else
    constexpr const char* kFolders[][2] = {{"HOME", "home"}, {"XDG_CONFIG_HOME", "config"}, {"XDG_DATA_HOME", "data"},
        {"XDG_CACHE_HOME", "cache"}, {"XDG_STATE_HOME", "state"}};
    for (const auto& [variable, name] : kFolders)
        (void)::setenv(variable, m_folder.mkdir(name).c_str(), 1);
#endif
}
