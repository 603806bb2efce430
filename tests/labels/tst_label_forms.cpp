/*
 * Checks the embedded label forms line by line against a model of what they must contain. BytesOf
 * fetches a form, SplitCrLf cuts it into lines and Parse sorts these into four groups. The
 * expected side starts from kVars, which tells the variable numbers of a family; SpotRows picks
 * print rows of a layout with them and Render spells the rows out. Most checks run over the shared
 * form_data table. Only bytesAndGroups reports the structural error itself, while the others go
 * through ParsedOrEmpty and fail on a comparison.
 */
#include <QtTest>

#include <map>
#include <optional>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "labels/label_forms.h"
#include "labels/label_resources.h"

using ardevo::labels::FindLabelResource;

namespace {

// The variable numbers of each family, by what they carry; -1 where the family sends none.
struct Vars {
    int grossValue, grossUnit, tareValue, tareUnit, netValue, netUnit;
    int apwValue, apwUnit, refPieces, count, date, time, number;
    int declared;  // V00 up to declared - 1
};

// The values stand in the order of the fields of Vars, so a new field must be added at the same
// place in each row. PK, for example, has gross in V03 and V04, tare in V05 and V06, net in V01
// and V02, and declares V00 to V14. Numbers without a field, such as V08 of PK, count only in the
// last value.
const std::map<std::string, Vars> kVars = {
    {"PK", {3, 4, 5, 6, 1, 2, 9, 10, 11, 7, -1, -1, -1, 15}},
    {"LOW", {6, 7, 8, 9, 10, 11, -1, -1, -1, -1, -1, -1, -1, 12}},
    {"MID", {7, 8, 9, 10, 11, 12, 13, 14, 15, 17, -1, -1, -1, 19}},
    {"HIGH", {9, 10, 13, 14, 11, 12, 15, 16, 17, 19, 6, 7, 8, 23}},
};

// Ref(7) gives ""V07, with two digits as in the declarations. For a variable the family does not
// send, Ref(-1) gives ""V-1, which cannot match a well-formed print line.
std::string Ref(int variable) {
    return QString::asprintf("\"\"V%02d", variable).toStdString();
}

// A print line as it must stand in the form. font 0: a barcode or the logo.
struct Row {
    char command;  // 'A', 'B' or 'G' (GG)
    int x;
    int y;
    // Render uses the font for 'A' rows only; a barcode has its own fixed fields.
    int font;
    std::string data;  // what follows the last fixed field
    // Set for rows that belong to the HIGH family alone; spotRows demands that they are absent
    // from the forms of the other families.
    bool highOnly = false;
};

std::string Quoted(const char* text) {
    return std::string("\"") + text + "\"";
}

// A few rows of each layout, in the order the layout prints them.
std::vector<Row> SpotRows(int layout, const Vars& v) {
    const Row logo{'G', 1, 5, 0, "\"LOGO\""};
    switch (layout) {
        case 1:
            return {{'A', 30, 75, 4, Quoted("T")},
                    {'A', 180, 130, 3, Ref(v.netValue)},
                    {'A', 320, 30, 3, Ref(v.grossUnit)},
                    {'B', 180, 170, 0, Ref(v.netValue)}};
        case 2:
            return {logo,
                    {'A', 30, 80, 4, Quoted("<HEADER1>")},
                    {'A', 30, 240, 4, Quoted("<HEADER5>")},
                    {'A', 30, 345, 4, Quoted("T")},
                    {'A', 180, 390, 3, Ref(v.netValue)},
                    {'A', 320, 300, 3, Ref(v.grossUnit)},
                    {'B', 30, 440, 0, Ref(v.netValue)}};
        case 3:
            return {{'A', 30, 60, 4, Quoted("G")},        {'A', 180, 110, 3, Ref(v.tareValue)},
                    {'A', 350, 160, 3, Ref(v.netUnit)},   {'A', 30, 270, 4, Quoted("REF PCS")},
                    {'A', 180, 270, 3, Ref(v.refPieces)}, {'A', 180, 320, 3, Ref(v.count)},
                    {'A', 350, 270, 3, Quoted("")},       {'A', 350, 320, 3, Quoted("PCS")},
                    {'B', 180, 380, 0, Ref(v.count)}};
        // The order is that of the lines in the form, not from top to bottom on the label: the
        // "REF PCS" text at y 360 comes before the APW value at y 330, because a block prints its
        // labels first, then its values, then its units.
        case 4:
            return {logo,
                    {'A', 30, 200, 4, Quoted("<HEADER5>")},
                    {'A', 30, 290, 4, Quoted("N")},
                    {'A', 350, 260, 3, Ref(v.tareUnit)},
                    {'A', 30, 330, 4, Quoted("APW")},
                    {'A', 30, 360, 4, Quoted("REF PCS")},
                    {'A', 180, 330, 3, Ref(v.apwValue)},
                    {'A', 180, 400, 3, Ref(v.count)},
                    {'A', 350, 330, 3, Ref(v.apwUnit)},
                    {'A', 350, 360, 3, Quoted("")},
                    {'B', 180, 440, 0, Ref(v.count)}};
        // The six rows marked true are the difference between the 24 print lines of the PK form
        // and the 30 of the HIGH form.
        case 5:
            return {logo,
                    {'A', 30, 110, 4, Quoted("<HEADER2>")},
                    {'A', 30, 250, 4, Quoted("Datum"), true},
                    {'A', 30, 280, 4, Quoted("Uhrzeit"), true},
                    {'A', 180, 250, 3, Ref(v.date), true},
                    {'A', 180, 280, 3, Ref(v.time), true},
                    {'A', 30, 320, 4, Quoted("ID"), true},
                    {'A', 180, 320, 4, Ref(v.number), true},
                    {'A', 30, 360, 4, Quoted("G")},
                    {'A', 180, 420, 3, Ref(v.netValue)},
                    {'A', 350, 390, 3, Ref(v.tareUnit)},
                    {'A', 30, 460, 4, Quoted("APW")},
                    {'B', 180, 490, 0, Ref(v.apwValue)},
                    {'A', 30, 560, 4, Quoted("REF PCS")},
                    {'A', 180, 600, 3, Ref(v.count)},
                    {'A', 350, 600, 3, Quoted("PCS")},
                    {'B', 180, 630, 0, Ref(v.count)}};
    }
    // A layout number without a case gives no rows, and spotRows then has no rows to look for, so
    // a new layout needs its own case above.
    return {};
}

// For example {'A', 180, 130, 3, Ref(1)} becomes A180,130,0,3,1,1,N,""V01. The result is compared
// with whole lines, so the fixed fields must match the form to the character. The default case
// serves 'G', whose command is written with two letters.
std::string Render(const Row& r) {
    const std::string at = std::to_string(r.x) + "," + std::to_string(r.y);
    switch (r.command) {
        case 'A':
            return "A" + at + ",0," + std::to_string(r.font) + ",1,1,N," + r.data;
        case 'B':
            return "B" + at + ",0,3,2,4,40,N," + r.data;
        default:
            return "GG" + at + "," + r.data;
    }
}

// A form cut into lines at CR LF; fails the test on any other line break.
std::vector<std::string> SplitCrLf(const std::string& bytes) {
    std::vector<std::string> lines;
    std::string current;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\r') {
            // The length is tested first, so a CR as the very last byte is reported without
            // reading past the end. The ++i below steps over the LF, which would otherwise be
            // reported as a lone one in the next round.
            if (i + 1 >= bytes.size() || bytes[i + 1] != '\n') {
                throw std::runtime_error("CR without LF at byte " + std::to_string(i));
            }
            lines.push_back(current);
            current.clear();
            ++i;
        } else if (c == '\n') {
            throw std::runtime_error("LF without CR at byte " + std::to_string(i));
        } else {
            current += c;
        }
    }
    if (!current.empty()) {
        throw std::runtime_error("last line has no CR LF");
    }
    return lines;
}

