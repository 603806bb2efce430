/*
 * Builds the text of a label form from two independent tables: a layout, which says what prints
 * where, and a variable set, which says what number each value has. Layout lines name a Role, and
 * the set translates it into a variable number, so one layout serves several sets. BuildLabelForm
 * declares all variables of the set and then has Command write each print line. An optional line
 * is dropped when the set lacks its role; a required one makes the build throw.
 */
#include "labels/label_forms.h"

#include <cstdio>

#include <initializer_list>
#include <stdexcept>
#include <utility>
#include <vector>

#include "app/text_ids.h"

namespace ardevo::labels {

namespace {
// ---- Variable sets -------------------------------------------------------------------------
// Prompts are Windows-1252: octal 374 (0xFC) is the u umlaut of "Referenzstück".

constexpr std::string_view kPrintKeyPrompts[] = {
    "Leer",
    "Netto",
    "Einheit Netto",
    "Brutto",
    "Einheit Brutto",
    "Tara",
    "Einheit Tara",
    "Stueck",
    "Einheit stueck",
    "APW",
    "Einheit APW",
    "Referenzstueck",
    "Einheit Referenzstueck",
    "Speichergewicht",
    "Einheit Speichergewicht",
};

// A prompt's position is its variable number, so inserting or moving one renumbers those after it
// and the Roles table of kLowSet must follow. "Brutto" stands at index 6, which is the number
// GrossValue has there.
constexpr std::string_view kLowPrompts[] = {
    "Leer",   "Kopfzeile 1",    "Kopfzeile 2", "Kopfzeile 3",  "Kopfzeile 4", "Kopfzeile 5",
    "Brutto", "Einheit Brutto", "Tara",        "Einheit Tara", "Netto",       "Einheit Netto",
};

// The umlaut is written in octal because an octal escape ends after three digits. A hexadecimal
// escape would go on and take in the "c" of "ck" as another digit.
constexpr std::string_view kMidPrompts[] = {
    "Leer",           "Kopfzeile 1", "Kopfzeile 2",  "Kopfzeile 3",
    "Kopfzeile 4",    "Kopfzeile 5", "Waagennummer", "Brutto",
    "Einheit Brutto", "Tara",        "Einheit Tara", "Netto",
    "Einheit Netto",  "APW",         "Einheit APW",  "Referenzst\374ck",
    "Einheit RefPCS", "Stueck",      "Einheit PCS",
};

// Net comes before tare here, the reverse of kMidPrompts, so role numbers cannot be carried over
// from one set to the other.
constexpr std::string_view kHighPrompts[] = {
    "Leer",
    "Kopfzeile 1",
    "Kopfzeile 2",
    "Kopfzeile 3",
    "Kopfzeile 4",
    "Kopfzeile 5",
    "Datum",
    "Uhrzeit",
    "Waagennummer",
    "Brutto",
    "Einheit Brutto",
    "Netto",
    "Einheit Netto",
    "Tara",
    "Einheit Tara",
    "APW",
    "Einheit APW",
    "Referenzst\374ck",
    "Einheit Referenzst\374ck",
    "Stueck",
    "Einheit Stueck",
    "Zielwert",
    "Einheit Zielwert",
};

// Builds the table from role to variable number. Roles left out keep kNoVariable, which is what
// makes optional lines disappear and required ones throw. If a role is listed twice, the later
// number wins.
constexpr std::array<int, kRoleCount> Roles(std::initializer_list<std::pair<Role, int>> assigned) {
    std::array<int, kRoleCount> variables{};
    variables.fill(kNoVariable);
    for (const auto& [role, number] : assigned) {
        variables[static_cast<std::size_t>(role)] = number;
    }
    return variables;
}

using enum Role;

// ---- Layouts --------------------------------------------------------------------------------

constexpr PrintLine Fixed(int x, int y, std::string_view text, Role labels = None,
                          bool optional = false) {
    // The role given for a fixed text does not change what prints; it matters when the line is
    // optional, where it names the variable the text depends on.
    return {PrintKind::Text, x, y, text, labels, optional};
}
// Give the same role as the value beside it, so that label and value are kept or dropped together.
constexpr PrintLine FixedIfSet(int x, int y, std::string_view text, Role labels) {
    return Fixed(x, y, text, labels, true);
}
constexpr PrintLine Value(int x, int y, Role role, bool optional = false) {
    return {PrintKind::Value, x, y, {}, role, optional};
}
constexpr PrintLine ValueIfSet(int x, int y, Role role) {
    return Value(x, y, role, true);
}
// Not optional, so a set without the role cannot be used with a layout that has this barcode.
constexpr PrintLine Barcode(int x, int y, Role role) {
    return {PrintKind::Barcode, x, y, {}, role, false};
}
constexpr PrintLine Logo() {
    return {PrintKind::Logo, 1, 5, {}, None, false};
}

// clang-format off
constexpr PrintLine kSmall[] = {
    Fixed(30, 30, "G"),          Fixed(30, 75, "T"),         Fixed(30, 130, "N"),
    Value(180, 30, GrossValue),  Value(180, 75, TareValue),  Value(180, 130, NetValue),
    Value(320, 30, GrossUnit),   Value(320, 75, TareUnit),   Value(320, 130, NetUnit),
    Barcode(180, 170, NetValue),
};

// The <HEADER1> to <HEADER5> placeholders go into the form unchanged, as ordinary fixed texts.
// They are not the "Kopfzeile" variables of the sets.
constexpr PrintLine kMedium[] = {
    Logo(),
    Fixed(30, 80, "<HEADER1>"),  Fixed(30, 120, "<HEADER2>"), Fixed(30, 160, "<HEADER3>"),
    Fixed(30, 200, "<HEADER4>"), Fixed(30, 240, "<HEADER5>"),
    Fixed(30, 300, "G"),         Fixed(30, 345, "T"),         Fixed(30, 390, "N"),
    Value(180, 300, GrossValue), Value(180, 345, TareValue),  Value(180, 390, NetValue),
    Value(320, 300, GrossUnit),  Value(320, 345, TareUnit),   Value(320, 390, NetUnit),
    Barcode(30, 440, NetValue),
};

// Needs ReferencePieces and Count, which kLowSet does not have, so building it with that set
// throws. The empty text at 350,270 still produces a print command, one with nothing between its
// quotes.
constexpr PrintLine kMediumCount[] = {
    Fixed(30, 60, "G"),          Fixed(30, 110, "T"),         Fixed(30, 160, "N"),
    Value(180, 60, GrossValue),  Value(180, 110, TareValue),  Value(180, 160, NetValue),
    Value(350, 60, GrossUnit),   Value(350, 110, TareUnit),   Value(350, 160, NetUnit),
    Fixed(30, 270, "REF PCS"),
    Value(180, 270, ReferencePieces),
    Value(180, 320, Count),
    Fixed(350, 270, ""),
    Fixed(350, 320, "PCS"),
    Barcode(180, 380, Count),
};

// Needs the APW value and unit as well as the count roles, all of them required.
constexpr PrintLine kBigCount[] = {
    Logo(),
    Fixed(30, 80, "<HEADER1>"),  Fixed(30, 110, "<HEADER2>"), Fixed(30, 140, "<HEADER3>"),
    Fixed(30, 170, "<HEADER4>"), Fixed(30, 200, "<HEADER5>"),
    Fixed(30, 230, "G"),         Fixed(30, 260, "T"),         Fixed(30, 290, "N"),
    Value(180, 230, GrossValue), Value(180, 260, TareValue),  Value(180, 290, NetValue),
    Value(350, 230, GrossUnit),  Value(350, 260, TareUnit),   Value(350, 290, NetUnit),
    Fixed(30, 330, "APW"),
    Fixed(30, 360, "REF PCS"),
    Value(180, 330, ApwValue),
    Value(180, 360, ReferencePieces),
    Value(180, 400, Count),
    Value(350, 330, ApwUnit),
    Fixed(350, 360, ""),
    Fixed(350, 400, "PCS"),
    Barcode(180, 440, Count),
};

// Date, time and balance number print only for the families that send them.
constexpr PrintLine kBig[] = {
    Logo(),
    Fixed(30, 80, "<HEADER1>"),  Fixed(30, 110, "<HEADER2>"), Fixed(30, 140, "<HEADER3>"),
    Fixed(30, 170, "<HEADER4>"), Fixed(30, 200, "<HEADER5>"),
    FixedIfSet(30, 250, "Datum", Date),
    FixedIfSet(30, 280, "Uhrzeit", Time),
    ValueIfSet(180, 250, Date),
    ValueIfSet(180, 280, Time),
    FixedIfSet(30, 320, "ID", BalanceNumber),
    ValueIfSet(180, 320, BalanceNumber),
    Fixed(30, 360, "G"),         Fixed(30, 390, "T"),         Fixed(30, 420, "N"),
    Value(180, 360, GrossValue), Value(180, 390, TareValue),  Value(180, 420, NetValue),
    Value(350, 360, GrossUnit),  Value(350, 390, TareUnit),   Value(350, 420, NetUnit),
    Fixed(30, 460, "APW"),
    Value(180, 460, ApwValue),
    Value(350, 460, ApwUnit),
    Barcode(180, 490, ApwValue),
    Fixed(30, 560, "REF PCS"),
    Value(180, 560, ReferencePieces),
    Value(180, 600, Count),
    Fixed(350, 600, "PCS"),
    Barcode(180, 630, Count),
};
// clang-format on

// ---- Building a form ------------------------------------------------------------------------

constexpr int kLabelColumn = 30;  // the column of fixed labels and header placeholders
// These go straight into the font field of the A commands.
constexpr int kLargeFont = 4;
constexpr int kSmallFont = 3;

// Pads to at least two digits: 7 becomes "07" and 12 stays "12". Declarations and references both
// use it, so a variable is spelled the same in both places.
std::string TwoDigits(int number) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", number);
    return text;
}

// The labels column stands out in the larger font, and so does the balance number.
int FontOf(const PrintLine& line) {
    // The test goes by position, not by meaning: a fixed text moved away from x 30 changes to the
    // small font. The balance number prints at x 180 and so needs its own condition.
    const bool large =
        line.x == kLabelColumn || (line.kind == PrintKind::Value && line.role == BalanceNumber);
    return large ? kLargeFont : kSmallFont;
}

// BuildLabelForm has already left out optional lines without a variable, so the exception means
// that a layout and a set do not belong together. It stops the build before a form with a bad
// variable number is returned.
int VariableOf(const PrintLine& line, const VariableSet& set) {
    const int number = set.VariableFor(line.role);
    if (number == kNoVariable) {
        throw std::logic_error("label form: layout needs a variable the set " +
                               std::string(set.name) + " does not have");
    }
    return number;
}

std::string Position(const PrintLine& line) {
    return std::to_string(line.x) + "," + std::to_string(line.y);
}

// Built by appending: GCC 12 at -O3 misreads "literal" + std::string as an overlapping copy.
std::string Joined(std::initializer_list<std::string_view> parts) {
    // The parts are views, some of them of temporary strings made in the caller's braces. Those
    // live until the calling expression ends, so the result has to be an own copy.
    std::string out;
    for (std::string_view part : parts) {
        out += part;
    }
    return out;
}

// Writes one print line as a command. The font is worked out for all kinds, but barcodes and the
// logo do not use it.
std::string Command(const PrintLine& line, const VariableSet& set) {
    const std::string font = std::to_string(FontOf(line));
    const std::string at = Position(line);
    switch (line.kind) {
        case PrintKind::Text:
            // Fixed(30, 30, "G") gives A30,30,0,4,1,1,N,"G". The text is not escaped, so a layout
            // text must not contain a double quote.
            return Joined({"A", at, ",0,", font, ",1,1,N,\"", line.text, "\""});
        case PrintKind::Value:
            // A variable follows an empty pair of quotes: the gross value of kSmall with
            // kPrintKeySet gives A180,30,0,3,1,1,N,""V03.
            return Joined({"A", at, ",0,", font, ",1,1,N,\"\"V", TwoDigits(VariableOf(line, set))});
        case PrintKind::Barcode:
            return Joined({"B", at, ",0,3,2,4,40,N,\"\"V", TwoDigits(VariableOf(line, set))});
        case PrintKind::Logo:
            return Joined({"GG", at, ",\"LOGO\""});
    }
    // Reached when a kind has no case above, so a new PrintKind needs its own command there.
    throw std::logic_error("label form: unknown print line");
}
}  // namespace

