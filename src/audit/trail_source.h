#pragma once
// The trail file opened for reading, one source file per platform. Only a regular file is
// read: a FIFO would block the reader forever and a device such as /dev/zero never ends, so
// both are refused, and so is a symbolic link in the trail's place, which the writer refuses
// too. The file is read at offsets, forwards or from its end, while others may append to it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace ardevo::audit {

class TrailSource {
public:
    virtual ~TrailSource() = default;
    // The file's size now; it grows while others append.
    virtual std::uint64_t Size() = 0;
    // Up to `count` bytes from `offset`: how many were read (0 at the end), -1 on an error.
    virtual long long ReadAt(std::uint64_t offset, char* into, std::size_t count) = 0;
};

enum class TrailOpen {
    Opened,
    Absent,      // no trail yet: nothing was written
    NotRegular,  // a FIFO, a device, a folder or a symbolic link stands in the trail's place
    Failed,      // it exists but cannot be read (permissions, I/O); `why` says what failed
};

// Opens the trail at `path` for reading; the source is null unless the result is Opened.
std::unique_ptr<TrailSource> OpenTrailSource(const std::string& path, TrailOpen& result,
                                             std::string& why);

}  // namespace ardevo::audit
