/*
 * Checks the table of embedded label resources: lookup by name, the init scripts byte for byte,
 * and the logo as a PCX picture. Word and Byte read the picture's header, and DecodeRle unpacks
 * its data independently of EncodePcxLine, the encoder under test. The unpacked picture is then
 * compared with what DrawZolmLogo draws. The template rows are matched with the forms they name.
 */
#include <QtTest>

#include <bit>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "labels/label_resources.h"
#include "labels/label_templates.h"
#include "labels/pcx.h"
#include "labels/zolm_logo.h"

using ardevo::labels::FindLabelResource;
using ardevo::labels::LabelResourceKind;
using ardevo::labels::LabelResources;

namespace {

// Reads a 16-bit number with the low byte first, as PCX stores it: FA 00 gives 250. The casts keep
// bytes from 0x80 up from turning negative.
int Word(const std::string& b, std::size_t at) {
    return static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8);
}

int Byte(const std::string& b, std::size_t at) {
    return static_cast<unsigned char>(b[at]);
}

// Decodes `lines` scan lines of `perLine` bytes each, starting at `at`; a run that would cross
// the end of a line, or data left over or missing, fails.
QByteArray DecodeRle(const std::string& file, std::size_t at, int lines, int perLine,
                     QString* error) {
    QByteArray out;
    for (int line = 0; line < lines; ++line) {
        int filled = 0;
        while (filled < perLine) {
            if (at >= file.size()) {
                *error = QString("data ends in line %1").arg(line);
                return {};
            }
            int count = 1;
            int value = Byte(file, at++);
            // A byte with both top bits set is a count in its low six bits, and the next byte is
            // the value: C3 FF stands for three FF bytes. Other bytes stand for themselves.
            if ((value & 0xC0) == 0xC0) {
                count = value & 0x3F;
                if (at >= file.size()) {
                    *error = "count byte at the end";
                    return {};
                }
                value = Byte(file, at++);
            }
            // A count of 0 would add nothing to the line, and a run past perLine would spill into
            // the next one; both are refused before anything is appended.
            if (count == 0 || filled + count > perLine) {
                *error = QString("run of %1 crosses the end of line %2").arg(count).arg(line);
                return {};
            }
            out.append(QByteArray(count, static_cast<char>(value)));
            filled += count;
        }
    }
    if (at != file.size()) {
        *error = QString("%1 bytes after the picture").arg(file.size() - at);
        return {};
    }
    // *error is left untouched on success, so the caller must pass in an empty string and test it
    // afterwards.
    return out;
}

}  // namespace

class LabelResourcesTest : public QObject {
    Q_OBJECT
private slots:
    void allTwentyByName() {
        const auto& all = LabelResources();
        // Sixteen forms, three init scripts and the logo make 20.
        QCOMPARE(all.size(), std::size_t(20));
        std::set<std::string_view> names;
        for (const auto& r : all) {
            names.insert(r.name);
            QVERIFY2(!r.bytes.empty(), std::string(r.name).c_str());
            // Compares addresses, not contents, so a second entry under the same name would fail
            // here.
            QCOMPARE(FindLabelResource(r.name), &r);
        }
        QCOMPARE(names.size(), std::size_t(20));
        QCOMPARE(FindLabelResource("IDT_ZOLMLOGO")->kind, LabelResourceKind::Logo);
        QCOMPARE(FindLabelResource("IDT_INIT_CX_MID")->kind, LabelResourceKind::InitScript);
        QCOMPARE(FindLabelResource("IDT_TEMPLATE3_CX_HIGH")->kind, LabelResourceKind::Form);
    }