// The numbers are positions in kPrintKeyPrompts. Date, Time and BalanceNumber are absent, so kBig
// loses its six optional lines with this set.
constinit const VariableSet kPrintKeySet{
    "PK",
    kPrintKeyPrompts,
    Roles({{GrossValue, 3},
           {GrossUnit, 4},
           {TareValue, 5},
           {TareUnit, 6},
           {NetValue, 1},
           {NetUnit, 2},
           {ApwValue, 9},
           {ApwUnit, 10},
           {ReferencePieces, 11},
           {Count, 7}}),
};

// Without APW, reference and count roles this set fits kSmall and kMedium alone.
constinit const VariableSet kLowSet{
    "LOW",
    kLowPrompts,
    Roles({{GrossValue, 6},
           {GrossUnit, 7},
           {TareValue, 8},
           {TareUnit, 9},
           {NetValue, 10},
           {NetUnit, 11}}),
};

// Variable 6, "Waagennummer", is declared in the form but has no role here, so an optional balance
// number line would be left out.
constinit const VariableSet kMidSet{
    "MID",
    kMidPrompts,
    Roles({{GrossValue, 7},
           {GrossUnit, 8},
           {TareValue, 9},
           {TareUnit, 10},
           {NetValue, 11},
           {NetUnit, 12},
           {ApwValue, 13},
           {ApwUnit, 14},
           {ReferencePieces, 15},
           {Count, 17}}),
};

