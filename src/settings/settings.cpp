/*
 * Keeps the settings in memory and in the profile in step: a store method writes its entry first
 * and then sets the member, even when the write failed. Load passes what it reads through the same
 * steps, so an absent port, line or length entry ends up written with its default. Writes report
 * to NoteWrite, which holds the one failure flag. For a header operation the model's row is found
 * by name, a transfer is built from the current members, and the protocol runs on it.
 */
#include "settings/settings.h"

#include "app/texts.h"
#include "balance/protocols.h"

using ardevo::kEntryPort;
using ardevo::kSectionBalance;
using ardevo::kSectionCom;

namespace {

constexpr const char* kEntryModel = "BalanceModel";
constexpr const char* kEntryMaxHeaderLength = "MaxHeaderLength";
constexpr const char* kEntryBaudrate = "Baudrate";
constexpr const char* kEntryDatabits = "Databits";
constexpr const char* kEntryParity = "Parity";
constexpr const char* kEntryStopbits = "Stopbits";
constexpr const char* kEntryHandshake = "Handshake";

constexpr std::int32_t kDefaultMaxHeaderLength = 24;

// Ties a profile entry to the LineSettings member it fills, so that Load and StoreModel walk one
// table. Only Load uses the default; StoreModel takes its values from the model's row.
struct LineEntry {
    const char* entry;
    std::int32_t defaultValue;
    std::int32_t LineSettings::*field;
};

// In the order the profile is read and written.
constexpr LineEntry kLineEntries[] = {
    {kEntryBaudrate, 1200, &LineSettings::Baudrate}, {kEntryDatabits, 8, &LineSettings::Databits},
    {kEntryParity, 0, &LineSettings::Parity},        {kEntryStopbits, 0, &LineSettings::Stopbits},
    {kEntryHandshake, 0, &LineSettings::Handshake},
};

}  // namespace

// Relies on the member order in the class: m_profile, m_lasting, m_ownPorts and m_ports are
// initialised in that order, each needing the one before it.
CSettings::CSettings(ardevo::Profile& profile)
    : m_profile(profile), m_ownPorts(ardevo::MakePortMap(&m_lasting)), m_ports(m_ownPorts.get()) {
    SerialPort.SetPortMap(m_ports);
}

void CSettings::SetPortMap(ardevo::PortMap* ports) {
    m_ports = ports != nullptr ? ports : m_ownPorts.get();
    SerialPort.SetPortMap(m_ports);
}

void CSettings::NoteWrite(bool written) {
    if (written || m_writeFailed) {
        return;
    }
    // Set before the callback runs, so a store made inside the callback that fails too returns at
    // the test above instead of calling it again.
    m_writeFailed = true;
    if (m_onWriteFailed) {
        m_onWriteFailed();
    }
}

void CSettings::WriteString(const char* section, const char* entry, const std::string& value) {
    NoteWrite(m_profile.WriteProfileString(section, entry, value));
}

void CSettings::WriteInt(const char* section, const char* entry, std::int32_t value) {
    NoteWrite(m_profile.WriteProfileInt(section, entry, value));
}

void CSettings::Load() {
    const std::string model = m_profile.GetProfileString(kSectionBalance, kEntryModel, "");
    if (!model.empty()) {
        // With true, the model's defaults would overwrite the stored line values before the loop
        // below has read them.
        StoreModel(model, false);
    }
    StorePort(m_profile.GetProfileString(kSectionCom, kEntryPort, "COM1"));
    for (const LineEntry& e : kLineEntries) {
        StoreLineValue(e.entry, m_profile.GetProfileInt(kSectionCom, e.entry, e.defaultValue),
                       e.field);
    }
    // Must follow StoreModel: for a known model that call has just written the row's limit, so a
    // successful write makes this read return the row's value, not the older stored one. The
    // default of 24 serves when no entry exists.
    const std::int32_t maxLength =
        m_profile.GetProfileInt(kSectionBalance, kEntryMaxHeaderLength, kDefaultMaxHeaderLength);
    WriteInt(kSectionBalance, kEntryMaxHeaderLength, maxLength);
    MaxHeaderLength = maxLength;
}

