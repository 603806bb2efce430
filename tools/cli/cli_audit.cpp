/*
 * Turns one finished header write into an audit entry that carries both the port's name and the
 * device it resolves to.
 */
#include "cli_audit.h"

#include <cstdio>

#include "app/text_message.h"
#include "audit/audit_trail.h"
#include "cli_texts.h"

namespace ardevo::cli {

void RecordSet(Profile& profile, CSettings& settings, const HeaderLines& sent,
               const WriteOutcome& outcome, int code) {
    audit::AuditTrail trail(audit::TrailPathFor(profile));
    const BalanceModel* model = settings.CurrentModel();
    // Without a catalogue row there is no model to record, so the function returns silently.
    if (!trail.Enabled() || model == nullptr)
        return;
    const std::string port = settings.GetPort();
    const std::string device = settings.GetPortMap().ResolvePortDevice(port);
    std::string why;
    // A failed append only warns; the caller gets no result back.
    if (!trail.Append(audit::WriteEntry("ardevo-cli", port, device, *model, sent, outcome, code),
                      &why))
        std::fprintf(stderr, "ardevo-cli: %s\n",
                     TextMessage{kTextAuditNotWritten, {why}}.Text().c_str());
}

}  // namespace ardevo::cli