    void unknownNames_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("empty") << "";
        QTest::newRow("lower case") << "idt_zolmlogo";
        QTest::newRow("no sixth PK layout") << "IDT_TEMPLATE6_PK";
        QTest::newRow("LOW has two layouts only") << "IDT_TEMPLATE3_CX_LOW";
        QTest::newRow("trailing space") << "IDT_INIT_CX_LOW ";
    }
    void unknownNames() {
        QFETCH(QString, name);
        QVERIFY(FindLabelResource(name.toStdString()) == nullptr);
    }

    // Every template the panel offers names a stored form.
    void everyTemplateRowHasItsForm() {
        int rows = 0;
        // The table ends with a row whose nameId is 0.
        for (const LabelTemplate* row = g_labelTemplates; row->nameId != 0; ++row, ++rows) {
            const auto* form = FindLabelResource(row->resourceName);
            QVERIFY2(form, row->resourceName);
            QCOMPARE(form->kind, LabelResourceKind::Form);
            // The templates that print the logo and the header lines are the ones whose
            // form does.
            const bool withHeader = row->flags == 0x101;
            // Compares two truth values, so it fails both when a flagged template has no logo in
            // its form and when an unflagged one prints it.
            QCOMPARE(form->bytes.find("GG1,5,\"LOGO\"") != std::string::npos, withHeader);
            QCOMPARE(form->bytes.find("\"<HEADER1>\"") != std::string::npos, withHeader);
        }
        QCOMPARE(rows, 16);
    }

    void initScript_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("LOW, five slots")
            << "IDT_INIT_CX_LOW"
            << QByteArray("ICP 1 1 5\r\nICP 1 2 1\r\nICP 1 3 2\r\nICP 1 4 3\r\nICP 1 5 4\r\n");
        QTest::newRow("MID, nine slots")
            << "IDT_INIT_CX_MID"
            << QByteArray(
                   "ICP 1 1 9\r\nICP 1 2 1\r\nICP 1 3 2\r\nICP 1 4 3\r\nICP 1 5 4\r\n"
                   "ICP 1 6 5\r\nICP 1 7 6\r\nICP 1 8 7\r\nICP 1 9 8\r\n");
        QTest::newRow("HIGH, no line end after the last")
            << "IDT_INIT_CX_HIGH"
            << QByteArray(
                   "ICP 1 1 19\r\nICP 1 2 1\r\nICP 1 3 2\r\nICP 1 4 3\r\nICP 1 5 6\r\n"
                   "ICP 1 6 7\r\nICP 1 7 9\r\nICP 1 8 8\r\nICP 1 9 10\r\nICP 1 10 11\r\n"
                   "ICP 1 11 12\r\nICP 1 12 13\r\nICP 1 13 0\r\nICP 1 14 0\r\nICP 1 15 0\r\n"
                   "ICP 1 16 0\r\nICP 1 17 0");
    }
    void initScript() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        const auto* script = FindLabelResource(name.toStdString());
        QVERIFY(script);
        // The whole script is compared, so a missing, swapped or added line shows, and so does the
        // CR LF that the HIGH script leaves out at its end.
        QCOMPARE(QByteArray::fromStdString(script->bytes), bytes);
    }

    void pcxHeader() {
        const std::string& pcx = FindLabelResource("IDT_ZOLMLOGO")->bytes;
        QCOMPARE(pcx.size(), std::size_t(1544));
        QCOMPARE(Byte(pcx, 0), 0x0A);  // ZSoft
        QCOMPARE(Byte(pcx, 1), 5);     // version
        QCOMPARE(Byte(pcx, 2), 1);     // run-length encoding
        QCOMPARE(Byte(pcx, 3), 1);     // bits per pixel
        QCOMPARE(Word(pcx, 4), 0);
        QCOMPARE(Word(pcx, 6), 0);
        // The right and bottom edges are the last coordinates, not sizes: 0 to 223 makes 224
        // pixels, or 28 bytes a line at one bit each, and 0 to 60 makes 61 lines.
        QCOMPARE(Word(pcx, 8), 223);
        QCOMPARE(Word(pcx, 10), 60);
        QCOMPARE(Word(pcx, 12), 250);
        QCOMPARE(Word(pcx, 14), 250);
        for (int i = 16; i < 19; ++i) {
            QCOMPARE(Byte(pcx, i), 0x00);  // palette entry 0: black
        }
        for (int i = 19; i < 22; ++i) {
            QCOMPARE(Byte(pcx, i), 0xFF);  // entry 1: white
        }
        for (int i = 22; i < 64; ++i) {
            QCOMPARE(Byte(pcx, i), 0x00);
        }
        QCOMPARE(Byte(pcx, 65), 1);  // planes
        QCOMPARE(Word(pcx, 66), 28);
    }

    void pcxPictureDecodes() {
        const std::string& pcx = FindLabelResource("IDT_ZOLMLOGO")->bytes;
        QString error;
        // The PCX header takes 128 bytes, so the data starts there. It unpacks to 61 * 28 = 1708
        // bytes.
        const QByteArray picture = DecodeRle(pcx, 128, 61, 28, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(picture.size(), 61 * 28);

        // The drawn wordmark, black on a white border.
        const auto drawn = ardevo::labels::DrawZolmLogo();
        QCOMPARE(picture, QByteArray(reinterpret_cast<const char*>(drawn.bits.data()),
                                     qsizetype(drawn.bits.size())));
        int black = 0;
        for (const char c : picture) {
            // A white pixel is a 1 bit, so the black ones are the zeros: 8 minus the bits set.
            black += 8 - std::popcount(static_cast<unsigned char>(c));
        }
        // Of 13664 pixels, more than 1708 and fewer than 6832 must be black, which rules out an
        // empty or an inverted picture.
        QVERIFY(black > 224 * 61 / 8 && black < 224 * 61 / 2);
        QCOMPARE(picture.left(28), QByteArray(28, '\xFF'));
        QCOMPARE(picture.right(28), QByteArray(28, '\xFF'));
        for (int y = 0; y < 61; ++y) {
            // The first and the last byte of each line are white, a border of at least eight
            // pixels on both sides.
            QCOMPARE(picture[y * 28], '\xFF');
            QCOMPARE(picture[y * 28 + 27], '\xFF');
        }
    }

    void pcxLineEncoding_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QByteArray>("encoded");
        QTest::newRow("lone low byte stands for itself")
            << QByteArray("\x12") << QByteArray("\x12");
        QTest::newRow("lone 0xBF still literal") << QByteArray("\xBF") << QByteArray("\xBF");
        QTest::newRow("lone 0xC0 needs a count") << QByteArray("\xC0") << QByteArray("\xC1\xC0");
        QTest::newRow("lone 0xFF needs a count") << QByteArray("\xFF") << QByteArray("\xC1\xFF");
        // The length of 2 takes in the literal's closing NUL, so the expected bytes are C2 00.
        QTest::newRow("pair becomes a run") << QByteArray(2, '\0') << QByteArray("\xC2", 2);
        QTest::newRow("63 is the longest run") << QByteArray(63, '\xAA') << QByteArray("\xFF\xAA");
        QTest::newRow("64 split 63 and 1") << QByteArray(64, '\xAA') << QByteArray("\xFF\xAA\xAA");
        // The count has six bits, so 63 is its maximum. The one FF left over still needs a count,
        // C1, because its top two bits are set; the AA in the row above needs none.
        QTest::newRow("64 white split into two runs")
            << QByteArray(64, '\xFF') << QByteArray("\xFF\xFF\xC1\xFF");
        QTest::newRow("mixed") << QByteArray("\x01\x01\x02\xF0\x03")
                               << QByteArray("\xC2\x01\x02\xC1\xF0\x03");
        QTest::newRow("empty") << QByteArray() << QByteArray();
    }
    void pcxLineEncoding() {
        QFETCH(QByteArray, line);
        QFETCH(QByteArray, encoded);
        // The encoder gets one line at a time, so a run cannot reach into the next line, which
        // DecodeRle would refuse.
        const std::vector<std::uint8_t> bytes(line.begin(), line.end());
        QCOMPARE(QByteArray::fromStdString(ardevo::labels::EncodePcxLine(bytes)), encoded);
    }
};

QTEST_APPLESS_MAIN(LabelResourcesTest)
#include "tst_label_resources.moc"
