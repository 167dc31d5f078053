#include "files/FileStamp.h"

#include "files/NativeFs.h"

#include <sys/stat.h>

namespace modFiles {

FoundFile findFile(const std::string& path)
{
    detail::Stat st{};
    if (!detail::statPath(path, st, true))
        return {};
    return {S_ISREG(st.st_mode) ? FoundFile::Kind::Regular : FoundFile::Kind::Other, stampOf(st)};
}

} // namespace modFiles
