#pragma once
// Every process's open descriptors as /proc shows them. Reading a descriptor's link is what a
// look at the machine costs (thousands of them for a user with a browser open), so the reads
// are shared out among a few threads, a process with many descriptors in slices.

#include <string>
#include <vector>

namespace ardevo::serialio {

struct ProcDescriptor {
    long pid = 0;
    long fd = -1;
    std::string target;  // what the link names: "/dev/ttyUSB0"
};

struct ProcScan {
    std::vector<ProcDescriptor> devices;  // the descriptors on device nodes ("/dev/...")
    // Every process's descriptors could be read; another user's cannot, unless we are root.
    bool complete = true;
};

// The numbered entries of a /proc directory (process ids in /proc, descriptors in
// /proc/PID/fd), read through the open directory `dirFd`.
std::vector<long> DirectoryNumbers(int dirFd);

// The descriptors on device nodes of every process but `skip`.
ProcScan ScanDeviceDescriptors(long skip);

}  // namespace ardevo::serialio
