#pragma once
// The lock QSettings takes around a write of its file, taken the way QLockFile takes it, so that
// this program and an older one writing the same file exclude each other: "<file>.lock" created
// exclusively, flocked for as long as it is held, filled with the owner's pid, program, host,
// machine id and boot id, one a line, and removed when the write is done.

#include <chrono>
#include <string>

namespace ardevo::settings {

class FileLock {
public:
    // Waits up to `wait` for a live holder; a killed writer's lock is cleared at once.
    FileLock(const std::string& filePath, std::chrono::milliseconds wait);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool Held() const { return m_fd >= 0; }

private:
    bool TryOnce();

    std::string m_path;
    int m_fd = -1;
};

}  // namespace ardevo::settings
