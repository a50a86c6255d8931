// What makes writes fail as a user's machine would: a full disk, and a folder nobody may write to.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <juce_core/juce_core.h>
#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "instrument/SafeFileWrite.h"
#include "tests/support/FileSizeLimit.h"

namespace corvex::testing {

// The folder and every folder below it lose their write bits. Root writes through those bits, so a test run as
// root gives up that power on this thread meanwhile (the effective capabilities only: the permitted ones bring
// it back). Where even that leaves the folder writable, the safe replace is made to refuse every write as the
// folder would, so the case is tested either way and never passes for want of an obstacle.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const juce::File& root) {
        folders_.push_back(root);
        for (const auto& entry : juce::RangedDirectoryIterator(root, true, "*", juce::File::findDirectories))
            folders_.push_back(entry.getFile());
        for (const juce::File& folder : folders_) ::chmod(folder.getFullPathName().toRawUTF8(), 0555);
        if (::geteuid() == 0 && capabilities(SYS_capget, saved_)) {
            __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
            lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
            lowered_ = capabilities(SYS_capset, lowered);
        }
        if (writable(root)) refusal_ = std::make_unique<ScopedWriteRefusal>();
    }
    ~ReadOnlyFolder() {
        refusal_.reset();
        if (lowered_) capabilities(SYS_capset, saved_);
        for (const juce::File& folder : folders_) ::chmod(folder.getFullPathName().toRawUTF8(), 0755);
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    // True when the write bits alone could not stop writes and the safe replace refuses them instead.
    bool refusesByInjection() const { return refusal_ != nullptr; }

private:
    static bool capabilities(long call, __user_cap_data_struct* data) {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        return ::syscall(call, &header, data) == 0;
    }
    static bool writable(const juce::File& folder) {
        const juce::File probe = folder.getChildFile(".write-probe");
        const int fd = ::open(probe.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd < 0) return false;
        ::close(fd);
        ::unlink(probe.getFullPathName().toRawUTF8());
        return true;
    }

    std::vector<juce::File> folders_;
    __user_cap_data_struct saved_[2]{};
    bool lowered_ = false;
    std::unique_ptr<ScopedWriteRefusal> refusal_;
};

// One obstacle to writes into a settings folder, for as long as what block returns lives, and the reason a
// failed write then gives in words.
struct WriteObstacle {
    const char* what;
    std::function<std::shared_ptr<void>(const juce::File& settings)> block;
    const char* reason;
};

inline const std::vector<WriteObstacle>& writeObstacles() {
    static const std::vector<WriteObstacle> obstacles{
        {"full disk", [](const juce::File&) { return std::make_shared<FileSizeLimit>(16); }, "the disk is full"},
        {"read-only folder", [](const juce::File& settings) { return std::make_shared<ReadOnlyFolder>(settings); },
         "permission to write there was denied"},
    };
    return obstacles;
}

} // namespace corvex::testing
