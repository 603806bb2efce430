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
#include <map>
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

// Appends the numbered entries that one getdents64 call reads; false at the folder's end.
bool NextNumbers(int dirFd, std::vector<long>& numbers) {
    alignas(dirent64) char buffer[32768];
    const ssize_t n = getdents64(dirFd, buffer, sizeof buffer);
    if (n <= 0) {
        return false;
    }
    for (ssize_t at = 0; at < n;) {
        const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
        if (const long number = NumberOf(entry->d_name); number >= 0) {
            numbers.push_back(number);
        }
        at += entry->d_reclen;
    }
    return true;
}

// The work of one look: processes to open, and slices of large processes to read. Threads
// take work until none is left and nobody is still at work that could add slices. A process
// with thousands of descriptors (a browser, an editor) is found only once its folder is read,
// so the threads for its slices start then; a look over ordinary processes starts only the
// few that their number asks for.
class Scan {
public:
    Scan(std::vector<long> pids, std::size_t mostThreads)
        : m_pids(std::move(pids)), m_most(std::max<std::size_t>(1, mostThreads)) {}

    // Runs the look on this thread and as many others as the work wants, up to the most.
    void Run(std::size_t startWith) {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            while (m_helpers.size() + 1 < std::min(startWith, m_most) && AddHelper()) {
            }
        }
        Work();
        std::vector<std::thread> helpers;
        {
            // Nothing is left that could start another, so the list is complete.
            const std::lock_guard<std::mutex> lock(m_mutex);
            helpers.swap(m_helpers);
        }
        for (std::thread& helper : helpers) {
            helper.join();
        }
    }

    std::size_t Processes() const { return m_pids.size(); }
    ProcScan Result() { return std::move(m_result); }

private:
    // What a thread takes in turn: a slice, else a process to open; none when all is done.
    struct Task {
        Slice slice;
        long pid = 0;
        bool done = false;
    };

    void Work() {
        for (Task task = Take(); !task.done; task = Take()) {
            std::vector<ProcDescriptor> found;
            bool hidden = false;
            if (task.pid != 0) {
                hidden = !ReadProcess(task.pid, found);
            } else {
                ReadSlice(task.slice, found);
            }
            Finish(task, found, hidden);
        }
    }

    Task Take() {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_ready.wait(lock,
                     [this] { return !m_slices.empty() || m_next < m_pids.size() || m_busy == 0; });
        Task task;
        if (!m_slices.empty()) {
            task.slice = TakeSlice();
        } else if (m_next < m_pids.size()) {
            task.pid = m_pids[m_next++];
        } else {
            task.done = true;
            return task;
        }
        ++m_busy;
        return task;
    }

    // Threads reading the same process wait on one lock of its in the kernel, so a slice of
    // the process fewest of them are reading goes first.
    Slice TakeSlice() {
        auto best = m_slices.begin();
        for (auto it = m_slices.begin(); it != m_slices.end(); ++it) {
            if (m_reading[it->pid] < m_reading[best->pid]) {
                best = it;
            }
        }
        Slice slice = std::move(*best);
        m_slices.erase(best);
        ++m_reading[slice.pid];
        return slice;
    }

    void Finish(const Task& task, const std::vector<ProcDescriptor>& found, bool hidden) {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_result.devices.insert(m_result.devices.end(), found.begin(), found.end());
            m_result.complete = m_result.complete && !hidden;
            if (task.pid == 0) {
                --m_reading[task.slice.pid];
            }
            --m_busy;
        }
        m_ready.notify_all();
    }

    // With the mutex held. False when no thread could be started: the ones there do the work.
    bool AddHelper() {
        try {
            m_helpers.emplace_back([this] { Work(); });
            return true;
        } catch (const std::system_error&) {
            m_most = m_helpers.size() + 1;
            return false;
        }
    }

    // False when the process's descriptors are not ours to read. The first slice is read
    // here; the others are handed out as the listing reaches them, so that for a process of
    // thousands of descriptors the other threads read while this one still lists.
    bool ReadProcess(long pid, std::vector<ProcDescriptor>& found) {
        const int dirFd = OpenFdDirectory(pid);
        if (dirFd < 0) {
            return errno != EACCES;  // else it has just ended
        }
        std::vector<long> fds;
        std::size_t handed = kSliceFds;  // the numbers before it are this thread's own
        for (bool more = true; more;) {
            more = NextNumbers(dirFd, fds);
            std::vector<Slice> slices;
            while (handed < fds.size() && (fds.size() - handed >= kSliceFds || !more)) {
                const std::size_t end = std::min(fds.size(), handed + kSliceFds);
                slices.push_back(
                    {pid, std::vector<long>(fds.begin() + long(handed), fds.begin() + long(end))});
                handed = end;
            }
            Offer(slices);
        }
        ReadLinks(dirFd, pid, fds.data(), std::min(fds.size(), kSliceFds), found);
        close(dirFd);
        return true;
    }

    void Offer(std::vector<Slice>& slices) {
        if (slices.empty()) {
            return;
        }
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            for (Slice& s : slices) {
                m_slices.push_back(std::move(s));
            }
            // One more thread for each slice that no idle one is there to take.
            while (m_helpers.size() + 1 < m_most &&
                   m_helpers.size() + 1 - std::size_t(m_busy) < m_slices.size() && AddHelper()) {
            }
        }
        m_ready.notify_all();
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
    std::map<long, int> m_reading;  // how many threads read a slice of each process
    int m_busy = 0;
    std::size_t m_most;
    std::vector<std::thread> m_helpers;
    ProcScan m_result;
};

}  // namespace

std::vector<long> DirectoryNumbers(int dirFd) {
    std::vector<long> numbers;
    while (NextNumbers(dirFd, numbers)) {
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
    const unsigned cores = g_forkedChild.load() || !kForkWatched
                               ? 1u
                               : std::max(1u, std::thread::hardware_concurrency());
    Scan scan(std::move(pids), std::min(cores, kMostThreads));
    scan.Run(1 + scan.Processes() / kProcessesPerThread);
    return scan.Result();
}

}  // namespace ardevo::serialio
