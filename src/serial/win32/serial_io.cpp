// The serial platform layer over the Win32 communications API: one function per step of
// CSerialPort, each a thin call with the arguments the port has always been opened with.

#include <algorithm>
#include <atomic>
#include <cstdint>

#include "app/win32/windows_api.h"
#include "serial/platform.h"
#include "serial/port_names.h"
#include "serial/serial_port.h"

namespace ardevo::serialio {
namespace {

// The whole structure, driver-specific tail excluded; the same on 32- and 64-bit Windows since
// every member is a fixed-width integer.
static_assert(sizeof(COMMCONFIG) == 52, "COMMCONFIG as the communications API defines it");
static_assert(sizeof(DCB) == 28, "DCB as the communications API defines it");

// Polling step while waiting for input: short enough that a reply is picked up at once,
// long enough that a silent balance costs next to nothing.
constexpr DWORD kPollSliceMs = 1;

HANDLE AsHandle(Handle handle) {
    return reinterpret_cast<HANDLE>(handle);
}

std::uint32_t LastSystemError() {
    return static_cast<std::uint32_t>(GetLastError());
}

std::uint32_t ResultOf(BOOL ok) {
    return ok ? 0 : LastSystemError();
}

OpenFailure FailureOf(std::uint32_t error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
            return OpenFailure::NotFound;
        case ERROR_ACCESS_DENIED:
            return OpenFailure::Held;
        default:
            return OpenFailure::Other;
    }
}

bool ReadState(HANDLE handle, DCB& dcb) {
    dcb = DCB{};
    dcb.DCBlength = sizeof(DCB);
    return GetCommState(handle, &dcb) != 0;
}

// The flow-control fields of each handshake mode: off, hardware (RTS/CTS with DTR/DSR),
// software (XON/XOFF).
struct FlowFields {
    bool outxCts;
    bool outxDsr;
    DWORD dtrControl;
    DWORD rtsControl;
    bool outX;
    bool inX;
    bool setLimits;
};

constexpr FlowFields kFlow[] = {
    {false, false, DTR_CONTROL_DISABLE, RTS_CONTROL_DISABLE, false, false, true},
    {true, true, DTR_CONTROL_HANDSHAKE, RTS_CONTROL_HANDSHAKE, false, false, false},
    {false, false, DTR_CONTROL_DISABLE, RTS_CONTROL_DISABLE, true, true, false},
};

void ApplyFlow(DCB& dcb, const FlowFields& flow) {
    dcb.fOutxCtsFlow = flow.outxCts;
    dcb.fOutxDsrFlow = flow.outxDsr;
    dcb.fDtrControl = flow.dtrControl;
    dcb.fRtsControl = flow.rtsControl;
    dcb.fOutX = flow.outX;
    dcb.fInX = flow.inX;
    if (flow.setLimits) {
        dcb.XonLim = 2048;
        dcb.XoffLim = 512;
    }
}

// The line as found at open: state and time-outs, put back at close. A fixed table, so a
// console control handler can reach it too.
struct SavedLine {
    std::atomic<HANDLE> handle{INVALID_HANDLE_VALUE};
    DCB state{};
    COMMTIMEOUTS timeouts{};
};
// As many as a batch run may open at once: one a COM name.
constexpr int kSavedLines = kLastComNumber;
SavedLine g_savedLines[kSavedLines];
// Marks a slot while it is being filled or emptied.
HANDLE const kBusySlot = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-2));

void PutBack(SavedLine& slot, HANDLE h) {
    SetCommState(h, &slot.state);
    SetCommTimeouts(h, &slot.timeouts);
}

// Writes end after a constant plus two character times a byte (ten bits each), so a balance
// that holds the line with XOFF cannot hold the program with it.
void BoundWrites(HANDLE h, DWORD baudrate) {
    COMMTIMEOUTS timeouts{};
    if (!GetCommTimeouts(h, &timeouts)) {
        return;
    }
    const DWORD baud = baudrate > 0 ? baudrate : 110;
    timeouts.WriteTotalTimeoutMultiplier = (2 * 10 * 1000 + baud - 1) / baud;
    timeouts.WriteTotalTimeoutConstant = kWriteFloorMs;
    SetCommTimeouts(h, &timeouts);
}

}  // namespace

namespace {

// Windows opens a COM port for one holder only, so there is nobody else to look for.
class NoCensus : public HolderCensus {
public:
    void BeginRun() override {}
    void EndRun() override {}
};

}  // namespace

