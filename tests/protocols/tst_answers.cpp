// The pure byte functions of both protocols.

#include <QtTest>

#include "balance/answers.h"

using namespace ardevo::answers;

namespace {
// The conversion goes by size, so NUL bytes and bytes above 127 reach the functions under test
// unchanged.
std::string B(const QByteArray& a) {
    return a.toStdString();
}
}  // namespace

// The functions under test are plain conversions from bytes to bytes, so no test depends on
// another or on their order. Where a _data method exists, Qt Test runs the test of the same name
// once for each of its rows.
class TstAnswers : public QObject {
    Q_OBJECT

private slots:
    void setCommand_data() {
        QTest::addColumn<int>("line");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("command");
        QTest::newRow("ABC in quotes") << 1 << QByteArray("ABC") << QByteArray("I31 1 \"ABC\"\r\n");
        // The quotes must stay even without text: without them the command would read "I31 2",
        // which is what BuildGetCommand sends to ask for the line.
        QTest::newRow("empty line gives two quotes")
            << 2 << QByteArray() << QByteArray("I31 2 \"\"\r\n");
        // The quote in the text goes out as it is. Reading works the same way round: the getAnswer
        // rows with an inner quote take the last quote as the closing one.
        QTest::newRow("inner quote not escaped")
            << 3 << QByteArray("a\"b") << QByteArray("I31 3 \"a\"b\"\r\n");
        QTest::newRow("spaces kept") << 5 << QByteArray("  ") << QByteArray("I31 5 \"  \"\r\n");
        // The byte 0xFC must go out as one byte; a detour through a Unicode string could turn it
        // into two.
        QTest::newRow("high bytes kept")
            << 4 << QByteArray("\xFC") << QByteArray("I31 4 \"\xFC\"\r\n");
    }
    void setCommand() {
        QFETCH(int, line);
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, command);
        QCOMPARE(QByteArray::fromStdString(BuildSetCommand(line, B(text))), command);
    }

    void getCommand() {
        // Asking for a line differs from setting it only by the missing quoted text.
        QCOMPARE(BuildGetCommand(1), std::string("I31 1\r\n"));
        QCOMPARE(BuildGetCommand(5), std::string("I31 5\r\n"));
    }

    void answerBegins_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QByteArray>("prefix");
        QTest::addColumn<bool>("begins");
        QTest::newRow("exact") << QByteArray("I4 A") << QByteArray("I4 A") << true;
        QTest::newRow("with the rest")
            << QByteArray("I4 A \"123\"\r\n") << QByteArray("I4 A") << true;
        // The comparison starts at the very first byte; nothing is trimmed or searched for.
        QTest::newRow("leading space") << QByteArray(" I4 A\r\n") << QByteArray("I4 A") << false;
        QTest::newRow("prefix later only") << QByteArray("xI31 A") << QByteArray("I31 A") << false;
        // The refusal shares its first four bytes with the prefix, so the letter after the space
        // decides.
        QTest::newRow("refusal") << QByteArray("I31 L\r\n") << QByteArray("I31 A") << false;
        QTest::newRow("too short") << QByteArray("I31 ") << QByteArray("I31 A") << false;
        QTest::newRow("empty") << QByteArray() << QByteArray("I4 A") << false;
        // The length is given because the constructor would otherwise stop at the NUL, and the row
        // would test "I4" alone.
        QTest::newRow("NUL inside the prefix ends the text")
            << QByteArray("I4\0A", 4) << QByteArray("I4 A") << false;
        // The four bytes of the prefix are complete before the NUL, so what follows no longer
        // counts.
        QTest::newRow("NUL behind the prefix does not matter")
            << QByteArray("I4 A\0zz", 7) << QByteArray("I4 A") << true;
        QTest::newRow("leading NUL") << QByteArray("\0I4 A", 5) << QByteArray("I4 A") << false;
    }
    void answerBegins() {
        QFETCH(QByteArray, answer);
        QFETCH(QByteArray, prefix);
        QFETCH(bool, begins);
        QCOMPARE(AnswerBegins(B(answer), B(prefix)), begins);
    }

    void getAnswer_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QByteArray>("text");
        // The text starts after nine bytes, the last of them the opening quote, and ends before
        // the closing quote and CR LF. Here that is 16 bytes, less 9 in front and 3 behind,
        // leaving the 4 of TEXT.
        QTest::newRow("TEXT") << QByteArray("I31 A 2 \"TEXT\"\r\n") << QByteArray("TEXT");
        // Nine bytes in front and three behind make twelve, so nothing is left for the text;
        // shorter answers must give an empty text too.
        QTest::newRow("twelve bytes") << QByteArray("I31 A 2 \"\"\r\n") << QByteArray();
        QTest::newRow("seven bytes") << QByteArray("I31 A\r\n") << QByteArray();
        QTest::newRow("eleven bytes") << QByteArray("I31 A 2 \"\"\r") << QByteArray();
        // These 13 bytes have only two behind the text. Dropping a fixed three would lose the Y,
        // so the closing quote sets the end.
        QTest::newRow("a CR alone keeps the last character")
            << QByteArray("I31 A 2 \"XY\"\r") << QByteArray("XY");
        QTest::newRow("CR alone, inner quote")
            << QByteArray("I31 A 1 \"a\"b\"\r") << QByteArray("a\"b");
        // Without a closing quote the end goes by position: 16 bytes less 9 and 3 leave four, and
        // the E is lost with CR LF.
        QTest::newRow("no closing quote: all but three bytes")
            << QByteArray("I31 A 3 \"ABCDE\r\n") << QByteArray("ABCD");
        // The same rule on 12 bytes leaves nothing, although three characters of the text had
        // arrived.
        QTest::newRow("cut short by the wait, no closing quote")
            << QByteArray("I31 A 3 \"ABC") << QByteArray();
        // The opening quote is the ninth byte and must not be taken for a closing one. The cut by
        // position then leaves 13 less 12, one byte, the first CR.
        QTest::newRow("a quote among the nine leading bytes only")
            << QByteArray("I31 A 3 \"\r\n\r\n") << QByteArray("\r");
        QTest::newRow("inner quote") << QByteArray("I31 A 1 \"a\"b\"\r\n") << QByteArray("a\"b");
        // The length of 15 is nine bytes, the three of the text with its NUL, and three at the
        // end.
        QTest::newRow("NUL kept") << QByteArray("I31 A 1 \"a\0b\"\r\n", 15)
                                  << QByteArray("a\0b", 3);
    }
    void getAnswer() {
        QFETCH(QByteArray, answer);
        QFETCH(QByteArray, text);
        QCOMPARE(QByteArray::fromStdString(ParseGetAnswer(B(answer))), text);
    }

    void answerIsForLine_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("line");
        QTest::addColumn<bool>("forLine");
        // The line digit is the seventh byte, after "I31 A" and a space.
        QTest::newRow("its own digit") << QByteArray("I31 A 2 \"T\"\r\n") << 2 << true;
        QTest::newRow("another line's digit") << QByteArray("I31 A 3 \"T\"\r\n") << 2 << false;
        QTest::newRow("line 1 answered as 5") << QByteArray("I31 A 5 \"\"\r\n") << 1 << false;
        // An answer that names no line cannot contradict the one asked for, so it is accepted;
        // only a different digit is refused.
        QTest::newRow("I31 A alone says nothing else") << QByteArray("I31 A\r\n") << 4 << true;
        QTest::newRow("I31 A, space, no digit") << QByteArray("I31 A \r\n") << 4 << true;
        // The digit may be the last byte of the answer, so a check of the length must not demand
        // more behind it.
        QTest::newRow("digit with nothing after it") << QByteArray("I31 A 4") << 4 << true;
        QTest::newRow("wrong digit with nothing after it") << QByteArray("I31 A 7") << 4 << false;
    }
    void answerIsForLine() {
        QFETCH(QByteArray, answer);
        QFETCH(int, line);
        QFETCH(bool, forLine);
        QCOMPARE(AnswerIsForLine(B(answer), line), forLine);
    }

    void printKeyLine_data() {
        QTest::addColumn<QByteArray>("received");
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("HEADER 1 CR LF") << QByteArray("HEADER 1\r\n") << QByteArray("HEADER 1");
        QTest::newRow("CR LF alone") << QByteArray("\r\n") << QByteArray();
        // The last two bytes are dropped whatever they are, without looking for CR or LF. So "AB"
        // with LF alone gives "A", and "ABCD" gives "AB".
        QTest::newRow("AB LF loses B") << QByteArray("AB\n") << QByteArray("A");
        // With fewer than two bytes there is nothing to keep, and the length must not run below
        // zero.
        QTest::newRow("one byte") << QByteArray("A") << QByteArray();
        QTest::newRow("nothing") << QByteArray() << QByteArray();
        QTest::newRow("cut by the wait") << QByteArray("ABCD") << QByteArray("AB");
    }
    void printKeyLine() {
        QFETCH(QByteArray, received);
        QFETCH(QByteArray, line);
        QCOMPARE(QByteArray::fromStdString(PrintKeyLine(B(received))), line);
    }

    void printKeyRecord() {
        // A record is the line number, the text and CR LF, with no separator and no quotes added;
        // quotes in the text pass through, as the third case shows.
        QCOMPARE(PrintKeyRecord(1, "ABC"), std::string("1ABC\r\n"));
        QCOMPARE(PrintKeyRecord(2, ""), std::string("2\r\n"));
        QCOMPARE(PrintKeyRecord(3, "\"q\""), std::string("3\"q\"\r\n"));
    }

    void identity_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QByteArray>("identity");
        // What follows the prefix is taken without the spaces and line end around it, and then
        // without one enclosing pair of quotes.
        QTest::newRow("quoted serial number")
            << QByteArray("I4 A \"1234567890\"\r\n") << QByteArray("1234567890");
        QTest::newRow("unquoted") << QByteArray("I4 A B123\r\n") << QByteArray("B123");
        QTest::newRow("inner spaces kept")
            << QByteArray("I4 A \"SN 12 34\"\r\n") << QByteArray("SN 12 34");
        QTest::newRow("no line feed within the wait")
            << QByteArray("I4 A \"77\"") << QByteArray("77");
        QTest::newRow("nothing after the prefix") << QByteArray("I4 A\r\n") << QByteArray("");
        // A single quote character is no pair, so it is part of the identity.
        QTest::newRow("one quote alone stays") << QByteArray("I4 A \"\r\n") << QByteArray("\"");
        // Only the outermost pair goes: from "a" "b" the first and last quote are removed and the
        // two in the middle stay.
        QTest::newRow("inner quotes stay")
            << QByteArray("I4 A \"a\" \"b\"\r\n") << QByteArray("a\" \"b");
    }

    void identity() {
        QFETCH(QByteArray, answer);
        QFETCH(QByteArray, identity);
        QCOMPARE(QByteArray::fromStdString(ParseIdentity(B(answer))), identity);
    }

    void answerComplete_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("complete");
        // A line is whole when it ends in CR and its text, if it has one, is closed by a quote
        // just before that CR.
        QTest::newRow("status") << QByteArray("I31 A\r") << true;
        QTest::newRow("closed text") << QByteArray("I31 A 1 \"ab\"\r") << true;
        // Counting quotes would go wrong here, as there are three of them; what matters is the
        // quote before the CR.
        QTest::newRow("quote inside the text") << QByteArray("I31 A 1 \"a\"b\"\r") << true;
        QTest::newRow("identity") << QByteArray("I4 A \"0815\"\r") << true;
        // The CR may belong to a text that is still arriving, so it does not end the answer.
        QTest::newRow("open text") << QByteArray("I31 A 1 \"ab\r") << false;
        QTest::newRow("no CR yet") << QByteArray("I31 A 1 \"ab\"") << false;
        QTest::newRow("nothing") << QByteArray() << false;
    }
    void answerComplete() {
        QFETCH(QByteArray, line);
        // QTEST compares with the column of that name directly, which is why only the line is
        // fetched.
        QTEST(AnswerComplete(line.toStdString()), "complete");
    }
};

QTEST_GUILESS_MAIN(TstAnswers)
#include "tst_answers.moc"