// Has the date, time and balance number roles, so kBig prints in full. The "Zielwert" variables 21
// and 22 are declared but no layout can reach them, as they have no role.
constinit const VariableSet kHighSet{
    "HIGH",
    kHighPrompts,
    Roles({{GrossValue, 9},
           {GrossUnit, 10},
           {TareValue, 13},
           {TareUnit, 14},
           {NetValue, 11},
           {NetUnit, 12},
           {ApwValue, 15},
           {ApwUnit, 16},
           {ReferencePieces, 17},
           {Count, 19},
           {Date, 6},
           {Time, 7},
           {BalanceNumber, 8}}),
};

// Order matters: kLabelForms names its layouts by number, 1 to 5. Counted from 1, the LOW forms 1
// and 2 are kSmall and kMedium.
constinit const std::array<Layout, 5> kLayouts = {{
    {kTextTemplateSmall, kSmall},
    {kTextTemplateMedium, kMedium},
    {kTextTemplateMediumCount, kMediumCount},
    {kTextTemplateBigCount, kBigCount},
    {kTextTemplateBig, kBig},
}};

// Pair a set with a layout here only if it has all the required roles of that layout, since a
// mismatch shows up when the form is built, not when it is compiled.
constinit const std::array<LabelForm, 16> kLabelForms = {{
    {"IDT_TEMPLATE1_PK", 1, &kPrintKeySet},
    {"IDT_TEMPLATE2_PK", 2, &kPrintKeySet},
    {"IDT_TEMPLATE3_PK", 3, &kPrintKeySet},
    {"IDT_TEMPLATE4_PK", 4, &kPrintKeySet},
    {"IDT_TEMPLATE5_PK", 5, &kPrintKeySet},
    {"IDT_TEMPLATE1_CX_LOW", 1, &kLowSet},
    {"IDT_TEMPLATE2_CX_LOW", 2, &kLowSet},
    {"IDT_TEMPLATE1_CX_MID", 1, &kMidSet},
    {"IDT_TEMPLATE2_CX_MID", 2, &kMidSet},
    {"IDT_TEMPLATE3_CX_MID", 3, &kMidSet},
    {"IDT_TEMPLATE4_CX_MID", 4, &kMidSet},
    {"IDT_TEMPLATE1_CX_HIGH", 1, &kHighSet},
    {"IDT_TEMPLATE2_CX_HIGH", 2, &kHighSet},
    {"IDT_TEMPLATE3_CX_HIGH", 3, &kHighSet},
    {"IDT_TEMPLATE4_CX_HIGH", 4, &kHighSet},
    {"IDT_TEMPLATE5_CX_HIGH", 5, &kHighSet},
}};

