// What the package ships beside the programs: manual pages without a warning that document
// every option, bash and zsh completion that offer options, models, COM names and files, the
// install places, and AppStream metadata and desktop entry that their validators accept.

#include <QtTest>

#include "cli_support.h"

using cli_test::Result;
using cli_test::Sim;

namespace {

// Both macros have to be string literals handed in by the build, because QStringLiteral accepts
// nothing but a literal.
const QString kSource = QStringLiteral(ARDEVO_SOURCE_DIR);
const QString kBuild = QStringLiteral(ARDEVO_BUILD_DIR);

QString Source(const QString& path) {
    return kSource + "/" + path;
}

// An unreadable file gives the same empty array as an empty one. The contains checks then fail
// with their "lacks" message, but a comparison of two unreadable files would pass, so check
// existence before comparing.
QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

Result Tool(const QString& program, const QStringList& args) {
    return cli_test::Run(program, args, QProcessEnvironment::systemEnvironment());
}

// Every option --help names: "  -q, --quiet ..." and "  --file FILE ...".
QStringList HelpOptions() {
    // The language is fixed so that the text being parsed does not follow the locale of the
    // machine running the test.
    const Result help = Tool(cli_test::kCli, {"--help", "--lang", "en"});
    QStringList options;
    // Group 1 is the optional short form with its comma and space, group 2 the long name. "  -q,
    // --quiet" gives "-q, " and "--quiet"; "  --file FILE" leaves group 1 empty and gives
    // "--file". The anchor and the two spaces keep out options mentioned inside a description, and
    // a line indented more deeply does not match.
    static const QRegularExpression option(R"(^  (-\w, )?(--[a-z-]+))");
    for (const QByteArray& line : help.out.split('\n')) {
        const auto m = option.match(QString::fromUtf8(line));
        if (!m.hasMatch()) {
            continue;
        }
        // Group 1 still carries its separator, so "-q, " is cut to its first two characters, "-q".
        if (!m.captured(1).isEmpty()) {
            options << m.captured(1).left(2);
        }
        options << m.captured(2);
    }
    return options;
}

}  // namespace

// The tests run the real tools on the source tree and the build tree, so bash, zsh, cmake and both
// validators must be on the PATH. The one shared state is m_ports: bashCompletes sets it from its
// simulator before BashComplete passes it on to the shell.
class TstPackaging : public QObject {
    Q_OBJECT

    QString m_ports;

    // The bash completion function for `words`, the last one being completed.
    QStringList BashComplete(const QStringList& words) {
        // Bash fills COMP_WORDS and COMP_CWORD itself when Tab is pressed; here the script sets
        // them by hand, calls the function and prints COMPREPLY one entry per line. Each word goes
        // between single quotes, so a test word must not contain one.
        QString script =
            "source '" + Source("packaging/linux/completion/ardevo-cli.bash") + "'\nCOMP_WORDS=(";
        for (const QString& w : words) {
            script += "'" + w + "' ";
        }
        // COMP_CWORD counts from zero: for the program, --model and OL it is 2, the index of OL.
        script += ")\nCOMP_CWORD=" + QString::number(words.size() - 1) +
                  "\n_ardevo_cli\nprintf '%s\\n' \"${COMPREPLY[@]}\"\n";
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ARDEVO_PORTS", m_ports);
        // An empty configuration directory keeps the user's own settings out of the result. It is
        // deleted when the function returns, after bash has ended.
        QTemporaryDir config;
        env.insert("XDG_CONFIG_HOME", config.path());
        const Result r = cli_test::Run("bash", {"-c", script}, env);
        // With an empty COMPREPLY, printf still writes one bare newline; skipping empty parts
        // turns that into an empty list.
        QStringList got = QString::fromUtf8(r.out).split('\n', Qt::SkipEmptyParts);
        // Sorting makes the order of the offers irrelevant, but the expected lists in the rows
        // must be in sorted order.
        got.sort();
        return got;
    }

private slots:
    void manPagesHaveNoWarnings() {
        const Result r = Tool("bash", {Source("scripts/check-man")});
        QVERIFY2(r.status == 0, r.err.constData());
        // The exit status alone would also be zero for a run that found no pages, so the count is
        // checked too. It has to change when a page is added or removed.
        QVERIFY(r.out.contains("3 checked"));
    }

    void everyOptionIsDocumentedAndCompleted() {
        const QStringList options = HelpOptions();
        // If the help layout changed and the pattern matched nothing, the loop below would pass
        // without checking an option. This lower bound prevents that.
        QVERIFY2(options.size() >= 20, qPrintable(options.join(' ')));
        QByteArray man = ReadFile(Source("packaging/linux/man/ardevo-cli.1"));
        // The page source writes option dashes as a backslash and a dash; they are made plain so
        // that the names from --help can be found.
        man.replace("\\-", "-");
        const QByteArray bash = ReadFile(Source("packaging/linux/completion/ardevo-cli.bash"));
        const QByteArray zsh = ReadFile(Source("packaging/linux/completion/_ardevo-cli"));
        for (const QString& o : options) {
            const QByteArray word = o.toUtf8();
            // As a word in bold, as OPTIONS and SYNOPSIS set them.
            const QRegularExpression bold(
                "^\\.B[IR]? (.* )?\"?" + QRegularExpression::escape(o) + "(?![\\w-])",
                QRegularExpression::MultilineOption);
            // The lookahead at the end of the pattern refuses longer names: a page with only
            // --list-models would not document an option called --list. The text before the option
            // is optional, so it may also stand later on a bold line.
            QVERIFY2(bold.match(QString::fromUtf8(man)).hasMatch(), "ardevo-cli.1 lacks " + word);
            // The option counts as a word in a list, in the middle or at the end of a line, or as
            // a case label before a closing parenthesis.
            QVERIFY2(bash.contains(" " + word + " ") || bash.contains(" " + word + "\n") ||
                         bash.contains(word + ")"),
                     "the bash completion lacks " + word);
            // The option opens a quoted specification or belongs to a brace pair: for {-q,--quiet}
            // the short form matches with the brace in front, the long one with the brace behind.
            QVERIFY2(zsh.contains("'" + word) || zsh.contains("," + word + "}") ||
                         zsh.contains("{" + word + ","),
                     "the zsh completion lacks " + word);
        }
    }

