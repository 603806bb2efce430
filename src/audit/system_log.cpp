/*
 * Words an entry for the system log and grades it. The sentence, the priority and the event id
 * each test for a begun write first, since its outcome is not yet known, then for failure.
 */
#include "audit/system_log.h"

#include "app/cp1252.h"

namespace ardevo::audit {

namespace {

std::string Quoted(const HeaderLines& lines) {
    std::string out;
    for (const std::string& line : lines) {
        out += (out.empty() ? "\"" : ", \"") + cp1252::ToUtf8(line) + "\"";
    }
    return out;
}

std::string Outcome(const Entry& e) {
    if (e.IsBegun()) {
        return "the write has begun";
    }
    if (!e.ok) {
        return "the write failed (status " + std::to_string(e.code) + ")";
    }
    // An empty `verified` equals neither true nor false, so a write without a read-back result
    // falls through to the last return.
    if (e.verified == true) {
        return "the write succeeded and was verified";
    }
    if (e.verified == false) {
        return "the balance holds other lines than were sent";
    }
    return e.verifyError ? "the write succeeded but could not be read back"
                         : "the write succeeded, not verified";
}

}  // namespace

std::string LogMessage(const Entry& e) {
    std::string where = e.port;
    if (e.identity) {
        where += " (" + *e.identity + ")";
    }
    return "Header " + Quoted(e.after) + " to the " + e.model + " balance on " + where + ": " +
           Outcome(e) + ".";
}

int LogPriority(const Entry& e) {
    if (e.IsBegun()) {
        return 5;
    }
    if (!e.ok || e.verified == false) {
        return 4;
    }
    // A success that could not be read back gets 5, yet its event id stays kEventIdDone.
    return e.verifyError ? 5 : 6;
}

unsigned LogEventId(const Entry& e) {
    if (e.IsBegun()) {
        return kEventIdBegun;
    }
    return (!e.ok || e.verified == false) ? kEventIdFailed : kEventIdDone;
}

}  // namespace ardevo::audit