// The form is cut into four groups of commands, each group preceded by one empty line (so the
// file starts with one): deleting and opening the stored form (FK, FS), the variable
// declarations, the print lines, and printing and closing the form (PA1, FE). The empty lines
// carry no command; they are there for the person who reads the form.
std::string BuildLabelForm(const Layout& layout, const VariableSet& set) {
    std::vector<std::string> lines = {"", "FK\"AUTOFR\"", "FS\"AUTOFR\"", ""};
    // All prompts are declared, used by the layout or not, so the numbering has no gaps. Index 3
    // of kPrintKeySet gives V03,40,N,"Brutto".
    for (std::size_t number = 0; number < set.prompts.size(); ++number) {
        lines.push_back(Joined(
            {"V", TwoDigits(static_cast<int>(number)), ",40,N,\"", set.prompts[number], "\""}));
    }
    lines.push_back("");
    for (const PrintLine& line : layout.lines) {
        // This has to come before Command, which would throw for the missing variable.
        if (line.optional && set.VariableFor(line.role) == kNoVariable) {
            continue;
        }
        lines.push_back(Command(line, set));
    }
    lines.insert(lines.end(), {"", "PA1", "FE"});

    std::string form;
    for (const std::string& line : lines) {
        // The last line, FE, gets its CR LF too.
        form += line + "\r\n";
    }
    return form;
}

}  // namespace ardevo::labels
