// A cap on the size of the files a test process writes, which makes writes fail as on a full disk.
#pragma once

#include <csignal>
#include <iostream>
#include <sstream>

#include <sys/resource.h>

namespace corvex::testing {

// Caps the size of files this process may write, so that a write fails as on a full disk (root ignores
// folder permissions, so they cannot make a write fail). The cap holds for every file, the one behind a
// captured stderr too, and a refused write would leave std::cerr failed for the rest of the process: what
// std::cerr receives meanwhile is held in memory and written out once the cap is lifted (a capture of stderr
// starts before the limit and is read after it).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) : stderrBuffer_(std::cerr.rdbuf(held_.rdbuf())) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
        std::cerr.rdbuf(stderrBuffer_);
        std::cerr.clear();
        std::cerr << held_.str() << std::flush;
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    std::ostringstream held_;
    std::streambuf* stderrBuffer_;
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
};

} // namespace corvex::testing
