#pragma once

#include "lists/TextureList.h"
#include "matching/MatchRun.h"
#include "matching/TextureAdder.h"
#include "png/cPNG.h"
#include "support/FakeRunHost.h"
#include "support/TempFolder.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

// A folder of real texture files that a real run works on, and a picture of everything in it afterwards.
//
// Layout (paths relative to root()):
//   src/a.png  = A      match/b.png = B (A's picture, other bytes)     mirror/a.png = MA   out/
//   src/c.png  = C      match/d.png = D (C's picture, other bytes)     mirror/c.png = MC   xdg/ (the trash)
// A and C are different pictures, so a run pairs a with b and c with d. Other contents: X, a file the user
// already had. The trash lives under xdg/, never in the user's own.
class FaultScene final
{
public:
    FaultScene();
    ~FaultScene();
    FaultScene(const FaultScene&) = delete;
    FaultScene& operator=(const FaultScene&) = delete;

    [[nodiscard]] bool isValid() const { return m_dir.isValid(); }
    [[nodiscard]] const std::string& root() const { return m_root; }
    // root() + "/" + relative.
    [[nodiscard]] std::string path(const std::string& relative) const;

    // The known contents by label: A, B, C, D, MA, MC, X.
    [[nodiscard]] static const std::string& contents(const std::string& label);

    // Writes the labelled contents at relative, creating folders on the way; any depth.
    void put(const std::string& relative, const std::string& label) const;
    void makeFolder(const std::string& relative) const;
    // Makes folders under relative until root()/result is fullLength bytes long (past PATH_MAX if asked);
    // returns the result, relative to root().
    [[nodiscard]] std::string makeDeepFolder(const std::string& under, std::size_t fullLength) const;
    void makeLink(const std::string& relative, const std::string& target) const;
    // A named pipe: opening it for reading would wait for a writer.
    void makeFifo(const std::string& relative) const;
    void remove(const std::string& relative) const;
    // The standard files: src, match and, when asked, the mirror files and the output folder.
    void populate(bool mirror, bool output) const;

    // Marks a folder immutable (nothing can be created in it, not even by root) and undoes it when the scene
    // goes; false when the file system refuses.
    bool makeImmutable(const std::string& relative);

    // Every entry under root() except xdg/, sorted, one token each: "dir/" for a folder, "file=LABEL" for a file
    // of known contents ("file=?N" for N other bytes), "link->target" for a symbolic link, "pipe=<fifo>" for a
    // named pipe. Reaches any depth.
    [[nodiscard]] std::vector<std::string> snapshot() const;
    // The labels of the files in the trash, sorted; with "!info" appended for each file without its
    // .trashinfo record.
    [[nodiscard]] std::vector<std::string> trash() const;

private:
    TempFolder m_dir;
    std::string m_root;
    std::vector<std::string> m_immutable;
};

// The lists, decoder, fake window and run over a scene.
struct RunRig
{
    TextureList source{0};
    TextureList match{1};
    cPNG decoder;
    FakeRunHost host;
    MatchRun run{host, source, match, decoder};
    RunOptions options;

    // Adds root/name to a list as the Add button would.
    void add(TextureList& list, const std::string& root, const std::string& name, bool subfolders = false);
};

// "name:KEY" for every texture entry of a list in sequence order, joined by ",".
[[nodiscard]] std::string textureKeys(const TextureList& list);

// The report's lines that tell what happened to textures and the summary, in order: time stamps and the
// summary's leading tab and "   > " removed, the header, rules, blank lines and the finished line left out.
// Lines are split at CR LF only, so a name holding a line feed stays in one line. root is shown as <R>.
[[nodiscard]] std::vector<std::string> eventLines(const std::string& report, const std::string& root);

// Applies a list of changes to a snapshot: "-path" drops every token of that path; "+token" adds one.
[[nodiscard]] std::vector<std::string> applyDelta(
    std::vector<std::string> tokens, const std::vector<std::string>& delta);

// The native path shown as the report shows it.
[[nodiscard]] std::string shownPath(const std::string& native);
