#include "files/CopyRename.h"

#include "files/TemporaryNames.h"

#include <mutex>
#include <set>
#include <utility>

// Copy, rename and delete, the same on every platform. An operation acts on the file it was given to act on
// or not at all: the copy compares the file it reads, as opened, with what was expected before and after; a
// rename or a delete first takes the file away under a private name in its own folder, looks at it there,
// where nothing else reaches it by its name, and then completes or puts it back.
namespace modFiles::detail {

namespace {

FileResult success()
{
    return {true, {}};
}

// Appended: GCC 12 at -O3 gives a false -Wrestrict for a literal + a temporary string.
std::string quoted(const std::string& path)
{
    return std::string(1, '"').append(display(path)).append(1, '"');
}

// name in path's folder; a bare name lies in the current folder.
std::string besideIt(const std::string& path, const std::string& name)
{
    if (path.find_first_of(kSeparators) == std::string::npos)
        return name;
    return AddBackslash(parentOf(path)) + name;
}

// Why what was found is not the file expected, with its cause; an empty reason when it is.
std::pair<std::string, FailureCause> unexpected(const FoundFile& found, const FileExpectation& expected)
{
    if (expected.mustBeFile && found.kind != FoundFile::Kind::Regular)
        return {"it is not a file", FailureCause::Other};
    if (expected.stamp && (found.kind != FoundFile::Kind::Regular || found.stamp != *expected.stamp))
        return {"it was replaced or changed since it was compared", FailureCause::Changed};
    return {};
}

// True the first time this process asks about folder.
bool firstLookAt(const std::string& folder)
{
    static std::mutex lock;
    static std::set<std::string> seen;
    const std::lock_guard<std::mutex> guard(lock);
    return seen.insert(folder).second;
}

// What killed copies of ours left in folder goes to the trash (never away for good: a name can be mistaken).
// Only our exact names whose process has ended, and only files of ours.
void trashLeftovers(FilePrimitives& fs, const std::string& folder)
{
    if (!firstLookAt(folder))
        return;
    const auto listed = FindFiles(folder, ".quillon-*", kListingMask, false);
    for (const FoundEntry& entry : listed.value_or(FoundList{})) {
        const auto maker = makerOf(lastComponent(entry.path), kCopySuffix);
        if (maker && processEnded(*maker) && fs.isOwnLeftover(entry.path))
            (void)fs.trashAs(entry.path, entry.path);
    }
}

// Takes path away under a private name beside it; the private path, or empty with error set.
std::string takeAside(FilePrimitives& fs, const std::string& path, SystemError& error)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string aside = besideIt(path, temporaryName(kPrivateSuffix));
        error = fs.moveNoReplace(path, aside);
        if (error == 0)
            return aside;
        if (!isExistsError(error))
            return {};
    }
    return {};
}

// Puts a file taken aside back under its name; a failure says where the file now is.
std::string putBack(FilePrimitives& fs, const std::string& aside, const std::string& path)
{
    if (fs.moveNoReplace(aside, path) == 0)
        return {};
    return "; the file is kept as " + quoted(aside) + " because its name was taken meanwhile";
}

} // namespace

