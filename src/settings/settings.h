#pragma once
// CSettings: everything the user chose for talking to a balance, written through to the
// profile at every change, together with the port and the progress sink a transfer needs.

#include <cstdint>
#include <string>

#include "app/message_box.h"
#include "balance/models.h"
#include "serial/serial_port.h"
#include "settings/profile.h"

// What the protocols report progress to: the main window, or a command-line bar.
class IProgressSink {
public:
    virtual ~IProgressSink() = default;
    virtual void SetProgress(std::int32_t position) = 0;
};

inline constexpr const char* kSectionBalance = "Balance";
inline constexpr const char* kSectionCom = "COMSettings";
inline constexpr const char* kSectionLocale = "Locale";

class CSettings {
public:
    explicit CSettings(Profile& profile);

    void SetProgressSink(IProgressSink* sink) { ProgressSink = sink; }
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

    CSerialPort SerialPort;
    IProgressSink* ProgressSink = nullptr;
    std::string ModelName;
    std::string COMPort;
    LineSettings Line{};
    std::int32_t MaxHeaderLength = 0;

private:
    void StoreLineValue(const char* entry, std::int32_t value, std::int32_t LineSettings::*field);

    Profile& m_profile;
    ardevo::MessageBoxes* m_boxes = nullptr;
};