// The form's lines by group; the empty lines between them are checked on the way.
struct ParsedForm {
    std::vector<std::string> head, declarations, print, tail;
};

ParsedForm Parse(const std::string& bytes) {
    const std::vector<std::string> lines = SplitCrLf(bytes);
    ParsedForm form;
    std::vector<std::string>* groups[] = {&form.head, &form.declarations, &form.print, &form.tail};
    // Starts one below the first group because a form opens with an empty line, which raises it to
    // 0. For an empty line, FK, FS, an empty line and V00, the FK and FS lines go to head and V00
    // to declarations.
    int group = -1;
    bool afterEmpty = false;
    for (const std::string& line : lines) {
        if (line.empty()) {
            if (afterEmpty) {
                throw std::runtime_error("two empty lines in a row");
            }
            afterEmpty = true;
            ++group;
            // Tested before the number is used as an index, since groups has the entries 0 to 3.
            if (group > 3) {
                throw std::runtime_error("more than four groups");
            }
            continue;
        }
        if (group < 0) {
            throw std::runtime_error("the form does not begin with an empty line");
        }
        afterEmpty = false;
        groups[group]->push_back(line);
    }
    // A trailing empty line would have opened a group with nothing in it. Fewer than four groups,
    // or no bytes at all, are no error here: the remaining lists stay empty and the comparisons in
    // the tests fail on them.
    if (afterEmpty) {
        throw std::runtime_error("the form ends with an empty line");
    }
    return form;
}

