#pragma once
// CSettings: everything the user chose for talking to a balance, written through to the
// profile at every change, together with the port and the progress sink a transfer needs.
// It builds the transfer (balance/transfer.h) that the protocols run on.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/message_box.h"
#include "balance/models.h"
#include "balance/transfer.h"
#include "serial/port_map.h"
#include "serial/serial_port.h"
#include "settings/port_assignments.h"
#include "settings/profile.h"

namespace ardevo {

inline constexpr const char* kSectionBalance = "Balance";
inline constexpr const char* kSectionCom = "COMSettings";
inline constexpr const char* kSectionLocale = "Locale";
// The stored COM name; the window asks whether one is stored at all before loading.
inline constexpr const char* kEntryPort = "COMPort";

}  // namespace ardevo

class CSettings {
public:
    explicit CSettings(ardevo::Profile& profile);

    void SetProgressSink(ardevo::IProgressSink* sink) { ProgressSink = sink; }
    ardevo::IProgressSink* GetProgressSink() const { return ProgressSink; }
    void Load();
    void StoreModel(const std::string& name, bool adoptModelDefaults);
    void StorePort(const std::string& name);
    void StoreBaudrate(std::int32_t value);
    void StoreDatabits(std::int32_t value);
    void StoreParity(std::int32_t value);
    void StoreStopbits(std::int32_t value);
    void StoreHandshake(std::int32_t value);

    std::string GetModel() const { return ModelName; }
    std::string GetPort() const { return COMPort; }
    std::int32_t GetBaudrate() const { return Line.Baudrate; }
    std::int32_t GetDatabits() const { return Line.Databits; }
    std::int32_t GetParity() const { return Line.Parity; }
    std::int32_t GetStopbits() const { return Line.Stopbits; }
    std::int32_t GetHandshake() const { return Line.Handshake; }
    std::int32_t GetMaxHeaderLength() const { return MaxHeaderLength; }
    const LineSettings& GetLine() const { return Line; }

    const BalanceModel* CurrentModel() const;
    bool GetHeader(HeaderLines& lines);
    // The model's plain write, unchecked and unrecorded. Front ends write through
    // ardevo::WriteAndRecord (balance/verify.h), which backs up, verifies and records.
    bool SetHeader(const HeaderLines& lines);
    // Opens SerialPort as COMPort with Line; throws TextId 105, 106 or 107, port closed.
    void OpenWithSettings();
    // The model name with every " (Label)" removed, for the label template list.
    std::string GetTemplateModelName() const;

    // Reports progress if a sink is set.
    void ReportProgress(std::int32_t position);
    // The boxes the print-key prompts go through; none means the prompts are skipped.
    void SetMessageBoxes(ardevo::MessageBoxes* boxes) { m_boxes = boxes; }
    ardevo::MessageBoxes* GetMessageBoxes() const { return m_boxes; }
    // One clock for the port and the protocols.
    void SetClock(ardevo::Clock* clock) { SerialPort.SetClock(clock); }
    ardevo::Clock& GetClock() const { return SerialPort.GetClock(); }
    CSerialPort& GetSerialPort() { return SerialPort; }
    const CSerialPort& GetSerialPort() const { return SerialPort; }

    // The map COM names resolve through: by default one over this profile's lasting
    // assignments; another may stand in (tests, a batch run's shared map). Not owned; none
    // goes back to the default.
    void SetPortMap(ardevo::PortMap* ports);
    ardevo::PortMap& GetPortMap() const { return *m_ports; }

    // What a transfer on the current port with the current line settings needs.
    ardevo::Transfer MakeTransfer();

    // Whether a profile write failed since construction. The member changed all the same, so
    // the program goes on; the front end tells the person once that the choice will not be
    // kept. `onFirst` runs at the first failure only.
    bool ProfileWriteFailed() const { return m_writeFailed; }
    void OnFirstProfileWriteFailure(std::function<void()> onFirst) {
        m_onWriteFailed = std::move(onFirst);
    }

private:
    void StoreLineValue(const char* entry, std::int32_t value, std::int32_t LineSettings::*field);
    void WriteString(const char* section, const char* entry, const std::string& value);
    void WriteInt(const char* section, const char* entry, std::int32_t value);
    void NoteWrite(bool written);

    CSerialPort SerialPort;
    ardevo::IProgressSink* ProgressSink = nullptr;
    std::string ModelName;
    std::string COMPort;
    LineSettings Line{};
    std::int32_t MaxHeaderLength = 0;

    ardevo::Profile& m_profile;
    ardevo::MessageBoxes* m_boxes = nullptr;
    ardevo::ProfilePortAssignments m_lasting{m_profile};
    std::unique_ptr<ardevo::PortMap> m_ownPorts;
    ardevo::PortMap* m_ports = nullptr;
    bool m_writeFailed = false;
    std::function<void()> m_onWriteFailed;
};
