// Files the user keeps are replaced whole: written beside the target, then renamed over it.
#include "instrument/SafeFileWrite.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <iostream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvex {

namespace {

thread_local WriteFailure lastFailure = WriteFailure::none;
std::atomic<int> writeRefusals{0};

// Taken when the program is loaded, before any write of this run can have begun.
const juce::Time kProgramStart = juce::Time::getCurrentTime();

WriteFailure failureOf(int error) {
    switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return WriteFailure::diskFull;
    case EROFS: return WriteFailure::readOnly;
    case EACCES:
    case EPERM: return WriteFailure::permissionDenied;
    default: return WriteFailure::other;
    }
}

// Keeps the reason of a failed step, read from errno before anything else can change it.
bool failed() {
    lastFailure = failureOf(errno);
    return false;
}

// Plain POSIX calls: JUCE's buffered stream drops the result of a short write when it flushes, and a disk
// that fills up halfway must not pass for a complete file.
bool writeWholeFile(const juce::File& file, const void* data, size_t size) {
    if (writeRefusals.load() > 0) {
        errno = EACCES;
        return failed();
    }
    const int fd = ::open(file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return failed();
    const auto* p = static_cast<const char*>(data);
    bool ok = true;
    while (ok && size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC; // a write that takes nothing and says no more: the device has no room
            ok = failed();
            break;
        }
        p += n;
        size -= static_cast<size_t>(n);
    }
    if (ok && ::fsync(fd) != 0)
        ok = failed();
    if (::close(fd) != 0 && ok)
        ok = failed();
    return ok;
}

// The targets a temporary's name can stand for: "." + target + ".tmp", or with a number before ".tmp" when that
// name was taken (getNonexistentChildFile's 2, 3, ..., after an "_" when the target ends in a digit), so
// ".take2.tmp" may belong to "take2" or to "take".
juce::StringArray targetsOfTemporary(const juce::String& name) {
    if (!name.startsWithChar('.') || !name.endsWith(".tmp") || name.length() <= 5) return {};
    const juce::String numbered = name.substring(1, name.length() - 4);
    juce::StringArray targets{numbered};
    const juce::String plain = numbered.trimCharactersAtEnd("0123456789");
    if (plain.length() < numbered.length() && plain.isNotEmpty())
        targets.add(plain.endsWithChar('_') ? plain.dropLastCharacters(1) : plain);
    return targets;
}

} // namespace

bool isLeftoverTemporary(const juce::File& file, const juce::String& targetPattern) {
    juce::StringArray patterns;
    patterns.addTokens(targetPattern, ";", {});
    const juce::StringArray targets = targetsOfTemporary(file.getFileName());
    const bool ours = std::any_of(targets.begin(), targets.end(), [&patterns](const juce::String& target) {
        return std::any_of(patterns.begin(), patterns.end(),
                           [&target](const juce::String& p) { return target.matchesWildcard(p, false); });
    });
    if (!ours) return false;
    struct stat info {};
    return ::lstat(file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG(info.st_mode) &&
           file.getLastModificationTime() < kProgramStart;
}

int removeLeftoverTemporaries(const juce::File& folder, const juce::String& targetPattern, bool recursive) {
    int removed = 0;
    if (!folder.isDirectory()) return removed;
    for (const juce::DirectoryEntry& entry :
         juce::RangedDirectoryIterator(folder, recursive, ".*.tmp", juce::File::findFiles,
                                       juce::File::FollowSymlinks::no)) {
        const juce::File file = entry.getFile();
        if (!isLeftoverTemporary(file, targetPattern)) continue;
        if (file.deleteFile())
            ++removed;
        else
            std::cerr << "Cannot remove the unfinished write " << file.getFullPathName() << "\n";
    }
    return removed;
}

ScopedWriteRefusal::ScopedWriteRefusal() { ++writeRefusals; }
ScopedWriteRefusal::~ScopedWriteRefusal() { --writeRefusals; }

WriteFailure lastWriteFailure() { return lastFailure; }

juce::String describeWriteFailure(WriteFailure failure) {
    switch (failure) {
    case WriteFailure::diskFull: return "the disk is full";
    case WriteFailure::readOnly: return "the disk is read-only";
    case WriteFailure::permissionDenied: return "permission to write there was denied";
    case WriteFailure::none:
    case WriteFailure::other: break;
    }
    return "the file could not be written";
}

bool replaceFileSafely(const juce::File& target, const void* data, size_t size) {
    lastFailure = WriteFailure::none;
    const juce::File folder = target.getParentDirectory();
    errno = 0;
    const juce::Result made = folder.createDirectory();
    if (made.failed()) {
        failed();
        std::cerr << "Cannot create folder " << folder.getFullPathName() << ": " << made.getErrorMessage()
                  << "\n";
        return false;
    }
    // Hidden and with its own extension, so that a scan of the bank never takes a half-written file for a preset.
    const juce::File temp = folder.getNonexistentChildFile("." + target.getFileName(), ".tmp", false);
    const bool written = writeWholeFile(temp, data, size);
    if (!written) {
        std::cerr << "Cannot write " << temp.getFullPathName() << "\n";
        temp.deleteFile();
        return false;
    }
    // rename() replaces the target in one step; JUCE's move falls back to delete-then-copy, which could lose
    // the old file.
    if (std::rename(temp.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) != 0) {
        failed();
        std::cerr << "Cannot replace " << target.getFullPathName() << "\n";
        temp.deleteFile();
        return false;
    }
    return true;
}

} // namespace corvex
