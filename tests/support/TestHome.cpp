#include "support/TestHome.h"

#include <cstdio>
#include <cstdlib>

TestHome::TestHome()
{
    if (!m_folder.isValid()) {
        std::fprintf(stderr, "cannot make a temporary home for the tests\n");
        std::exit(1);
    }
#ifndef _WIN32
    constexpr const char* kFolders[][2] = {{"HOME", "home"}, {"XDG_CONFIG_HOME", "config"}, {"XDG_DATA_HOME", "data"},
        {"XDG_CACHE_HOME", "cache"}, {"XDG_STATE_HOME", "state"}};
    for (const auto& [variable, name] : kFolders)
        (void)::setenv(variable, m_folder.mkdir(name).c_str(), 1);
#endif
}
