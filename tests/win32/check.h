#pragma once
// A small check runner for the Windows backends, which run under Wine or on Windows where no
// QtTest is at hand: named cases, named rows, a line per failed check, a PASS/FAIL per case.

#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace check {

struct Case {
    const char* name;
    std::function<void()> run;
};

// Every case of this program, registered by the files that define them.
std::vector<Case>& Cases();

struct Register {
    Register(const char* name, std::function<void()> run) { Cases().push_back({name, run}); }
};

// The row a failure is reported under; set by ROW, cleared when the next case starts.
void SetRow(std::string row);
void Fail(const std::string& what, const char* file, int line);
// Marks the running case as not run here, with the reason; return from it right after.
void Skip(const std::string& why);
std::string Show(const std::string& text);
inline std::string Show(const char* text) {
    return Show(std::string(text));
}
template <typename T>
std::string Show(const T& value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

// Optional settings from the command line: name=value.
std::string Option(const std::string& name);

}  // namespace check

#define CHECK_CONCAT2(a, b) a##b
#define CHECK_CONCAT(a, b) CHECK_CONCAT2(a, b)
#define CHECK_CASE(name)                                             \
    static void CHECK_CONCAT(CheckCase, __LINE__)();                 \
    static const check::Register CHECK_CONCAT(kCheckCase, __LINE__)( \
        name, &CHECK_CONCAT(CheckCase, __LINE__));                   \
    static void CHECK_CONCAT(CheckCase, __LINE__)()
#define ROW(name) check::SetRow(name)
#define EXPECT(condition)                                              \
    do {                                                               \
        if (!(condition)) {                                            \
            check::Fail("EXPECT(" #condition ")", __FILE__, __LINE__); \
        }                                                              \
    } while (false)
#define EXPECT_EQ(actual, expected)                                                 \
    do {                                                                            \
        const auto& checkActual = (actual);                                         \
        const auto& checkExpected = (expected);                                     \
        if (!(checkActual == checkExpected)) {                                      \
            check::Fail(#actual " is " + check::Show(checkActual) + ", expected " + \
                            check::Show(checkExpected),                             \
                        __FILE__, __LINE__);                                        \
        }                                                                           \
    } while (false)
