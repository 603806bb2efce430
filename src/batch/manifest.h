#pragma once
// The batch manifest: one balance per row of a spreadsheet's CSV, with its port, model,
// optional name and line settings, and the five header lines to program. Everything is
// checked before anything is sent; every fault names its row and column.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/text_message.h"
#include "balance/models.h"
#include "serial/port_map.h"

namespace ardevo::batch {

enum class Direction { Get, Set };

struct ManifestOptions {
    Direction direction = Direction::Set;
    bool force = false;  // lines with bytes outside printable ASCII may go
    // A set row must have a reason, its own or the run's (`--reason`): the machine's policy
    // requires one for every change.
    bool requireReason = false;
    bool runHasReason = false;
};

struct ManifestRow {
    int row = 0;                          // the spreadsheet's row number
    std::string port;                     // an exact COM name
    const BalanceModel* model = nullptr;  // never null in a checked manifest
    std::string name;                     // UTF-8, for the report only
    LineSettings line{};                  // the model's defaults with the row's values over them
    HeaderLines lines{};                  // Windows-1252; empty for a get
    std::optional<std::string> reason;    // UTF-8, why this change is made; none: the run's
};

struct ManifestError {
    int row = 0;
    int column = 0;          // 1-based; 0 when the fault belongs to no single column
    std::string columnName;  // as the header row spells it, or ""
    TextMessage message;
    // "row 3, column D (line2): ..." for a person, in the current language.
    std::string Describe() const;
};

struct Manifest {
    std::vector<ManifestRow> rows;
    std::vector<ManifestError> errors;  // any error means nothing may be sent
    bool readAsWindows1252 = false;     // the file was not UTF-8 (a spreadsheet's plain "CSV")
    int portColumn = 0;                 // where the port column is, for later faults
    std::string portColumnName;
    bool ok() const { return errors.empty(); }
};

Manifest ReadManifest(std::string_view csvBytes, const ManifestOptions& options);

// What the manifest's COM names mean on this machine: every name must mean a device, and no
// two names the same one. Adds a fault per row that fails, and then leaves no row to send.
void CheckPorts(Manifest& manifest, PortMap& ports);

// The columns a manifest may have, as the header row names them (any letter case).
inline constexpr const char* kManifestColumns[] = {
    "port",  "model", "name",     "line1",  "line2",    "line3",     "line4",
    "line5", "baud",  "databits", "parity", "stopbits", "handshake", "reason"};

}  // namespace ardevo::batch
