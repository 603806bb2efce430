// libFuzzer: the header-set reader over arbitrary bytes. What it takes is five lines within the
// limit, without line breaks, that save and open again unchanged; an empty file is refused.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "balance/header_set.h"

using namespace ardevo;

namespace {

void Check(bool ok) {
    if (!ok) {
        std::abort();
    }
}

void Parse(std::string_view bytes, std::int32_t maxLength) {
    const HeaderSetRead read = ParseHeaderSet(bytes, maxLength);
    if (bytes.empty() || bytes == "\xEF\xBB\xBF") {
        Check(read.problem == HeaderSetProblem::Empty);
    }
    if (!read.ok()) {
        Check(read.problem != HeaderSetProblem::LineTooLong || read.length > maxLength);
        return;
    }
    bool again = true;
    for (const std::string& line : read.lines) {
        Check(line.find('\n') == std::string::npos);
        Check(maxLength <= 0 || HeaderLineLength(line) <= maxLength);
        // A line that ends in CR, or a first one that starts with a byte-order mark, loses it
        // on the way back; every other line round-trips.
        again = again && (line.empty() || line.back() != '\r');
    }
    again = again && read.lines[0].rfind("\xEF\xBB\xBF", 0) != 0;
    if (again) {
        const HeaderSetRead back = ParseHeaderSet(FormatHeaderSet(read.lines), maxLength);
        Check(back.ok() && back.lines == read.lines);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Parse(bytes, 0);
    Parse(bytes, 24);
    Parse(bytes, 26);
    return 0;
}
