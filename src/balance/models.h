#pragma once
// The built-in catalogue of balance models: names, out-of-the-box line settings, the header
// operations of each model's protocol family and the longest header line it accepts.

#include <array>
#include <cstdint>
#include <string>

class CSettings;

// The five line parameters; the codes go to the serial port unchanged.
struct LineSettings {
    std::int32_t Baudrate;
    std::int32_t Databits;
    std::int32_t Parity;     // 0 none, 1 odd, 2 even, 3 mark, 4 space
    std::int32_t Stopbits;   // 0 one, 1 one and a half, 2 two
    std::int32_t Handshake;  // 0 off, 1 hardware, 2 software
    bool operator==(const LineSettings&) const = default;
};

// Exactly five header lines, element 0 being line 1: Windows-1252 bytes as on the wire.
using HeaderLines = std::array<std::string, 5>;

namespace ardevo {

using GetHeaderOp = bool (*)(CSettings& settings, HeaderLines& lines);
using SetHeaderOp = bool (*)(CSettings& settings, const HeaderLines& lines);
using LabelPrinterOp = bool (*)(const std::string& text);

// Which of the two header protocols a model speaks; None only for the terminator row.
enum class ProtocolFamily { None, PrintKey, Command };

}  // namespace ardevo

struct BalanceModel {
    const char* Name;
    LineSettings Defaults;
    ardevo::GetHeaderOp GetHeader;  // absent: nullptr
    ardevo::SetHeaderOp SetHeader;
    ardevo::LabelPrinterOp LabelPrinter;
    std::int32_t MaxHeaderLength;
    ardevo::ProtocolFamily Family;
};

// The catalogue's rows followed by the terminator "END" (baud rate 0). Readers stop at the first
// row whose baud rate is not positive.
extern const BalanceModel BalanceModels[];

namespace ardevo {

extern const std::size_t kBalanceModelRows;  // real rows, the terminator excluded

// "print-key" or "command", as tools and traces name the families.
const char* FamilyName(ProtocolFamily family);

// Every row's label-printer support: takes a text, does nothing with it, returns true.
bool LabelPrinter(const std::string& text);

// The first real row whose name equals `name` without regard to letter case, or nullptr.
const BalanceModel* FindModel(const std::string& name);

// The family defaults, for tools and tests that need them without a row.
inline constexpr LineSettings kPrintKeyDefaults{9600, 8, 0, 0, 0};
inline constexpr LineSettings kCommandDefaults{2400, 7, 2, 0, 2};
inline constexpr std::int32_t kPrintKeyMaxHeaderLength = 26;
inline constexpr std::int32_t kCommandMaxHeaderLength = 24;

}  // namespace ardevo