// For the checks past the structure: a broken form reads as empty, so they fail on it too,
// while bytesAndGroups tells why.
ParsedForm ParsedOrEmpty(const std::string& bytes) {
    try {
        return Parse(bytes);
    } catch (const std::exception&) {
        return {};
    }
}

// Gives 1 for a line ending in ,""V01, be it text or barcode, and nothing for a quoted text or the
// logo. The regex is static because it is used for many print lines and is costly to build.
std::optional<int> ReferencedVariable(const std::string& line) {
    static const std::regex ref(".*,\"\"V([0-9]{2})");
    std::smatch m;
    if (std::regex_match(line, m, ref)) {
        return std::stoi(m[1]);
    }
    return std::nullopt;
}

const std::string kLogo = "GG1,5,\"LOGO\"";

// The embedded bytes of a resource; an empty string when it is missing, which every check
// then fails on.
const std::string& BytesOf(const QString& name) {
    // Static, so that the returned reference stays valid after the call.
    static const std::string none;
    const auto* found = FindLabelResource(name.toStdString());
    return found ? found->bytes : none;
}

// Compares whole lines and gives the first match. The -1 for a missing line is lower than any real
// position, which spotRows relies on in its order check.
int IndexOf(const std::vector<std::string>& lines, const std::string& line) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] == line) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

}  // namespace

class LabelFormsTest : public QObject {
    Q_OBJECT
private slots:
    // One table of 16 forms for all the checks that delegate to it, so a new form is entered once.
    // Layout 1 shows how the line count comes about: three labels, three values, three units and
    // one barcode make 10. The umlaut count goes with the family: PK spells the letter as "ue" and
    // has 0, and MID has its single one in V15.
    void form_data() {
        QTest::addColumn<QString>("resource");
        QTest::addColumn<int>("layout");
        QTest::addColumn<QString>("set");
        QTest::addColumn<int>("printLines");  // counted from the layout lists
        QTest::addColumn<int>("umlauts");     // 0xFC bytes, in the prompts only
        QTest::newRow("PK small") << "IDT_TEMPLATE1_PK" << 1 << "PK" << 10 << 0;
        QTest::newRow("PK medium with logo") << "IDT_TEMPLATE2_PK" << 2 << "PK" << 16 << 0;
        QTest::newRow("PK medium-count") << "IDT_TEMPLATE3_PK" << 3 << "PK" << 15 << 0;
        QTest::newRow("PK big-count") << "IDT_TEMPLATE4_PK" << 4 << "PK" << 24 << 0;
        QTest::newRow("PK big without date block") << "IDT_TEMPLATE5_PK" << 5 << "PK" << 24 << 0;
        QTest::newRow("LOW small") << "IDT_TEMPLATE1_CX_LOW" << 1 << "LOW" << 10 << 0;
        QTest::newRow("LOW medium") << "IDT_TEMPLATE2_CX_LOW" << 2 << "LOW" << 16 << 0;
        QTest::newRow("MID small") << "IDT_TEMPLATE1_CX_MID" << 1 << "MID" << 10 << 1;
        QTest::newRow("MID medium") << "IDT_TEMPLATE2_CX_MID" << 2 << "MID" << 16 << 1;
        QTest::newRow("MID medium-count") << "IDT_TEMPLATE3_CX_MID" << 3 << "MID" << 15 << 1;
        QTest::newRow("MID big-count") << "IDT_TEMPLATE4_CX_MID" << 4 << "MID" << 24 << 1;
        QTest::newRow("HIGH small") << "IDT_TEMPLATE1_CX_HIGH" << 1 << "HIGH" << 10 << 2;
        QTest::newRow("HIGH medium") << "IDT_TEMPLATE2_CX_HIGH" << 2 << "HIGH" << 16 << 2;
        QTest::newRow("HIGH medium-count") << "IDT_TEMPLATE3_CX_HIGH" << 3 << "HIGH" << 15 << 2;
        QTest::newRow("HIGH big-count") << "IDT_TEMPLATE4_CX_HIGH" << 4 << "HIGH" << 24 << 2;
        QTest::newRow("HIGH big with date block")
            << "IDT_TEMPLATE5_CX_HIGH" << 5 << "HIGH" << 30 << 2;
    }

