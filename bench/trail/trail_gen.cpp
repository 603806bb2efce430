// Writes a trail of N entries in the trail's own format, as ten years of a lab's writes leave
// it: times rising from 2016 on, eight ports taking turns, a backup before and the lines after.
// Usage: ardevo-bench-trail-gen FILE N
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "audit/audit_trail.h"
#include "lab_entry.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: ardevo-bench-trail-gen FILE N\n", stderr);
        return 2;
    }
    std::FILE* out = std::fopen(argv[1], "wb");
    if (out == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    const long count = std::atol(argv[2]);
    using namespace std::chrono;
    const auto start = sys_days{year{2016} / 1 / 4} + hours{7};
    // Ten years over the entries, whatever their number.
    const auto step = duration_cast<milliseconds>(days{3652}) / std::max(count, 1L);
    // The lab PC's entry the tests know; time, port and lines change from entry to entry.
    ardevo::audit::Entry e = ardevo::test::LabEntry("COM1");
    e.ok = true;
    e.verified = true;
    for (long i = 0; i < count; ++i) {
        e.time = ardevo::audit::UtcTimestamp(start + step * i);
        e.port = "COM" + std::to_string(1 + i % 8);
        e.device = "/dev/serial/by-id/usb-FTDI_FT232R_A10K" + std::to_string(i % 8) + "-if00-port0";
        e.identity = "B" + std::to_string(1000 + i % 8);
        e.before = HeaderLines{"ZOLM Labor", "Waage " + std::to_string(i % 8), "Raum 1.12", "", ""};
        e.after =
            HeaderLines{"ZOLM Labor", "Waage " + std::to_string(i % 8), "Raum 2.04",
                        "Kalibriert " + std::to_string(2016 + i * 10 / std::max(count, 1L)), ""};
        const std::string line = ardevo::audit::ToJsonLine(e);
        std::fwrite(line.data(), 1, line.size(), out);
    }
    return std::fclose(out) == 0 ? 0 : 1;
}
