#pragma once
// ardevo-cli and ardevo-balance-sim as real processes, for the end-to-end tests.

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>
#include <functional>

#include "app/texts.h"
#include "sim_process.h"

namespace cli_test {

inline const QString kCli = QStringLiteral(ARDEVO_CLI_PATH);

// A JSON array the program printed; what is no JSON is said, and reads as an empty array.
inline QJsonArray JsonArray(const QByteArray& text) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError) {
        qWarning("not JSON: %s", text.constData());
    }
    return doc.array();
}

// A JSON array of strings, as the report gives lines.
inline QStringList Strings(const QJsonValue& v) {
    QStringList out;
    for (const QJsonValue& s : v.toArray()) {
        out << s.toString();
    }
    return out;
}

using Sim = ardevo::test::SimProcess;

struct Result {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// One run of `program` with `env`; `input` goes to its standard input, which then closes.
// `whileRunning` is handed the running program, to wait for what it says (peek at it: what is
// read there is missing from the result).
inline Result Run(const QString& program, const QStringList& args, const QProcessEnvironment& env,
                  const QByteArray& input = {},
                  const std::function<void(QProcess&)>& whileRunning = {}) {
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, args);
    process.waitForStarted(5000);
    if (!input.isEmpty()) {
        process.write(input);
        process.waitForBytesWritten(5000);
    }
    if (whileRunning) {
        whileRunning(process);
    }
    process.closeWriteChannel();
    if (!process.waitForFinished(60000)) {
        process.kill();
    }
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

// What every command-line test starts from: a fresh XDG_CONFIG_HOME and XDG_STATE_HOME for
// each test function, so the user's profile and audit trail are never touched, and the COM
// names of the virtual balances it runs.
class CliFixture : public QObject {
protected:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_ports;  // ARDEVO_PORTS for the runs: "COM1=/dev/pts/N;COM2=..."
    // The runs' time zone: UTC unless a test picks another, whatever the machine's is.
    QString m_zone;

    // Call from each test class's init().
    void Fresh() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_ports.clear();
        m_zone = "UTC";
    }
    QProcessEnvironment Environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", m_dir->path());
        env.insert("XDG_STATE_HOME", m_dir->filePath("state"));
        env.insert("ARDEVO_PORTS", m_ports);
        env.insert("LANG", "C.UTF-8");
        env.insert("TZ", m_zone);
        return env;
    }
    Result RunCli(const QStringList& args, const QByteArray& input = {},
                  const std::function<void(QProcess&)>& whileRunning = {}) const {
        return Run(kCli, args, Environment(), input, whileRunning);
    }
    static QByteArray Text(TextId id, std::int32_t language = ardevo::kLanguageEnglish) {
        return QByteArray::fromStdString(ardevo::GetTextUtf8(id, language));
    }
    // A file of this test function's folder.
    QString Path(const QString& name) const { return m_dir->filePath(name); }
    // A manifest of these bytes, "m.csv" in this test function's folder.
    QString Manifest(const QByteArray& bytes) const {
        QFile f(Path("m.csv"));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return f.fileName();
    }
    // The audit trail the runs of this test function write.
    QString TrailPath() const { return m_dir->filePath("state/ardevo/header-log.jsonl"); }
    void AddPorts(const QString& ports) { m_ports += (m_ports.isEmpty() ? "" : ";") + ports; }
    static QByteArray Read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
};

}  // namespace cli_test
