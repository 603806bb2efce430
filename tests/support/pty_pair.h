#pragma once
// A pseudo-terminal for tests that need a real peer on the other end of a CSerialPort: the port
// opens the slave side by its path, the test talks through the master side.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace ardevo::test {

class PtyPair {
public:
    PtyPair() {
        char name[256] = {};
        if (openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0) {
            m_master = m_slave = -1;
            return;
        }
        m_slavePath = name;
        fcntl(m_master, F_SETFD, FD_CLOEXEC);
        fcntl(m_slave, F_SETFD, FD_CLOEXEC);
        // Raw on both sides, so bytes cross exactly as written.
        termios t{};
        tcgetattr(m_slave, &t);
        cfmakeraw(&t);
        tcsetattr(m_slave, TCSANOW, &t);
    }
    ~PtyPair() {
        CloseSlave();
        if (m_master >= 0) {
            close(m_master);
        }
    }
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    bool Ok() const { return m_master >= 0; }
    int Master() const { return m_master; }
    // The test's own slave descriptor, kept open so the master never sees a hang-up; also the
    // place to read back what the port configured (tcgetattr).
    int Slave() const { return m_slave; }
    const std::string& SlavePath() const { return m_slavePath; }
    // Hangs the line up as seen from the port.
    void CloseMaster() {
        if (m_master >= 0) {
            close(m_master);
            m_master = -1;
        }
    }
    void CloseSlave() {
        if (m_slave >= 0) {
            close(m_slave);
            m_slave = -1;
        }
    }

    // Bytes the port will read.
    bool Send(std::string_view bytes) const {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = write(m_master, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                return false;
            }
            done += static_cast<std::size_t>(n);
        }
        return true;
    }

    // What the port wrote: waits up to timeoutMs for the first byte, then takes what is there.
    std::string Receive(int timeoutMs = 1000, std::size_t max = 65536) const {
        std::string out;
        pollfd pfd{m_master, POLLIN, 0};
        if (poll(&pfd, 1, timeoutMs) <= 0 || (pfd.revents & POLLIN) == 0) {
            return out;
        }
        char buffer[4096];
        while (out.size() < max) {
            pfd.revents = 0;
            if (poll(&pfd, 1, 0) <= 0 || (pfd.revents & POLLIN) == 0) {
                break;
            }
            const ssize_t n =
                read(m_master, buffer,
                     sizeof buffer < max - out.size() ? sizeof buffer : max - out.size());
            if (n <= 0) {
                break;
            }
            out.append(buffer, static_cast<std::size_t>(n));
        }
        return out;
    }

    // Exactly `count` bytes the port wrote, or fewer when timeoutMs passed between two of them.
    std::string ReceiveExactly(std::size_t count, int timeoutMs = 1000) const {
        std::string out;
        while (out.size() < count) {
            const std::string part = Receive(timeoutMs, count - out.size());
            if (part.empty()) {
                break;
            }
            out += part;
        }
        return out;
    }

    termios SlaveTermios() const {
        termios t{};
        tcgetattr(m_slave, &t);
        return t;
    }

private:
    int m_master = -1;
    int m_slave = -1;
    std::string m_slavePath;
};

// Sets ARDEVO_PORTS (or another variable) for one scope and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : m_name(name) {
        if (const char* old = std::getenv(name)) {
            m_old = old;
        }
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (m_old) {
            setenv(m_name, m_old->c_str(), 1);
        } else {
            unsetenv(m_name);
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

// "COM7=/dev/pts/3" for ARDEVO_PORTS.
inline std::string PortEntry(const std::string& comName, const PtyPair& pty) {
    return comName + "=" + pty.SlavePath();
}

}  // namespace ardevo::test
