#pragma once
// Another process that takes something (a port, an open file) and keeps it until it is let go,
// so tests see a holder that is truly someone else.

#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace ardevo::test {

class ChildHold {
public:
    // `take` runs in the child and says whether it got hold; `letGo` runs there before it ends.
    explicit ChildHold(const std::function<bool()>& take, const std::function<void()>& letGo = {}) {
        int ready[2];
        int release[2];
        if (pipe(ready) != 0 || pipe(release) != 0) {
            return;
        }
        m_pid = fork();
        if (m_pid == 0) {
            close(ready[0]);
            close(release[1]);
            (void)!write(ready[1], take() ? "y" : "n", 1);
            char go = 0;
            (void)!read(release[0], &go, 1);
            if (letGo) {
                letGo();
            }
            _exit(0);
        }
        close(ready[1]);
        close(release[0]);
        m_release = release[1];
        char taken = 0;
        m_holding = read(ready[0], &taken, 1) == 1 && taken == 'y';
        close(ready[0]);
    }
    ~ChildHold() { Release(); }
    ChildHold(const ChildHold&) = delete;
    ChildHold& operator=(const ChildHold&) = delete;

    bool Holding() const { return m_holding; }
    long Pid() const { return m_pid; }
    void Release() {
        if (m_release >= 0) {
            close(m_release);  // end of file tells the child to let go and exit
            m_release = -1;
        }
        if (m_pid > 0) {
            waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
    }

private:
    pid_t m_pid = -1;
    int m_release = -1;
    bool m_holding = false;
};

}  // namespace ardevo::test
