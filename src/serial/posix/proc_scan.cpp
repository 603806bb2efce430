#include "serial/posix/proc_scan.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

namespace ardevo::serialio {
namespace {

// Up to this many descriptors of one process are read in one go; a process with more is
// shared out in slices of this size.
constexpr std::size_t kSliceFds = 256;
constexpr unsigned kMostThreads = 8;
// Fewer processes than this for each thread more do not pay for starting it.
constexpr std::size_t kProcessesPerThread = 32;

// A child forked from a process with threads may call only what is safe in a signal handler
// until it runs another program; starting threads there is not, so such a child looks alone.
// The flag belongs to the process, not to a run: it is set once, in the child, and stays.
std::atomic<bool> g_forkedChild{false};
const bool kForkWatched = pthread_atfork(nullptr, nullptr, [] { g_forkedChild.store(true); }) == 0;

long NumberOf(const char* name) {
    long value = -1;
    const char* end = name + std::strlen(name);
    const auto [at, error] = std::from_chars(name, end, value);
    return error == std::errc() && at == end && at != name ? value : -1;
}

int OpenFdDirectory(long pid) {
    const std::string path = "/proc/" + std::to_string(pid) + "/fd";
    return open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// The descriptors among `fds` of the process whose fd directory is `dirFd` that name a device.
void ReadLinks(int dirFd, long pid, const long* fds, std::size_t count,
               std::vector<ProcDescriptor>& out) {
    char name[24];
    char target[PATH_MAX];
    for (std::size_t i = 0; i < count; ++i) {
        *std::to_chars(name, name + sizeof name - 1, fds[i]).ptr = '\0';
        const ssize_t n = readlinkat(dirFd, name, target, sizeof target);
        if (n > 5 && std::memcmp(target, "/dev/", 5) == 0) {
            out.push_back({pid, fds[i], std::string(target, std::size_t(n))});
        }
    }
}

struct Slice {
    long pid = 0;
    std::vector<long> fds;
};

// The work of one look: processes to open, and slices of large processes to read. Threads
// take work until none is left and nobody is still at work that could add slices.
class Scan {
public:
    explicit Scan(std::vector<long> pids) : m_pids(std::move(pids)) {}

    void Work() {
        for (;;) {
            Slice slice;
            long pid = 0;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_ready.wait(lock, [this] {
                    return !m_slices.empty() || m_next < m_pids.size() || m_busy == 0;
                });
                if (!m_slices.empty()) {
                    slice = std::move(m_slices.front());
                    m_slices.pop_front();
                } else if (m_next < m_pids.size()) {
                    pid = m_pids[m_next++];
                } else {
                    return;
                }
                ++m_busy;
            }
            std::vector<ProcDescriptor> found;
            std::vector<Slice> more;
            bool hidden = false;
            if (pid != 0) {
                hidden = !ReadProcess(pid, found, more);
            } else {
                ReadSlice(slice, found);
            }
            {
                const std::lock_guard<std::mutex> lock(m_mutex);
                m_result.devices.insert(m_result.devices.end(), found.begin(), found.end());
                m_result.complete = m_result.complete && !hidden;
                for (Slice& s : more) {
                    m_slices.push_back(std::move(s));
                }
                --m_busy;
            }
            m_ready.notify_all();
        }
    }

    std::size_t Processes() const { return m_pids.size(); }
    ProcScan Result() { return std::move(m_result); }

private:
    // False when the process's descriptors are not ours to read.
    static bool ReadProcess(long pid, std::vector<ProcDescriptor>& found,
                            std::vector<Slice>& more) {
        const int dirFd = OpenFdDirectory(pid);
        if (dirFd < 0) {
            return errno != EACCES;  // else it has just ended
        }
        const std::vector<long> fds = DirectoryNumbers(dirFd);
        const std::size_t first = std::min(fds.size(), kSliceFds);
        for (std::size_t at = first; at < fds.size(); at += kSliceFds) {
            const auto end = fds.begin() + long(std::min(fds.size(), at + kSliceFds));
            more.push_back({pid, std::vector<long>(fds.begin() + long(at), end)});
        }
        ReadLinks(dirFd, pid, fds.data(), first, found);
        close(dirFd);
        return true;
    }

    static void ReadSlice(const Slice& slice, std::vector<ProcDescriptor>& found) {
        const int dirFd = OpenFdDirectory(slice.pid);
        if (dirFd >= 0) {
            ReadLinks(dirFd, slice.pid, slice.fds.data(), slice.fds.size(), found);
            close(dirFd);
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::vector<long> m_pids;
    std::size_t m_next = 0;
    std::deque<Slice> m_slices;
    int m_busy = 0;
    ProcScan m_result;
};

}  // namespace

std::vector<long> DirectoryNumbers(int dirFd) {
    std::vector<long> numbers;
    alignas(dirent64) char buffer[32768];
    for (;;) {
        const ssize_t n = getdents64(dirFd, buffer, sizeof buffer);
        if (n <= 0) {
            break;
        }
        for (ssize_t at = 0; at < n;) {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
            if (const long number = NumberOf(entry->d_name); number >= 0) {
                numbers.push_back(number);
            }
            at += entry->d_reclen;
        }
    }
    return numbers;
}

ProcScan ScanDeviceDescriptors(long skip) {
    const int procFd = open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (procFd < 0) {
        ProcScan none;
        none.complete = false;
        return none;
    }
    std::vector<long> pids = DirectoryNumbers(procFd);
    close(procFd);
    pids.erase(
        std::remove_if(pids.begin(), pids.end(), [skip](long p) { return p <= 0 || p == skip; }),
        pids.end());
    Scan scan(std::move(pids));
    const unsigned cores = g_forkedChild.load() || !kForkWatched
                               ? 1u
                               : std::max(1u, std::thread::hardware_concurrency());
    const auto wanted = std::min<std::size_t>(std::min(cores, kMostThreads),
                                              1 + scan.Processes() / kProcessesPerThread);
    std::vector<std::thread> helpers;
    for (std::size_t i = 1; i < wanted; ++i) {
        try {
            helpers.emplace_back([&scan] { scan.Work(); });
        } catch (const std::system_error&) {
            break;  // the threads there are do the work
        }
    }
    scan.Work();
    for (std::thread& helper : helpers) {
        helper.join();
    }
    return scan.Result();
}

}  // namespace ardevo::serialio
