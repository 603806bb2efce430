// libFuzzer: one line of the audit trail, as the reader takes it. Whatever it takes writes back
// as one line that reads as the same entry; everything else is skipped, never half taken.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "audit/audit_trail.h"

using namespace ardevo;

namespace {

void Check(bool ok) {
    if (!ok) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    const std::optional<audit::Entry> entry = audit::FromJsonLine(line);
    if (!entry) {
        return 0;
    }
    const std::string written = audit::ToJsonLine(*entry);
    Check(!written.empty() && written.back() == '\n');
    Check(written.find('\n') == written.size() - 1);
    const std::optional<audit::Entry> again = audit::FromJsonLine(written);
    Check(again.has_value());
    Check(audit::ToJsonLine(*again) == written);
    return 0;
}
