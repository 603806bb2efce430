#pragma once
// ardevo-cli and ardevo-balance-sim as real processes, for the end-to-end tests.

#include <QtTest>
#include <functional>

#include "sim_process.h"

namespace cli_test {

inline const QString kCli = QStringLiteral(ARDEVO_CLI_PATH);

using Sim = ardevo::test::SimProcess;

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
