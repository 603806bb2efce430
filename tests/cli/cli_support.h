#pragma once
// ardevo-cli and ardevo-balance-sim as real processes, for the end-to-end tests.

#include <QtTest>
#include <functional>

namespace cli_test {

inline const QString kCli = QStringLiteral(ARDEVO_CLI_PATH);
inline const QString kSim = QStringLiteral(ARDEVO_SIM_PATH);

// A virtual balance process; its standard input stays open for as long as it lives. With
// --verbose among its arguments, Log() shows what crossed the wire.
class Sim {
public:
    explicit Sim(const QStringList& args) {
        m_process.start(kSim, args);
        if (!m_process.waitForStarted(5000))
            return;
        QByteArray out;
        while (!out.contains("ARDEVO_PORTS=") || !out.endsWith('\n')) {
            if (!m_process.waitForReadyRead(5000))
                return;
            out += m_process.readAllStandardOutput();
        }
        for (const QByteArray& line : out.split('\n')) {
            if (line.startsWith("ARDEVO_PORTS="))
                ports = QString::fromUtf8(line.mid(13));
        }
    }
    ~Sim() {
        m_process.closeWriteChannel();  // the end of input ends the balance
        if (!m_process.waitForFinished(3000))
            m_process.kill();
        m_process.waitForFinished(1000);
    }
    void PressPrintKey() {
        m_process.write("p\n");
        m_process.waitForBytesWritten(1000);
    }
    QByteArray Log() {
        m_process.waitForReadyRead(100);
        m_log += m_process.readAllStandardError();
        return m_log;
    }
    QString Device() const { return ports.section('=', 1); }
    QString ports;  // "COM1=/dev/pts/N"

private:
    QProcess m_process;
    QByteArray m_log;
};

struct Result {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// One run of `program` with `env`; `input` goes to its standard input, which then closes.
inline Result Run(const QString& program, const QStringList& args, const QProcessEnvironment& env,
                  const QByteArray& input = {}, const std::function<void()>& whileRunning = {}) {
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, args);
    process.waitForStarted(5000);
    if (!input.isEmpty()) {
        process.write(input);
        process.waitForBytesWritten(5000);
    }
    if (whileRunning)
        whileRunning();
    process.closeWriteChannel();
    if (!process.waitForFinished(60000))
        process.kill();
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

}  // namespace cli_test