std::unique_ptr<HolderCensus> MakeHolderCensus() {
    return std::make_unique<NoCensus>();
}

std::uint32_t OpenPort(const std::string& device, Handle& handle, OpenFailure& failure,
                       HolderCensus*) {
    handle = kNoHandle;
    failure = OpenFailure::None;
    if (device.empty()) {
        failure = OpenFailure::NotFound;
        return kErrorFileNotFound;
    }
    HANDLE h = CreateFileA(device.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                           0, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const std::uint32_t error = LastSystemError();
        failure = FailureOf(error);
        return error;
    }
    handle = reinterpret_cast<Handle>(h);
    return 0;
}

std::uint32_t SaveLine(Handle handle) {
    const HANDLE h = AsHandle(handle);
    DCB state;
    COMMTIMEOUTS timeouts{};
    if (handle == kNoHandle || !ReadState(h, state) || !GetCommTimeouts(h, &timeouts)) {
        return 0;  // nothing to put back: not a line whose settings this program could change
    }
    for (SavedLine& slot : g_savedLines) {
        HANDLE expected = INVALID_HANDLE_VALUE;
        if (slot.handle.compare_exchange_strong(expected, kBusySlot)) {
            slot.state = state;
            slot.timeouts = timeouts;
            slot.handle.store(h);
            return 0;
        }
    }
    return kErrorTooManyOpenFiles;
}

void ClosePort(Handle handle) {
    if (handle == kNoHandle) {
        return;
    }
    const HANDLE h = AsHandle(handle);
    // Before the old state comes back: output a handshake held would go out under it.
    PurgeComm(h, PURGE_TXABORT | PURGE_TXCLEAR);
    for (SavedLine& slot : g_savedLines) {
        HANDLE expected = h;
        if (slot.handle.compare_exchange_strong(expected, kBusySlot)) {
            PutBack(slot, h);
            slot.handle.store(INVALID_HANDLE_VALUE);
            break;
        }
    }
    CloseHandle(h);
}

void ReleaseAllPorts() {
    for (SavedLine& slot : g_savedLines) {
        const HANDLE h = slot.handle.exchange(kBusySlot);
        if (h != INVALID_HANDLE_VALUE && h != kBusySlot) {
            PutBack(slot, h);
            CloseHandle(h);
            slot.handle.store(INVALID_HANDLE_VALUE);
        } else {
            slot.handle.store(h);
        }
    }
}

void DiscardOutput(Handle handle) {
    if (handle != kNoHandle) {
        PurgeComm(AsHandle(handle), PURGE_TXABORT | PURGE_TXCLEAR);
    }
}

namespace {

// What the drivers of USB-serial adapters answer once the adapter is pulled.
bool IsGoneError(DWORD error) {
    switch (error) {
        case ERROR_DEVICE_NOT_CONNECTED:
        case ERROR_DEVICE_REMOVED:
        case ERROR_BAD_COMMAND:
        case ERROR_GEN_FAILURE:
        case ERROR_FILE_NOT_FOUND:
            return true;
        default:
            return false;
    }
}

}  // namespace

// The failed call's own code first; ERROR_ACCESS_DENIED on an open handle is a pulled adapter
// only when the driver also refuses to report the line's state.
bool DeviceVanished(Handle handle, std::uint32_t code) {
    if (handle == kNoHandle) {
        return false;
    }
    if (IsGoneError(code)) {
        return true;
    }
    DWORD errors = 0;
    COMSTAT status{};
    if (ClearCommError(AsHandle(handle), &errors, &status)) {
        return false;
    }
    const DWORD error = GetLastError();
    return IsGoneError(error) || error == ERROR_ACCESS_DENIED;
}

std::uint32_t SetupQueues(Handle handle, std::uint32_t receiveQueue, std::uint32_t transmitQueue) {
    return ResultOf(SetupComm(AsHandle(handle), receiveQueue, transmitQueue));
}

// GetDefaultCommConfigA wants the bare name ("COM10"), not the device path.
void ApplyDefaultConfig(const std::string& portName, Handle handle) {
    COMMCONFIG config{};
    config.dwSize = sizeof(COMMCONFIG);
    DWORD size = sizeof(COMMCONFIG);
    if (GetDefaultCommConfigA(portName.c_str(), &config, &size)) {
        SetCommConfig(AsHandle(handle), &config, size);
    }
    DCB dcb;
    BoundWrites(AsHandle(handle), ReadState(AsHandle(handle), dcb) ? dcb.BaudRate : 0);
}

