#pragma once
// ardevo-balance-sim as a real process on a pseudo-terminal; its standard input stays open for
// as long as it lives. Tests that use it define ARDEVO_SIM_PATH.

#include <signal.h>

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace ardevo::test {

class SimProcess {
public:
    explicit SimProcess(const QStringList& args) {
        m_process.start(QStringLiteral(ARDEVO_SIM_PATH), args);
        if (!m_process.waitForStarted(5000)) {
            return;
        }
        QByteArray out;
        while (!out.contains("ARDEVO_PORTS=") || !out.endsWith('\n')) {
            if (!m_process.waitForReadyRead(5000)) {
                return;
            }
            out += m_process.readAllStandardOutput();
        }
        for (const QByteArray& line : out.split('\n')) {
            if (line.startsWith("ARDEVO_PORTS=")) {
                ports = QString::fromUtf8(line.mid(13));
            }
        }
    }
    ~SimProcess() {
        m_process.closeWriteChannel();  // the end of input ends the balance
        if (!m_process.waitForFinished(3000)) {
            m_process.kill();
        }
        m_process.waitForFinished(1000);
    }
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    void PressPrintKey() {
        m_process.write("p\n");
        m_process.waitForBytesWritten(1000);
    }
    // The same by a signal, which any thread may send.
    void PressPrintKeyFromAnyThread() const {
        ::kill(static_cast<pid_t>(m_process.processId()), SIGUSR1);
    }
    // What the balance wrote to standard error so far: with --verbose, what crossed the wire.
    QByteArray Log() {
        m_process.waitForReadyRead(100);
        m_log += m_process.readAllStandardError();
        return m_log;
    }
    // The pseudo-terminal's path.
    QString Device() const { return ports.section('=', 1); }
    QString ports;  // "COM1=/dev/pts/N"

private:
    QProcess m_process;
    QByteArray m_log;
};

}  // namespace ardevo::test
