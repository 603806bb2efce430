// The Windows serial layer: COM names under the device namespace, the codes of a missing port,
// and, on a port the script maps to a pseudo-terminal, what the port set in the driver.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/win32/windows_api.h"
#include "check.h"
#include "serial/port_map.h"
#include "serial/port_names.h"
#include "serial/serial_port.h"

namespace {

// Checks CSerialPort and the port map from two sides: what a call returns, and what the Windows
// driver then holds, read back through the port's own handle. The name checks and the missing or
// closed ports need no device. The cases on a mapped port and on a real adapter skip themselves
// when their option or environment variable is empty. Order matters within a case, because later
// steps start from the settings earlier ones left in the driver.
HANDLE Win32Handle(const CSerialPort& port) {
    return reinterpret_cast<HANDLE>(port.Handle);
}

// The result is a copy taken at the moment of the call, so a check after a change needs a new one.
DCB StateOf(const CSerialPort& port) {
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    GetCommState(Win32Handle(port), &dcb);
    return dcb;
}

// Wine keeps RTS on whatever a program sets and reports it so; Windows reports what was set.
bool UnderWine() {
    // Wine's own ntdll exports wine_get_version and the one of Windows does not, so the export
    // tells them apart.
    const HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

COMMTIMEOUTS TimeoutsOf(const CSerialPort& port) {
    COMMTIMEOUTS t{};
    GetCommTimeouts(Win32Handle(port), &t);
    return t;
}

}  // namespace

CHECK_CASE("serial: every exact COM name opens under the device namespace") {
    struct Row {
        const char* name;
        const char* device;
    };
    // An empty device marks a name that must be refused. The accepted rows run from COM1 to
    // COM100; a leading zero, lower case, a trailing space or colon, and a name that already has
    // the prefix are refused.
    const Row rows[] = {
        {"COM1", "\\\\.\\COM1"},
        {"COM9", "\\\\.\\COM9"},
        {"COM10", "\\\\.\\COM10"},
        {"COM100", "\\\\.\\COM100"},
        {"COM0", ""},
        {"COM101", ""},
        {"COM01", ""},
        {"com1", ""},
        {"COM1 ", ""},
        {"LPT1", ""},
        {"", ""},
        {"\\\\.\\COM1", ""},
        {"COM1:", ""},
        {"C:\\file", ""},
    };
    const auto ports = ardevo::MakePortMap(nullptr);
    for (const Row& row : rows) {
        ROW(row.name);
        EXPECT_EQ(ports->ResolvePortDevice(row.name), std::string(row.device));
        const std::string description = ports->DescribePort(row.name);
        if (*row.device == '\0') {
            EXPECT_EQ(description, std::string());
        } else {
            // Just the start is compared, so a description may go on after the device. For COM1
            // that is the first 8 characters.
            EXPECT_EQ(description.substr(0, std::string(row.device).size()),
                      std::string(row.device));
        }
    }
}

CHECK_CASE("serial: a port that does not exist opens with 2 and probes as missing") {
    // COM57 and COM100 are well-formed names and count on a machine without such ports. COM0 and
    // com3 fail as names, yet must give the same code.
    for (const char* name : {"COM57", "COM100", "COM0", "com3"}) {
        ROW(name);
        CSerialPort port;
        EXPECT_EQ(port.Open(name, 0, 0), ardevo::kErrorFileNotFound);
        EXPECT_EQ(port.LastError, ardevo::kErrorFileNotFound);
        EXPECT(!port.IsOpen());
        EXPECT(port.LastOpenFailure() == ardevo::serialio::OpenFailure::NotFound);
        EXPECT_EQ(CSerialPort::Probe(name), ardevo::kProbeMissing);
    }
    ROW("closed port");
    CSerialPort port;
    // The port was never opened. Calls that need a handle must say so, while Close on a closed
    // port counts as success.
    EXPECT_EQ(port.SetLine(9600, 8, 0, 0), ardevo::kErrorInvalidHandle);
    EXPECT_EQ(port.SetHandshake(0), ardevo::kErrorInvalidHandle);
    EXPECT_EQ(port.SetReadTimeouts(0), ardevo::kErrorInvalidHandle);
    EXPECT_EQ(port.Write("x", 1), ardevo::kErrorInvalidHandle);
    char one = 0;
    EXPECT_EQ(port.Read(&one, 1), ardevo::kErrorInvalidHandle);
    EXPECT_EQ(port.Close(), 0u);
    EXPECT(!port.Flush());
}

// port=COMn: a COM name the script has mapped to a pseudo-terminal (COM10 and above prove the
// device namespace: the bare name would be a file in the current folder).
CHECK_CASE("serial: a mapped port opens, refuses a second open and takes its settings") {
    const std::string name = check::Option("port");
    if (name.empty()) {
        check::Skip("no port=COMn mapped to a pseudo-terminal");
        return;
    }
    // The probe must let go of the port again: Windows gives a serial port to one handle at a
    // time, and the Open below has to succeed.
    EXPECT_EQ(CSerialPort::Probe(name), ardevo::kProbeFree);
    CSerialPort port;
    ROW("open");
    EXPECT_EQ(port.Open(name, 4096, 4096), 0u);
    EXPECT(port.IsOpen());
    if (!port.IsOpen()) {
        return;
    }
    // MAXDWORD here is the Windows setting for reads that return at once with what has already
    // arrived.
    EXPECT_EQ(TimeoutsOf(port).ReadIntervalTimeout, MAXDWORD);
    ROW("second open");
    // The refusal must leave the first handle in place, since the steps below go on using it.
    EXPECT_EQ(port.Open(name, 0, 0), ardevo::kErrorAlreadyInitialized);
    EXPECT(port.IsOpen());
    ROW("line");
    EXPECT_EQ(port.SetLine(9600, 8, 2, 0), 0u);
    EXPECT_EQ(StateOf(port).BaudRate, static_cast<DWORD>(9600));
    // A second, different speed shows that the driver follows the call and does not merely hold an
    // earlier value.
    EXPECT_EQ(port.SetLine(2400, 7, 0, 0), 0u);
    EXPECT_EQ(StateOf(port).BaudRate, static_cast<DWORD>(2400));

    ROW("hardware handshake");
    EXPECT_EQ(port.SetHandshake(1), 0u);
    DCB dcb = StateOf(port);
    EXPECT_EQ(dcb.fOutxCtsFlow, 1u);
    if (!UnderWine()) {
        EXPECT_EQ(dcb.fRtsControl, static_cast<DWORD>(RTS_CONTROL_HANDSHAKE));
        EXPECT_EQ(dcb.fOutxDsrFlow, 1u);
        EXPECT_EQ(dcb.fDtrControl, static_cast<DWORD>(DTR_CONTROL_HANDSHAKE));
    }
    EXPECT_EQ(dcb.fOutX, 0u);
    ROW("a handshake mode out of range changes nothing");
    // 3 is the first value past the modes 0 to 2. The hardware handshake set above must still be
    // in the driver afterwards.
    EXPECT_EQ(port.SetHandshake(3), ardevo::kEInvalidArg);
    EXPECT_EQ(port.LastError, ardevo::kEInvalidArg);
    EXPECT_EQ(StateOf(port).fOutxCtsFlow, 1u);
    ROW("software handshake");
    EXPECT_EQ(port.SetHandshake(2), 0u);
    // Going from hardware to software must clear the CTS flow as well as switch on XON/XOFF in
    // both directions.
    dcb = StateOf(port);
    EXPECT_EQ(dcb.fOutxCtsFlow, 0u);
    EXPECT_EQ(dcb.fOutX, 1u);
    EXPECT_EQ(dcb.fInX, 1u);
    ROW("no handshake");
    EXPECT_EQ(port.SetHandshake(0), 0u);
    dcb = StateOf(port);
    EXPECT_EQ(dcb.fOutxCtsFlow, 0u);
    if (!UnderWine()) {
        EXPECT_EQ(dcb.fRtsControl, static_cast<DWORD>(RTS_CONTROL_DISABLE));
        EXPECT_EQ(dcb.fDtrControl, static_cast<DWORD>(DTR_CONTROL_DISABLE));
        EXPECT_EQ(dcb.XonLim, static_cast<WORD>(2048));
        EXPECT_EQ(dcb.XoffLim, static_cast<WORD>(512));
    }
    EXPECT_EQ(dcb.fOutX, 0u);
    EXPECT_EQ(dcb.fInX, 0u);

    ROW("read time-outs keep the write time-outs");
    COMMTIMEOUTS t = TimeoutsOf(port);
    // These two values go to the driver directly, past the port object. They survive the next call
    // when it reads the current time-outs and changes just the read part.
    t.WriteTotalTimeoutConstant = 1234;
    t.WriteTotalTimeoutMultiplier = 7;
    SetCommTimeouts(Win32Handle(port), &t);
    EXPECT_EQ(port.SetReadTimeouts(1), 0u);
    t = TimeoutsOf(port);
    EXPECT_EQ(t.ReadIntervalTimeout, 0u);
    EXPECT_EQ(t.ReadTotalTimeoutConstant, 0u);
    EXPECT_EQ(t.WriteTotalTimeoutConstant, 1234u);
    EXPECT_EQ(t.WriteTotalTimeoutMultiplier, 7u);
    // Mode 2 is refused, and the zero interval of mode 1 must remain.
    EXPECT_EQ(port.SetReadTimeouts(2), ardevo::kEInvalidArg);
    EXPECT_EQ(TimeoutsOf(port).ReadIntervalTimeout, 0u);
    // Back to mode 0 before the silent read below, which could otherwise wait for a byte that does
    // not come.
    EXPECT_EQ(port.SetReadTimeouts(0), 0u);
    EXPECT_EQ(TimeoutsOf(port).ReadIntervalTimeout, MAXDWORD);

    ROW("a silent line: a read returns at once, ReadLine ends by its time-out");
    char buffer[16];
    // 99 and the "old" text below are marks: they show that Read and ReadLine reset their output
    // even when nothing arrives.
    std::uint32_t count = 99;
    EXPECT_EQ(port.Read(buffer, sizeof buffer, &count), 0u);
    EXPECT_EQ(count, 0u);
    std::string line = "old";
    const ULONGLONG start = GetTickCount64();
    EXPECT(!port.ReadLine(line, 300));
    const ULONGLONG took = GetTickCount64() - start;
    EXPECT_EQ(line, std::string());
    // The lower bound proves that the wait was not cut short; the upper one leaves room for a slow
    // machine.
    EXPECT(took >= 300 && took < 2000);

    ROW("close");
    EXPECT_EQ(port.Close(), 0u);
    EXPECT(!port.IsOpen());
    // The same object must be able to open the port again after Close.
    EXPECT_EQ(port.Open(name, 0, 0), 0u);
}

// A balance that holds the line must not hold the program: writes carry time-outs from the
// line's speed. Closing puts back the line as the port found it.
CHECK_CASE("serial: writes are bounded and the line comes back as found at close") {
    const std::string name = check::Option("port");
    if (name.empty()) {
        check::Skip("no port=COMn mapped to a pseudo-terminal");
        return;
    }
    CSerialPort port;
    EXPECT_EQ(port.Open(name, 0, 0), 0u);
    if (!port.IsOpen()) {
        return;
    }
    // Taken before the first SetLine, this is the reference for the comparison at the end.
    const DCB found = StateOf(port);
    ROW("write time-outs at open");
    EXPECT_EQ(TimeoutsOf(port).WriteTotalTimeoutConstant,
              static_cast<DWORD>(ardevo::kWriteFloorMs));
    ROW("write time-outs follow the speed: two ten-bit characters a byte");
    EXPECT_EQ(port.SetLine(1200, 7, 2, 0), 0u);
    // Two characters of ten bits are 20 bits: 20000 / 1200 = 16.7 ms, rounded up to 17. At 9600 it
    // is 2.08 ms, rounded up to 3.
    EXPECT_EQ(TimeoutsOf(port).WriteTotalTimeoutMultiplier, 17u);
    EXPECT_EQ(port.SetLine(9600, 8, 0, 0), 0u);
    EXPECT_EQ(TimeoutsOf(port).WriteTotalTimeoutMultiplier, 3u);
    // The speed must differ from the one found, or the comparison after the next open would pass
    // without anything being put back.
    EXPECT_EQ(port.SetLine(found.BaudRate == 2400 ? 4800 : 2400, 7, 2, 0), 0u);
    port.Close();
    ROW("the next open finds the line as the first one did");
    EXPECT_EQ(port.Open(name, 0, 0), 0u);
    const DCB again = StateOf(port);
    EXPECT_EQ(again.BaudRate, found.BaudRate);
    EXPECT_EQ(again.ByteSize, found.ByteSize);
    EXPECT_EQ(again.Parity, found.Parity);
    port.Close();
}

// ARDEVO_TEST_PORT=COMn: a real adapter with a loop-back plug (TX to RX, RTS to CTS). What the
// port sends comes back at the line settings of both families. Without it there is no adapter.
CHECK_CASE("serial: a real adapter with a loop-back plug hears what it sends") {
    const char* name = std::getenv("ARDEVO_TEST_PORT");
    if (name == nullptr || *name == '\0') {
        check::Skip("ARDEVO_TEST_PORT is not set: no adapter with a loop-back plug");
        return;
    }
    struct Line {
        const char* label;
        std::int32_t baud, databits, parity, handshake;
    };
    for (const Line& l : {Line{"print-key family: 9600 8N1", 9600, 8, 0, 0},
                          Line{"command family: 2400 7E1, software", 2400, 7, 2, 2},
                          Line{"1200 8N1, hardware", 1200, 8, 0, 1}}) {
        ROW(l.label);
        CSerialPort port;
        EXPECT_EQ(port.Open(name, 0, 0), 0u);
        EXPECT_EQ(port.SetLine(l.baud, l.databits, l.parity, 0), 0u);
        EXPECT_EQ(port.SetHandshake(l.handshake), 0u);
        // Plain ASCII survives the line with seven data bits, and the text holds no XON or XOFF
        // character that the software handshake would swallow.
        const std::string sent = "I31 1 \"loop back\"\r\n";
        EXPECT_EQ(port.Write(sent.data(), static_cast<std::uint32_t>(sent.size())), 0u);
        std::string line;
        // At 1200 baud the 19 characters take about 160 ms, so 2000 ms is ample. The line returned
        // keeps its CR and LF.
        EXPECT(port.ReadLine(line, 2000));
        EXPECT_EQ(line, sent);
    }
}
