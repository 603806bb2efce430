#pragma once
// A trail entry as a lab PC writes one, for tests to vary: who, where, which program and model.

#include <string>

#include "audit/audit_trail.h"

namespace ardevo::test {

inline audit::Entry LabEntry(const std::string& port) {
    audit::Entry e;
    e.time = "2026-12-22T06:38:27.123Z";
    e.user = "lab";
    e.host = "bench-pc";
    e.program = "ardevo-cli";
    e.version = "1.0.0.1";
    e.port = port;
    e.model = "MYD";
    return e;
}

}  // namespace ardevo::test
