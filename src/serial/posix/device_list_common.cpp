/*
 * Holds the path and ordering helpers for device listings. StablePathFor finds a by-id link by
 * resolving both the node and the links with Canonical and comparing the results. SortByNode
 * orders devices through NaturalLess, which must stay a strict ordering because std::sort requires
 * one.
 */
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "serial/posix/device_list.h"

namespace ardevo::serialio {
namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Compares digit runs by value, everything else byte by byte.
bool NaturalLess(const std::string& a, const std::string& b) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (IsDigit(a[i]) && IsDigit(b[j])) {
            std::size_t ie = i;
            std::size_t je = j;
            while (ie < a.size() && IsDigit(a[ie])) {
                ++ie;
            }
            while (je < b.size() && IsDigit(b[je])) {
                ++je;
            }
            const std::string na = a.substr(i, ie - i);
            const std::string nb = b.substr(j, je - j);
            const std::size_t za = na.find_first_not_of('0');
            const std::size_t zb = nb.find_first_not_of('0');
            // Without leading zeros, the longer run is the larger number, and runs of equal length
            // compare correctly as text. No conversion to an integer means no overflow. For ttyS2
            // and ttyS10, "2" is shorter than "10", so ttyS2 comes first.
            const std::string va = za == std::string::npos ? "" : na.substr(za);
            const std::string vb = zb == std::string::npos ? "" : nb.substr(zb);
            if (va.size() != vb.size()) {
                return va.size() < vb.size();
            }
            if (va != vb) {
                return va < vb;
            }
            // Runs of equal value, even "01" and "1", are skipped whole, and the rest of the names
            // decides.
            i = ie;
            j = je;
        } else {
            if (a[i] != b[j]) {
                return a[i] < b[j];
            }
            ++i;
            ++j;
        }
    }
    // At least one name is used up here, and the one with less left comes first: "ttyS" before
    // "ttyS1". Equal names give false.
    return a.size() - i < b.size() - j;
}

}  // namespace

std::string Canonical(const std::string& path) {
    // Given a null buffer, realpath allocates the result, which must be freed. A path that cannot
    // be resolved comes back unchanged.
    char* resolved = realpath(path.c_str(), nullptr);
    if (resolved == nullptr) {
        return path;
    }
    std::string result = resolved;
    std::free(resolved);
    return result;
}

std::string StablePathFor(const std::string& node) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const std::string target = Canonical(node);
    std::string best;
    // With the error code, a missing directory gives an empty walk instead of an exception.
    for (const fs::directory_entry& e : fs::directory_iterator("/dev/serial/by-id", ec)) {
        const std::string link = e.path().string();
        // Several links may lead to one node; taking the smallest makes the answer independent of
        // directory order.
        if (Canonical(link) == target && (best.empty() || link < best)) {
            best = link;
        }
    }
    return best;
}

void SortByNode(std::vector<SerialDevice>& devices) {
    std::sort(devices.begin(), devices.end(), [](const SerialDevice& a, const SerialDevice& b) {
        return NaturalLess(a.node, b.node);
    });
}

}  // namespace ardevo::serialio