    // CR LF only, printable text apart from the u umlaut, and the four groups of commands.
    void bytesAndGroups_data() { form_data(); }
    void bytesAndGroups() {
        QFETCH(QString, resource);
        QFETCH(int, umlauts);
        const std::string& bytes = BytesOf(resource);
        ParsedForm form;
        try {
            form = Parse(bytes);
        } catch (const std::exception& e) {
            // QFAIL leaves the test function, so the checks below only see a form that was parsed.
            QFAIL(e.what());
        }
        int fc = 0;
        for (const char c : bytes) {
            // Where char is signed, 0xFC would read as -4 and match none of the comparisons below.
            const auto b = static_cast<unsigned char>(c);
            fc += b == 0xFC;
            QVERIFY2((b >= 0x20 && b < 0x7F) || b == '\r' || b == '\n' || b == 0xFC,
                     qPrintable(QString("byte 0x%1").arg(b, 2, 16)));
        }
        QCOMPARE(fc, umlauts);
        // The outer parentheses keep the commas inside the braces from being taken as separators
        // of the macro's arguments.
        QCOMPARE(form.head, (std::vector<std::string>{"FK\"AUTOFR\"", "FS\"AUTOFR\""}));
        QCOMPARE(form.tail, (std::vector<std::string>{"PA1", "FE"}));
    }

    // V00 upwards without a gap, 40 characters, no justification.
    void declarations_data() { form_data(); }
    void declarations() {
        QFETCH(QString, resource);
        QFETCH(QString, set);
        const Vars& v = kVars.at(set.toStdString());
        const ParsedForm form = ParsedOrEmpty(BytesOf(resource));
        // Must come before the loop, which indexes the list up to the expected count.
        QCOMPARE(int(form.declarations.size()), v.declared);
        const std::regex declaration("V([0-9]{2}),40,N,\"[^\"]+\"");
        for (int i = 0; i < v.declared; ++i) {
            std::smatch m;
            const std::string& line = form.declarations[i];
            QVERIFY2(std::regex_match(line, m, declaration), line.c_str());
            // Ties the number to the position in the list; prompts() uses the variable number as
            // an index on that ground.
            QCOMPARE(std::stoi(m[1]), i);
        }
    }