    // Each row leaves out the program name, and its last word is the one under the cursor; an
    // empty last word means the cursor stands after a space.
    void bashCompletes_data() {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("options") << QStringList{"--li"}
                                 << QStringList{"--list-models", "--list-ports"};
        QTest::newRow("commands") << QStringList{"g"} << QStringList{"get"};
        QTest::newRow("no command after one") << QStringList{"get", ""} << QStringList{};
        QTest::newRow("models from the catalogue")
            << QStringList{"--model", "OL"} << QStringList{"OLDN", "OLPN", "OLYN"};
        // Bash breaks words at the equals sign by default, so --model=SY reaches the function as
        // three words.
        QTest::newRow("models after =")
            << QStringList{"--model", "=", "SY"} << QStringList{"SYD", "SYP", "SYY"};
        // The offers come in the catalogue's spelling, so what was typed in small letters is
        // replaced and not merely extended.
        QTest::newRow("models in any letter case")
            << QStringList{"--model", "ol"} << QStringList{"OLDN", "OLPN", "OLYN"};
        QTest::newRow("models in mixed case after =")
            << QStringList{"--model", "=", "sY"} << QStringList{"SYD", "SYP", "SYY"};
        QTest::newRow("one model completes whole")
            << QStringList{"--model", "oly"} << QStringList{"OLYN"};
        // COM47 is the number given to the simulator in bashCompletes; the two must agree.
        QTest::newRow("COM names from --list-ports")
            << QStringList{"--port", "COM4"} << QStringList{"COM47"};
        QTest::newRow("parity") << QStringList{"--parity", "e"} << QStringList{"even"};
        QTest::newRow("handshake after =")
            << QStringList{"--handshake", "=", ""} << QStringList{"hardware", "off", "software"};
        QTest::newRow("files") << QStringList{"--file", Source("packaging/linux/completion/_ard")}
                               << QStringList{Source("packaging/linux/completion/_ardevo-cli")};
    }
    void bashCompletes() {
        QFETCH(QStringList, words);
        QFETCH(QStringList, expected);
        // The simulator must live until the comparison is done, since the completion asks for the
        // ports while it runs.
        Sim sim({"--model", "MYD", "--com", "47"});
        m_ports = sim.ports;
        QCOMPARE(BashComplete(QStringList{cli_test::kCli} + words), expected);
    }

    void zshCompletionParses() {
        // With -n zsh reads the script without executing it, so this proves the syntax and not the
        // offers.
        const Result r = Tool("zsh", {"-n", Source("packaging/linux/completion/_ardevo-cli")});
        QVERIFY2(r.status == 0, r.err.constData());
    }

    void installPutsThemWhereTheShellsAndManLook() {
        QTemporaryDir prefix;
        // Installing does not build, so the build tree must be complete beforehand. The temporary
        // prefix keeps the system untouched and is removed at the end.
        const Result r = Tool("cmake", {"--install", kBuild, "--prefix", prefix.path()});
        QVERIFY2(r.status == 0, r.err.constData());
        for (const char* path :
             {"share/bash-completion/completions/ardevo-cli",
              "share/zsh/vendor-completions/_ardevo-cli", "share/man/man1/ardevo-cli.1.gz",
              "share/man/man1/ardevo.1.gz", "share/man/man1/ardevo-balance-sim.1.gz",
              "share/metainfo/org.zolm.Ardevo.metainfo.xml"}) {
            QVERIFY2(QFile::exists(prefix.filePath(path)), path);
        }
        QCOMPARE(ReadFile(prefix.filePath("share/bash-completion/completions/ardevo-cli")),
                 ReadFile(Source("packaging/linux/completion/ardevo-cli.bash")));
    }

    void metadataValidates() {
        // Without network access the verdict depends on the file alone. The messages shown on
        // failure are taken from standard output here, not from standard error as for the other
        // tools.
        const Result appstream =
            Tool("appstreamcli",
                 {"validate", "--no-net", Source("packaging/linux/org.zolm.Ardevo.metainfo.xml")});
        QVERIFY2(appstream.status == 0, appstream.out.constData());
        const Result desktop =
            Tool("desktop-file-validate", {Source("packaging/linux/org.zolm.Ardevo.desktop")});
        QVERIFY2(desktop.status == 0, desktop.out.constData());
    }
};

QTEST_GUILESS_MAIN(TstPackaging)
#include "tst_packaging.moc"
