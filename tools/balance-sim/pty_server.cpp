/*
 * Connects a VirtualBalance to the master side of a pseudo-terminal. After Open, Run alternates
 * two steps: ServiceMaster works out whether a program has the port open, hands its bytes to the
 * balance and sends what is due; Wait then sleeps until the port, a signal, standard input or the
 * balance's next deadline needs attention. Traffic both ways passes LineAcceptable, which silences
 * the balance while the program's line settings are wrong. Everything runs on one thread; the
 * signal handler only writes to a pipe that Wait reads.
 */
#include "pty_server.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "header_store.h"
#include "line_speed_check.h"

namespace ardevo::sim {

namespace {

// While nobody holds the slave the master reports hangup at once on every poll, so the
// loop cannot sleep in poll on it; it looks again this often instead.
constexpr int kHangupRecheckMs = 2;

// Global because a signal handler gets no object to work on. Until the pipe exists the -1 makes
// poll skip the entry.
int g_signalPipe[2] = {-1, -1};

// Runs in the middle of other code, so it makes only an async-signal-safe call and restores errno.
// The pipe is non-blocking, so a full one cannot hang the handler.
void OnPrintSignal(int) {
    const char byte = 'p';
    const int saved = errno;
    [[maybe_unused]] const ssize_t n = write(g_signalPipe[1], &byte, 1);
    errno = saved;
}

void InstallPrintSignal() {
    if (g_signalPipe[0] >= 0 || pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        return;
    }
    struct sigaction action {};
    action.sa_handler = OnPrintSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGUSR1, &action, nullptr);
}

}  // namespace

std::string Printable(const std::string& bytes) {
    return EscapeBytes(bytes, true);
}

PtyServer::PtyServer(ServerOptions options) : m_options(options) {}

PtyServer::~PtyServer() {
    if (m_master >= 0) {
        close(m_master);
    }
}

bool PtyServer::Open(std::string& error) {
    termios raw{};
    // Raw mode from the start keeps the terminal from echoing the balance's output back to it
    // before the program sets the line itself.
    cfmakeraw(&raw);
    cfsetspeed(&raw, B9600);
    int slave = -1;
    char name[256] = {};
    if (openpty(&m_master, &slave, name, &raw, nullptr) != 0) {
        error = std::strerror(errno);
        return false;
    }
    // Holding the slave would hide when the program opens and closes the port: the master
    // reports hangup exactly while nobody has the slave open.
    close(slave);
    fcntl(m_master, F_SETFD, FD_CLOEXEC);
    fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
    // Packet mode tells the balance when the program throws its input away, as it does once
    // the line is set: from then on what the balance sends waits for the program.
    int packets = 1;
    ioctl(m_master, TIOCPKT, &packets);
    m_path = name;
    InstallPrintSignal();
    return true;
}

int PtyServer::Run(VirtualBalance& balance) {
    m_stdinOpen = m_options.readStdin;
    while (true) {
        ServiceMaster(balance);
        if (!Wait(balance)) {
            return 0;
        }
    }
}

void PtyServer::ServiceMaster(VirtualBalance& balance) {
    pollfd p{m_master, POLLIN, 0};
    poll(&p, 1, 0);
    // Input is tested before hangup, so bytes written just before the program closed the port are
    // still read, even if the opening itself was missed.
    if ((p.revents & POLLIN) != 0) {
        if (!balance.Connected()) {
            balance.Connect();
            m_warnedLine = false;
            if (m_options.verbose) {
                std::fprintf(stderr, "[sim] port opened\n");
            }
        }
        ReadProgram(balance);
    } else if ((p.revents & (POLLHUP | POLLERR)) != 0) {
        if (balance.Connected()) {
            balance.Disconnect();
            if (m_options.verbose) {
                std::fprintf(stderr, "[sim] port closed\n");
            }
        }
        return;
    } else if (!balance.Connected()) {
        // Neither input nor hangup means that a program holds the port and has sent nothing yet.
        balance.Connect();
        m_warnedLine = false;
        if (m_options.verbose) {
            std::fprintf(stderr, "[sim] port opened\n");
        }
    }
    SendDue(balance);
}

void PtyServer::ReadProgram(VirtualBalance& balance) {
    char buffer[512];
    const ssize_t n = read(m_master, buffer, sizeof buffer);
    if (n <= 0) {
        return;
    }
    // In packet mode the first byte of each read is a status and data follows only a zero: "H"
    // arrives as 00 48, so n is 2 and one byte is passed on.
    if (buffer[0] != TIOCPKT_DATA) {  // a packet of status alone
        if ((buffer[0] & TIOCPKT_FLUSHREAD) != 0) {
            balance.InputFlushed();
        }
        return;
    }
    const std::string bytes(buffer + 1, static_cast<std::size_t>(n - 1));
    Log("program -> balance", bytes);
    if (LineAcceptable()) {
        balance.Receive(bytes);
    }
}