void CSettings::StoreModel(const std::string& name, bool adoptModelDefaults) {
    WriteString(kSectionBalance, kEntryModel, name);
    ModelName = name;
    // The lookup goes by ModelName, so the name is set first. An unknown name stays stored, with
    // length and line settings unchanged.
    const BalanceModel* row = CurrentModel();
    if (row == nullptr) {
        return;
    }
    WriteInt(kSectionBalance, kEntryMaxHeaderLength, row->MaxHeaderLength);
    MaxHeaderLength = row->MaxHeaderLength;
    if (adoptModelDefaults) {
        for (const LineEntry& e : kLineEntries) {
            StoreLineValue(e.entry, row->Defaults.*e.field, e.field);
        }
    }
}

void CSettings::StorePort(const std::string& name) {
    WriteString(kSectionCom, kEntryPort, name);
    COMPort = name;
}

void CSettings::StoreLineValue(const char* entry, std::int32_t value,
                               std::int32_t LineSettings::*field) {
    WriteInt(kSectionCom, entry, value);
    Line.*field = value;
}

void CSettings::StoreBaudrate(std::int32_t v) {
    StoreLineValue(kEntryBaudrate, v, &LineSettings::Baudrate);
}
void CSettings::StoreDatabits(std::int32_t v) {
    StoreLineValue(kEntryDatabits, v, &LineSettings::Databits);
}
void CSettings::StoreParity(std::int32_t v) {
    StoreLineValue(kEntryParity, v, &LineSettings::Parity);
}
void CSettings::StoreStopbits(std::int32_t v) {
    StoreLineValue(kEntryStopbits, v, &LineSettings::Stopbits);
}
void CSettings::StoreHandshake(std::int32_t v) {
    StoreLineValue(kEntryHandshake, v, &LineSettings::Handshake);
}

const BalanceModel* CSettings::CurrentModel() const {
    return ardevo::FindModel(ModelName);
}

bool CSettings::GetHeader(HeaderLines& lines) {
    const BalanceModel* row = CurrentModel();
    // An unknown model or a row without this operation gives false before a transfer is built,
    // leaving `lines` untouched.
    if (row == nullptr || row->GetHeader == nullptr) {
        return false;
    }
    return ardevo::GetHeader(*row, MakeTransfer(), lines);
}

bool CSettings::SetHeader(const HeaderLines& lines) {
    const BalanceModel* row = CurrentModel();
    if (row == nullptr || row->SetHeader == nullptr) {
        return false;
    }
    return ardevo::SetHeader(*row, MakeTransfer(), lines);
}

void CSettings::OpenWithSettings() {
    MakeTransfer().Open();
}

ardevo::Transfer CSettings::MakeTransfer() {
    return ardevo::Transfer{SerialPort, COMPort, Line, ProgressSink, m_boxes, nullptr, m_ports};
}

std::string CSettings::GetTemplateModelName() const {
    static const std::string kLabel = " (Label)";
    std::string result;
    std::size_t pos = 0;
    while (pos < ModelName.size()) {
        // Near the end compare sees fewer than the label's 8 characters and cannot match. For "AB
        // (Label)C", A and B are copied, the match at 2 moves pos to 10, and C completes "ABC".
        if (ModelName.compare(pos, kLabel.size(), kLabel) == 0) {
            pos += kLabel.size();
        } else {
            result += ModelName[pos++];
        }
    }
    return result;
}

void CSettings::ReportProgress(std::int32_t position) {
    if (ProgressSink != nullptr) {
        ProgressSink->SetProgress(position);
    }
}

// The catalogue's operations in the form the rows hold them (balance/protocols.h): the transfer
// is built from the settings, the protocol runs on it.
bool PrintKeyGetHeader(CSettings& settings, HeaderLines& lines) {
    // The Transfer argument selects the overload for transfers, so this does not call itself.
    return PrintKeyGetHeader(settings.MakeTransfer(), lines);
}
bool PrintKeySetHeader(CSettings& settings, const HeaderLines& lines) {
    return PrintKeySetHeader(settings.MakeTransfer(), lines);
}
bool CommandGetHeader(CSettings& settings, HeaderLines& lines) {
    return CommandGetHeader(settings.MakeTransfer(), lines);
}
bool CommandSetHeader(CSettings& settings, const HeaderLines& lines) {
    return CommandSetHeader(settings.MakeTransfer(), lines);
}
