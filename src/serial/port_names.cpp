/*
 * Converts between COM names and their numbers, and words a device's kind and product for display.
 */
#include "serial/port_names.h"

#include "app/text_ids.h"
#include "serial/port_map.h"

namespace ardevo {

int ParseComNumber(const std::string& name) {
    // Four to six characters leave one to three digits, so the sum below cannot overflow. The test
    // on name[3] refuses both "COM0" and "COM07".
    if (name.size() < 4 || name.size() > 6 || name.compare(0, 3, "COM") != 0 || name[3] == '0') {
        return 0;
    }
    int number = 0;
    for (std::size_t i = 3; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') {
            return 0;
        }
        number = number * 10 + (name[i] - '0');
    }
    // "COM101" to "COM999" pass the digit loop and are refused here.
    return number >= kFirstComNumber && number <= kLastComNumber ? number : 0;
}

std::string ComName(int number) {
    return "COM" + std::to_string(number);
}

// The texts in the order of PortDeviceKind, None's being none.
std::string PortDeviceText(const PortDevice& device) {
    constexpr TextId kKindTexts[] = {0, kTextUsbSerial, kTextSerialPort, kTextPseudoTerminal,
                                     kTextSerialDevice};
    // The enum's value is the index, so a kind added to PortDeviceKind needs its entry in the
    // table, or this reads past the end.
    const TextId id = kKindTexts[static_cast<int>(device.kind)];
    if (id == 0) {
        return "";
    }
    std::string text = GetTextUtf8(id);
    if (!device.product.empty()) {
        text += " (" + device.product + ")";
    }
    return text;
}

}  // namespace ardevo