std::uint32_t SetLine(Handle handle, std::int32_t baudrate, std::int32_t databits,
                      std::int32_t parity, std::int32_t stopbits) {
    DCB dcb;
    if (!ReadState(AsHandle(handle), dcb)) {
        return LastSystemError();
    }
    // The codes are the DCB's own (NOPARITY..SPACEPARITY, ONESTOPBIT..TWOSTOPBITS).
    dcb.BaudRate = static_cast<DWORD>(baudrate);
    dcb.ByteSize = static_cast<BYTE>(databits);
    dcb.Parity = static_cast<BYTE>(parity);
    dcb.StopBits = static_cast<BYTE>(stopbits);
    dcb.fParity = parity != 0;
    if (!SetCommState(AsHandle(handle), &dcb)) {
        return LastSystemError();
    }
    BoundWrites(AsHandle(handle), dcb.BaudRate);
    return 0;
}

std::uint32_t SetHandshake(Handle handle, std::int32_t mode) {
    DCB dcb;
    if (!ReadState(AsHandle(handle), dcb)) {
        return LastSystemError();
    }
    if (mode < 0 || mode > 2) {
        return kEInvalidArg;
    }
    ApplyFlow(dcb, kFlow[mode]);
    return ResultOf(SetCommState(AsHandle(handle), &dcb));
}

std::uint32_t SetReadTimeouts(Handle handle, std::int32_t mode) {
    COMMTIMEOUTS timeouts{};
    if (!GetCommTimeouts(AsHandle(handle), &timeouts)) {
        return LastSystemError();
    }
    if (mode < 0 || mode > 1) {
        return kEInvalidArg;
    }
    // MAXDWORD with zero totals: a read returns at once with whatever has arrived.
    timeouts.ReadIntervalTimeout = mode == 0 ? MAXDWORD : 0;
    timeouts.ReadTotalTimeoutMultiplier = 0;
    timeouts.ReadTotalTimeoutConstant = 0;
    return ResultOf(SetCommTimeouts(AsHandle(handle), &timeouts));
}

std::uint32_t WriteBytes(Handle handle, const void* bytes, std::uint32_t length,
                         std::uint32_t& count) {
    DWORD written = 0;
    const BOOL ok = WriteFile(AsHandle(handle), bytes, length, &written, nullptr);
    count = written;
    // Some drivers report the write time-out as a failure; it is a held line all the same.
    if (!ok && GetLastError() == ERROR_SEM_TIMEOUT) {
        return 0;
    }
    return ResultOf(ok);
}

std::uint32_t ReadBytes(Handle handle, void* buffer, std::uint32_t length, std::uint32_t& count) {
    DWORD read = 0;
    const BOOL ok = ReadFile(AsHandle(handle), buffer, length, &read, nullptr);
    count = read;
    return ResultOf(ok);
}

// FlushFileBuffers waits without end while the other side holds the line, so the driver's
// output count is watched with a bound first.
bool Drain(Handle handle, std::uint32_t boundMs) {
    if (handle == kNoHandle) {
        return false;
    }
    const ULONGLONG start = GetTickCount64();
    for (;;) {
        DWORD errors = 0;
        COMSTAT status{};
        if (!ClearCommError(AsHandle(handle), &errors, &status) || status.cbOutQue == 0) {
            break;
        }
        if (GetTickCount64() - start >= boundMs) {
            return false;
        }
        Sleep(kPollSliceMs);
    }
    return FlushFileBuffers(AsHandle(handle)) != 0;
}

// WriteFile itself waits within the write time-outs; once it gave up, the line is held.
bool WaitWritable(Handle, std::uint32_t) {
    return false;
}

// Polls the driver's input count in short sleeps. A driver that cannot tell (or a line that
// has gone) gets one slice and "readable", so the caller's next read decides without spinning.
bool WaitReadable(Handle handle, std::uint32_t ms) {
    const ULONGLONG start = GetTickCount64();
    for (;;) {
        DWORD errors = 0;
        COMSTAT status{};
        if (!ClearCommError(AsHandle(handle), &errors, &status)) {
            Sleep(std::min<DWORD>(kPollSliceMs, ms));
            return true;
        }
        if (status.cbInQue > 0) {
            return true;
        }
        const ULONGLONG elapsed = GetTickCount64() - start;
        if (elapsed >= ms) {
            return false;
        }
        Sleep(static_cast<DWORD>(std::min<ULONGLONG>(kPollSliceMs, ms - elapsed)));
    }
}

}  // namespace ardevo::serialio
