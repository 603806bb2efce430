#!/usr/bin/python3
"""The command family's header read, done with pyserial: the yardstick for `ardevo-cli get`."""
import sys
import serial

# One time-out for every answer: changing it makes pyserial set the whole line up again.
port = serial.Serial(sys.argv[1], 2400, serial.SEVENBITS, serial.PARITY_EVEN,
                     serial.STOPBITS_ONE, xonxoff=True, timeout=5)


def ask(command):
    port.write(command)
    return port.read_until(b"\n")


if not ask(b"I4\r\n").startswith(b"I4 A"):
    sys.exit("no data")
for n in range(1, 6):
    answer = ask(b"I31 %d\r\n" % n)
    if not answer.startswith(b"I31 A"):
        sys.exit("no data")
    print(answer[9:-3].decode("cp1252") if len(answer) >= 12 else "")
port.close()
