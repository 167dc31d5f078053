#pragma once

#include "files/modFiles.h"
#include "matching/FastRunPrepared.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

class TextureStore;

namespace fastrun {

// What the run's own operations changed since the files were decoded: the paths whose verdicts no longer
// hold (their pictures forgotten in the store), and so the Match positions to judge one by one.
class FastRunChanges final
{
public:
    FastRunChanges(const PreparedRun& prepared, TextureStore& store);

    [[nodiscard]] bool changed(int id) const { return m_changed[static_cast<std::size_t>(id)] != 0; }
    // Match positions of unchanged paths that cannot be opened, and of changed paths; ascending.
    [[nodiscard]] const std::set<int32_t>& failedPositions() const { return m_failedPositions; }
    [[nodiscard]] const std::set<int32_t>& changedPositions() const { return m_changedPositions; }

    // The files at these paths are (about to be) changed by an operation.
    void forgetTouched(const std::vector<std::string>& paths);
    // Every path whose file, when decoded, was this one.
    void forgetIdentity(const modFiles::FileIdentity& identity);

private:
    void markChanged(int id);

    const PreparedRun& m_prepared;
    TextureStore& m_store;
    std::vector<char> m_changed; // by path id
    std::set<int32_t> m_failedPositions;
    std::set<int32_t> m_changedPositions;
};

} // namespace fastrun
