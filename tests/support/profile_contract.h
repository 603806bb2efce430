#pragma once
// What every Profile backend must do, as rows that each backend's test runs: the memory
// profile and the settings file in QtTest, the registry under Wine. Each row starts from an
// empty profile, writes, reads, and compares what it read (integers as decimal text).
//
// Stores differ in one way only: a typed store (the registry, and the memory profile, which
// stands in for it) keeps a value's type, so an entry read as the other type gives the default;
// a text store (the settings file, where a person may edit "Baudrate=9600" by hand) holds
// only text, so a decimal text reads as its integer and an integer reads as its text.

#include <climits>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "settings/profile.h"

namespace ardevo::test {

enum class StoreKind { Typed, Text };

struct ProfileContractRow {
    std::string name;
    std::function<void(Profile&)> write;
    std::function<std::string(Profile&)> read;
    std::string expected;
    std::optional<std::string> expectedInTextStore;  // none: as `expected`

    const std::string& Expected(StoreKind kind) const {
        return kind == StoreKind::Text && expectedInTextStore ? *expectedInTextStore : expected;
    }
};

inline std::string ReadText(Profile& p, const char* section, const char* entry) {
    return p.GetProfileString(section, entry, "<default>");
}

inline std::string ReadInt(Profile& p, const char* section, const char* entry) {
    return std::to_string(p.GetProfileInt(section, entry, 24));
}

inline ProfileContractRow TextRoundTrip(const std::string& name, const std::string& text) {
    return {name, [text](Profile& p) { p.WriteProfileString("S", "e", text); },
            [](Profile& p) { return ReadText(p, "S", "e"); }, text, std::nullopt};
}

inline ProfileContractRow IntRoundTrip(const std::string& name, std::int32_t value) {
    return {name, [value](Profile& p) { p.WriteProfileInt("S", "e", value); },
            [](Profile& p) { return ReadInt(p, "S", "e"); }, std::to_string(value), std::nullopt};
}

inline std::vector<ProfileContractRow> ProfileContractRows() {
    auto nothing = [](Profile&) {};
    return {
        {"a missing text reads as the default", nothing,
         [](Profile& p) { return ReadText(p, "S", "e"); }, "<default>", std::nullopt},
        {"a missing integer reads as the default", nothing,
         [](Profile& p) { return ReadInt(p, "S", "e"); }, "24", std::nullopt},
        {"an entry of another section is missing here",
         [](Profile& p) { p.WriteProfileString("S", "e", "x"); },
         [](Profile& p) { return ReadText(p, "T", "e"); }, "<default>", std::nullopt},
        TextRoundTrip("a text comes back as written", "COM7"),
        TextRoundTrip("an empty text is no missing one", ""),
        TextRoundTrip("a text beyond ASCII, in UTF-8",
                      "Gr\xC3\xBC\xC3\x9F"
                      "e \xC2\xB7 5 \xE2\x82\xAC"),
        TextRoundTrip("a text with the file's own signs", "a = \"b\"; c # d \\ e, f [g]"),
        TextRoundTrip("a text with blanks around it", "  COM1  "),
        IntRoundTrip("zero", 0),
        IntRoundTrip("a baud rate", 9600),
        IntRoundTrip("minus one", -1),
        IntRoundTrip("the most negative integer", INT_MIN),
        IntRoundTrip("the largest integer", INT_MAX),
        {"the last write wins",
         [](Profile& p) {
             p.WriteProfileInt("S", "e", 1);
             p.WriteProfileInt("S", "e", 2);
         },
         [](Profile& p) { return ReadInt(p, "S", "e"); }, "2", std::nullopt},
        {"entries and sections keep apart",
         [](Profile& p) {
             p.WriteProfileInt("S", "a", 1);
             p.WriteProfileInt("S", "b", 2);
             p.WriteProfileInt("T", "a", 3);
         },
         [](Profile& p) {
             return ReadInt(p, "S", "a") + "," + ReadInt(p, "S", "b") + "," + ReadInt(p, "T", "a");
         },
         "1,2,3", std::nullopt},
        {"a text overwritten by an integer reads as the integer",
         [](Profile& p) {
             p.WriteProfileString("S", "e", "fast");
             p.WriteProfileInt("S", "e", 5);
         },
         [](Profile& p) { return ReadInt(p, "S", "e"); }, "5", std::nullopt},
        {"a text that is no number, read as an integer",
         [](Profile& p) { p.WriteProfileString("S", "e", "fast"); },
         [](Profile& p) { return ReadInt(p, "S", "e"); }, "24", std::nullopt},
        {"an integer stored as text, read as an integer",
         [](Profile& p) { p.WriteProfileString("S", "e", "42"); },
         [](Profile& p) { return ReadInt(p, "S", "e"); }, "24", std::string("42")},
        {"an integer read as text", [](Profile& p) { p.WriteProfileInt("S", "e", 42); },
         [](Profile& p) { return ReadText(p, "S", "e"); }, "<default>", std::string("42")},
    };
}

}  // namespace ardevo::test