    // Well formed, every variable declared, fonts by the label-column rule, logo first.
    void printLines_data() { form_data(); }
    void printLines() {
        QFETCH(QString, resource);
        QFETCH(int, layout);
        QFETCH(QString, set);
        QFETCH(int, printLines);
        const Vars& v = kVars.at(set.toStdString());
        const ParsedForm form = ParsedOrEmpty(BytesOf(resource));
        QCOMPARE(int(form.print.size()), printLines);
        // The fourth group takes either a quoted text, which may be empty, or a reference such as
        // ""V07.
        const std::regex text("A([0-9]+),([0-9]+),0,([34]),1,1,N,(\"[^\"]*\"|\"\"V[0-9]{2})");
        const std::regex barcode("B([0-9]+),([0-9]+),0,3,2,4,40,N,\"\"V[0-9]{2}");
        for (const std::string& line : form.print) {
            std::smatch m;
            if (line == kLogo) {
                continue;
            }
            if (std::regex_match(line, m, text)) {
                // Font 4 belongs to the label column at x 30 and font 3 to the rest. The one
                // exception is the number variable, V08 in HIGH, which prints at x 180 in font 4.
                // The captured text includes the two quotes, so it compares directly with Ref.
                const bool isNumber = v.number >= 0 && m[4] == Ref(v.number);
                const bool large = std::stoi(m[1]) == 30 || isNumber;
                QVERIFY2(std::stoi(m[3]) == (large ? 4 : 3), line.c_str());
            } else {
                QVERIFY2(std::regex_match(line, barcode), line.c_str());
            }
            const auto variable = ReferencedVariable(line);
            if (variable) {
                // Numbering starts at 0, so with 15 declared variables V14 is the highest a PK
                // form may print.
                QVERIFY2(*variable < v.declared, line.c_str());
            }
        }
        const bool logo = layout == 2 || layout == 4 || layout == 5;
        // 0 means the very first print line and -1 means absent, so layouts 1 and 3 must not print
        // the logo at all.
        QCOMPARE(IndexOf(form.print, kLogo), logo ? 0 : -1);
    }

    // A few rows of each layout stand in the form, in the layout's order.
    void spotRows_data() { form_data(); }
    void spotRows() {
        QFETCH(QString, resource);
        QFETCH(int, layout);
        QFETCH(QString, set);
        const Vars& v = kVars.at(set.toStdString());
        const ParsedForm form = ParsedOrEmpty(BytesOf(resource));
        int last = -1;
        for (const Row& row : SpotRows(layout, v)) {
            const std::string line = Render(row);
            const int at = IndexOf(form.print, line);
            if (row.highOnly && set != "HIGH") {
                QVERIFY2(at < 0, line.c_str());
                continue;
            }
            // One comparison catches two failures: a missing row gives -1, which is never above
            // last, and a row out of order gives a position at or before the previous one.
            QVERIFY2(at > last, line.c_str());
            last = at;
        }
        for (const std::string& line : form.print) {
            QVERIFY2(set == "HIGH" || line.find("Datum") == std::string::npos, line.c_str());
        }
    }

    // Labels, then values, then units; each in the order gross, tare, net, on shared rows.
    void grossTareNetOrder_data() { form_data(); }
    void grossTareNetOrder() {
        QFETCH(QString, resource);
        QFETCH(QString, set);
        const Vars& v = kVars.at(set.toStdString());
        const ParsedForm form = ParsedOrEmpty(BytesOf(resource));

        // Looks for the first text line that ends in the given characters. Asking for 'A' matters
        // because a barcode can end in the same reference, as the one for the net value does in
        // layouts 1 and 2. The tails begin with a comma, so they match the whole last field.
        auto find = [&](const std::string& tail) {
            for (std::size_t i = 0; i < form.print.size(); ++i) {
                const std::string& line = form.print[i];
                if (line[0] == 'A' && line.size() >= tail.size() &&
                    line.compare(line.size() - tail.size(), tail.size(), tail) == 0) {
                    return int(i);
                }
            }
            return -1;
        };
        // Takes the text after the first comma and lets stoi stop at the next one: A30,75,0,4
        // gives 75.
        auto rowY = [&](int index) {
            const std::string& line = form.print[index];
            const auto comma = line.find(',');
            return std::stoi(line.substr(comma + 1));
        };
        const int labels[] = {find(",N,\"G\""), find(",N,\"T\""), find(",N,\"N\"")};
        const int values[] = {find("," + Ref(v.grossValue)), find("," + Ref(v.tareValue)),
                              find("," + Ref(v.netValue))};
        const int units[] = {find("," + Ref(v.grossUnit)), find("," + Ref(v.tareUnit)),
                             find("," + Ref(v.netUnit))};
        for (int i = 0; i < 3; ++i) {
            // Has to come first, because rowY would use a -1 as an index into the print lines.
            QVERIFY(labels[i] >= 0 && values[i] >= 0 && units[i] >= 0);
            QCOMPARE(rowY(values[i]), rowY(labels[i]));
            QCOMPARE(rowY(units[i]), rowY(labels[i]));
        }
        QVERIFY(labels[0] < labels[1] && labels[1] < labels[2]);
        // With the comparisons around it, this fixes the sequence of all nine lines: the last
        // label precedes the first value, and the last value precedes the first unit.
        QVERIFY(labels[2] < values[0]);
        QVERIFY(values[0] < values[1] && values[1] < values[2]);
        QVERIFY(values[2] < units[0]);
        QVERIFY(units[0] < units[1] && units[1] < units[2]);
    }

