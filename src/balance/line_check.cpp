#include "balance/line_check.h"

#include "app/cp1252.h"
#include "balance/transfer.h"

namespace ardevo {

CheckedLine CheckHeaderLine(std::string_view utf8, std::int32_t maxLength) {
    cp1252::Encoded e = cp1252::FromUtf8(utf8);
    CheckedLine out{std::move(e.bytes)};
    if (!e.complete()) {
        out.fault = LineFault::NotWindows1252;
        out.at = e.firstUnmappable;
    } else if (out.bytes.find('\0') != std::string::npos) {
        out.fault = LineFault::Nul;
    } else if (maxLength > 0 && out.bytes.size() > static_cast<std::size_t>(maxLength)) {
        out.fault = LineFault::TooLong;
    } else if (const std::size_t marked = FirstOutsidePrintableAscii(out.bytes);
               marked != std::string::npos) {
        out.fault = LineFault::OutsidePrintableAscii;
        out.at = marked;
    }
    return out;
}

}  // namespace ardevo
