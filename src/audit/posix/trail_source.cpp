// The trail read on POSIX: O_NOFOLLOW refuses a link in the trail's place, O_NONBLOCK keeps a
// FIFO from blocking the open, and fstat after opening refuses whatever is not a regular file.

#include "audit/trail_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace ardevo::audit {

namespace {

class PosixTrailSource : public TrailSource {
public:
    explicit PosixTrailSource(int fd) : m_fd(fd) {}
    ~PosixTrailSource() override { ::close(m_fd); }
    PosixTrailSource(const PosixTrailSource&) = delete;
    PosixTrailSource& operator=(const PosixTrailSource&) = delete;

    std::uint64_t Size() override {
        struct stat st {};
        return ::fstat(m_fd, &st) == 0 ? std::uint64_t(st.st_size) : 0;
    }

    long long ReadAt(std::uint64_t offset, char* into, std::size_t count) override {
        for (;;) {
            const ssize_t n = ::pread(m_fd, into, count, off_t(offset));
            if (n >= 0 || errno != EINTR) {
                return n;
            }
        }
    }

private:
    int m_fd;
};

}  // namespace

std::unique_ptr<TrailSource> OpenTrailSource(const std::string& path, TrailOpen& result,
                                             std::string& why) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        const int error = errno;
        result = error == ENOENT  ? TrailOpen::Absent
                 : error == ELOOP ? TrailOpen::NotRegular
                                  : TrailOpen::Failed;
        why = std::strerror(error);
        return nullptr;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        result = TrailOpen::NotRegular;
        return nullptr;
    }
    result = TrailOpen::Opened;
    return std::make_unique<PosixTrailSource>(fd);
}

}  // namespace ardevo::audit