    void prompts_data() {
        QTest::addColumn<QString>("resource");
        QTest::addColumn<int>("variable");
        QTest::addColumn<QByteArray>("prompt");
        QTest::newRow("PK V00 empty slot") << "IDT_TEMPLATE1_PK" << 0 << QByteArray("Leer");
        QTest::newRow("PK count unit in lower case")
            << "IDT_TEMPLATE3_PK" << 8 << QByteArray("Einheit stueck");
        QTest::newRow("PK spells ue out")
            << "IDT_TEMPLATE4_PK" << 11 << QByteArray("Referenzstueck");
        QTest::newRow("PK last") << "IDT_TEMPLATE5_PK" << 14
                                 << QByteArray("Einheit Speichergewicht");
        QTest::newRow("LOW header 5") << "IDT_TEMPLATE2_CX_LOW" << 5 << QByteArray("Kopfzeile 5");
        QTest::newRow("LOW last") << "IDT_TEMPLATE1_CX_LOW" << 11 << QByteArray("Einheit Netto");
        QTest::newRow("MID balance number")
            << "IDT_TEMPLATE1_CX_MID" << 6 << QByteArray("Waagennummer");
        // The literal is split after \xFC because the following c is a hex digit too and would be
        // taken into the escape.
        QTest::newRow("MID u umlaut as 0xFC") << "IDT_TEMPLATE3_CX_MID" << 15
                                              << QByteArray(
                                                     "Referenzst\xFC"
                                                     "ck");
        QTest::newRow("MID RefPCS unit")
            << "IDT_TEMPLATE4_CX_MID" << 16 << QByteArray("Einheit RefPCS");
        QTest::newRow("HIGH net before tare")
            << "IDT_TEMPLATE1_CX_HIGH" << 11 << QByteArray("Netto");
        QTest::newRow("HIGH unit with 0xFC") << "IDT_TEMPLATE5_CX_HIGH" << 18
                                             << QByteArray(
                                                    "Einheit Referenzst\xFC"
                                                    "ck");
        QTest::newRow("HIGH last")
            << "IDT_TEMPLATE2_CX_HIGH" << 22 << QByteArray("Einheit Zielwert");
    }

    void prompts() {
        QFETCH(QString, resource);
        QFETCH(int, variable);
        QFETCH(QByteArray, prompt);
        const ParsedForm form = ParsedOrEmpty(BytesOf(resource));
        // Only the fixed start goes through QString. The prompt is appended as raw bytes, since a
        // trip through QString would not keep the single byte 0xFC. Variable 0 with "Leer" gives
        // V00,40,N,"Leer".
        const std::string expected = QString::asprintf("V%02d,40,N,\"", variable).toStdString() +
                                     prompt.toStdString() + "\"";
        // Keeps the index below in range when the form is missing or broken and the list is
        // therefore empty.
        QVERIFY(variable < int(form.declarations.size()));
        QCOMPARE(QByteArray::fromStdString(form.declarations[variable]),
                 QByteArray::fromStdString(expected));
    }

    void layoutNeedingMissingVariablesIsRefused() {
        // The command family's LOW balances send no piece count.
        QVERIFY_THROWS_EXCEPTION(
            std::logic_error,
            ardevo::labels::BuildLabelForm(ardevo::labels::kLayouts[2], ardevo::labels::kLowSet));
    }
};

QTEST_APPLESS_MAIN(LabelFormsTest)
#include "tst_label_forms.moc"
