// libFuzzer: the manifest reader over arbitrary bytes, in every encoding it may take them for.
// A manifest that passes holds only rows that could be sent; one that fails says where.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/utf8.h"
#include "batch/csv.h"
#include "batch/manifest.h"
#include "serial/port_names.h"

using namespace ardevo;

namespace {

void Check(bool ok) {
    if (!ok) {
        std::abort();
    }
}

bool ValidUtf8(const std::string& s) {
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t n = utf8::SequenceLength(s, i);
        if (n == 0) {
            return false;
        }
        i += n;
    }
    return true;
}

void Table(std::string_view bytes) {
    const csv::Table t = csv::Parse(bytes);
    Check(t.separator == ',' || t.separator == ';' || t.separator == '\t');
    int last = 0;
    for (const csv::Record& r : t.records) {
        Check(r.row > last);  // rows in order, each numbered once
        last = r.row;
        Check(!r.fields.empty());
        for (const std::string& f : r.fields) {
            Check(ValidUtf8(f));  // whatever the file's encoding, fields are UTF-8
        }
    }
    if (t.error) {
        Check(t.error->row >= 1 && t.error->column >= 0);
    }
}

void Manifest(std::string_view bytes, batch::Direction d, bool force) {
    const batch::Manifest m = batch::ReadManifest(bytes, {d, force});
    Check(m.ok() ? !m.rows.empty() : m.rows.empty());  // nothing to send unless all is well
    for (const batch::ManifestError& e : m.errors) {
        Check(e.row >= 1 && e.column >= 0);
        Check(!e.Describe().empty());
    }
    for (const batch::ManifestRow& row : m.rows) {
        Check(row.model != nullptr);
        Check(ParseComNumber(row.port) >= kFirstComNumber);
        for (const std::string& line : row.lines) {
            Check(line.size() <= std::size_t(row.model->MaxHeaderLength));
            Check(line.find('\0') == std::string::npos);
            Check(d == batch::Direction::Set || line.empty());
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Table(bytes);
    Manifest(bytes, batch::Direction::Set, false);
    Manifest(bytes, batch::Direction::Set, true);
    Manifest(bytes, batch::Direction::Get, false);
    // The same cells behind each byte-order mark and under each separator's header.
    Manifest("port;model;line1\n" + std::string(bytes), batch::Direction::Set, true);
    Manifest("\xFF\xFE" + std::string(bytes), batch::Direction::Set, true);
    Manifest("\xEF\xBB\xBF" + std::string(bytes), batch::Direction::Set, true);
    return 0;
}