void PtyServer::SendDue(VirtualBalance& balance) {
    std::string out = balance.TakeDue();
    // Bytes already taken are dropped when the line is wrong, not kept for later.
    if (out.empty() || !LineAcceptable()) {
        return;
    }
    Log("balance -> program", out);
    std::size_t sent = 0;
    while (sent < out.size()) {
        const ssize_t n = write(m_master, out.data() + sent, out.size() - sent);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
        } else if (errno == EAGAIN || errno == EINTR) {
            // The master is non-blocking, so a full buffer gives EAGAIN; wait up to 10 ms for
            // room, then go on from sent.
            pollfd p{m_master, POLLOUT, 0};
            poll(&p, 1, 10);
        } else {
            return;  // the program went away while we spoke
        }
    }
}

bool PtyServer::LineAcceptable() {
    if (m_options.lenient) {
        return true;
    }
    termios t{};
    // On Linux the master returns the settings the program made on the slave. If they cannot be
    // read, the line counts as acceptable.
    if (tcgetattr(m_master, &t) != 0) {
        return true;
    }
    const ObservedLine seen = Observe(t);
    if (Matches(seen, m_options.expected)) {
        return true;
    }
    // One warning per opening of the port, as ServiceMaster resets the mark on connect; verbose
    // repeats it each time.
    if (!m_warnedLine || m_options.verbose) {
        std::fprintf(stderr, "[sim] line set to %s, balance expects %d baud: staying silent\n",
                     Describe(seen).c_str(), m_options.expected.Baudrate);
        m_warnedLine = true;
    }
    return false;
}

bool PtyServer::Wait(VirtualBalance& balance) {
    pollfd fds[3];
    nfds_t count = 0;
    fds[count++] = {g_signalPipe[0], POLLIN, 0};
    const int stdinIndex = m_stdinOpen ? static_cast<int>(count) : -1;
    if (m_stdinOpen) {
        fds[count++] = {STDIN_FILENO, POLLIN, 0};
    }
    int timeout = kHangupRecheckMs;
    if (balance.Connected()) {
        fds[count++] = {m_master, POLLIN, 0};
        const auto next = balance.MsUntilNext();
        // With nothing scheduled, -1 sleeps until a descriptor wakes the loop.
        timeout = next ? static_cast<int>(*next) : -1;
    }
    if (poll(fds, count, timeout) < 0 && errno != EINTR) {
        return false;
    }
    if ((fds[0].revents & POLLIN) != 0) {
        char drained[64];
        const ssize_t n = read(g_signalPipe[0], drained, sizeof drained);
        // Each byte is one signal and so one press. ServiceMaster runs first so that the press
        // meets the current state of the port.
        for (ssize_t i = 0; i < n; ++i) {
            ServiceMaster(balance);
            balance.PressPrintKey();
        }
    }
    // A closed pipe may report hangup without input; the read then returns 0 and ends the run.
    if (stdinIndex >= 0 && (fds[stdinIndex].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
        return ReadStdin(balance);
    }
    return true;
}

bool PtyServer::ReadStdin(VirtualBalance& balance) {
    char buffer[256];
    const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
    if (n <= 0) {
        return n < 0 && errno == EINTR;  // end of input ends the balance
    }
    for (ssize_t i = 0; i < n; ++i) {
        if (buffer[i] != '\n') {
            // A line may arrive over several reads, so it collects in m_stdinLine. Characters past
            // 256 are dropped; such a line matches no command.
            if (m_stdinLine.size() < 256) {
                m_stdinLine += buffer[i];
            }
            continue;
        }
        if (m_stdinLine == "p" || m_stdinLine == "print") {
            ServiceMaster(balance);
            balance.PressPrintKey();
        } else if (m_stdinLine == "show") {
            for (const std::string& line : balance.Header()) {
                std::printf("%s\n", Printable(line).c_str());
            }
            std::fflush(stdout);
        }
        m_stdinLine.clear();
    }
    return true;
}

void PtyServer::Log(const char* direction, const std::string& bytes) const {
    if (!m_options.verbose) {
        return;
    }
    std::string hex;
    for (const char c : bytes) {
        // Room for a space, two digits and the terminator, as in " 0D".
        char h[4];
        std::snprintf(h, sizeof h, " %02X", static_cast<unsigned char>(c));
        hex += h;
    }
    std::fprintf(stderr, "[sim] %s: \"%s\" |%s\n", direction, Printable(bytes).c_str(),
                 hex.c_str());
}

}  // namespace ardevo::sim