FileResult copyFile(FilePrimitives& fs, const std::string& source, const std::string& destination, bool ask,
    ReplaceQuestion* question, const FileExpectation& expected)
{
    auto fail = [&](const std::string& why, FailureCause cause = FailureCause::Other) {
        return operationFailure("copy", source, destination, why, cause);
    };
    auto failError = [&](SystemError error) { return fail(systemErrorText(error), systemErrorCause(error)); };

    OpenedFile in = fs.openForReading(source);
    if (in.notAFile)
        return fail("the source is not a file");
    if (!in.file)
        return failError(in.error);
    const std::optional<FileStamp> opened = fs.stampOf(*in.file);
    if (!opened)
        return fail("the source cannot be looked at");
    if (expected.stamp && *opened != *expected.stamp)
        return fail("the source was replaced or changed since it was compared", FailureCause::Changed);

    if (destination.empty())
        return fail("no destination");
    std::string target = destination;
    if (IsFolder(destination))
        target = AddBackslash(destination) + lastComponent(source);
    else if (kSeparators.find(destination.back()) != std::string_view::npos)
        return fail("the destination folder does not exist", FailureCause::Missing);
    if (target == source)
        return fail("source and destination are the same file", FailureCause::SameFile);
    if (const std::string problem = nameProblem(lastComponent(target)); !problem.empty())
        return fail(problem);

    const std::string folder = parentOf(target);
    trashLeftovers(fs, folder);
    const NameTaken existing = fs.nameTaken(target);
    if (existing.error != 0)
        return failError(existing.error);
    if (existing.taken) {
        if (existing.folder)
            return fail("a folder of that name is in the way", FailureCause::Exists);
        if (existing.reached == FileIdentity{opened->device, opened->inode})
            return fail("source and destination are the same file", FailureCause::SameFile);
        if (ask && (question == nullptr || !question->confirmReplace(source, target)))
            return fail(quoted(target) + " already exists and was not replaced", FailureCause::Exists);
    }

    std::string temporary;
    OpenedFile out;
    for (int attempt = 0; attempt < 100 && !out.file; ++attempt) {
        temporary = besideIt(target, temporaryName(kCopySuffix));
        out = fs.createExclusive(temporary);
        if (!out.file && !isExistsError(out.error))
            break;
    }
    if (!out.file)
        return fail(
            "cannot write in the destination folder: " + systemErrorText(out.error), systemErrorCause(out.error));
    SystemError error = fs.copyContents(*in.file, *out.file);
    if (error == 0)
        error = fs.finishCopy(*out.file, *in.file);
    const std::optional<FileStamp> made = fs.stampOf(*out.file);
    if (const SystemError closed = fs.close(std::move(out.file)); error == 0)
        error = closed;
    // The file read must have stayed the one opened, unchanged, to its last byte.
    if (error == 0 && fs.stampOf(*in.file) != opened) {
        fs.removeOwn(temporary);
        return fail("the source changed while it was copied", FailureCause::Changed);
    }
    // The file replaced goes to the trash, not away for good; what takes its name meanwhile is not replaced.
    if (error == 0 && existing.taken) {
        FileResult trashed = fs.trashAs(target, target);
        if (!trashed.ok) {
            fs.removeOwn(temporary);
            return trashed;
        }
    }
    if (error == 0)
        error = fs.moveNoReplace(temporary, target);
    if (error != 0) {
        fs.removeOwn(temporary);
        if (isExistsError(error))
            return fail(quoted(target) + " appeared meanwhile and was not replaced", FailureCause::Exists);
        return failError(error);
    }
    FileResult result = success();
    result.made = made;
    return result;
}

FileResult renamePath(
    FilePrimitives& fs, const std::string& source, const std::string& destination, const FileExpectation& expected)
{
    auto fail = [&](const std::string& why, FailureCause cause = FailureCause::Other) {
        return operationFailure("rename", source, destination, why, cause);
    };
    if (const std::string problem = nameProblem(lastComponent(destination)); !problem.empty())
        return fail(problem);
    // Aside first: a change of letter case only then needs nothing more, also where names are found whatever
    // their case.
    SystemError error = 0;
    const std::string aside = takeAside(fs, source, error);
    if (aside.empty())
        return fail(systemErrorText(error), systemErrorCause(error));
    if (const auto [why, cause] = unexpected(fs.entryAt(aside), expected); !why.empty())
        return fail(why + putBack(fs, aside, source), cause);
    error = fs.moveNoReplace(aside, destination);
    if (error == 0)
        return success();
    const std::string back = putBack(fs, aside, source);
    if (isExistsError(error))
        return fail("a file of that name already exists" + back, FailureCause::Exists);
    return fail(systemErrorText(error) + back, systemErrorCause(error));
}

FileResult trashFile(FilePrimitives& fs, const std::string& path, const FileExpectation& expected)
{
    if (!expected.mustBeFile && !expected.stamp)
        return fs.trashAs(path, path);
    SystemError error = 0;
    const std::string aside = takeAside(fs, path, error);
    if (aside.empty())
        return operationFailure("delete", path, {}, systemErrorText(error), systemErrorCause(error));
    if (const auto [why, cause] = unexpected(fs.entryAt(aside), expected); !why.empty())
        return operationFailure("delete", path, {}, why + putBack(fs, aside, path), cause);
    FileResult trashed = fs.trashAs(aside, path);
    if (!trashed.ok)
        trashed.message += putBack(fs, aside, path);
    return trashed;
}

} // namespace modFiles::detail

namespace modFiles {

void RemoveCopyLeftovers(const std::string& folder)
{
    detail::trashLeftovers(detail::nativePrimitives(), folder);
}

} // namespace modFiles
