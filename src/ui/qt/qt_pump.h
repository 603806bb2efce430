#pragma once
// Qt's message queue as a transfer lets it through: every waiting event, or painting alone.

namespace ardevo::ui {

// Dispatches every waiting event. Returns false when a quit request came; the request is kept
// for the main loop, not taken by the running transfer.
bool PumpAllMessages();

// Lets painting and other non-input events through, holding the user's input back; a quit
// request is kept for the main loop.
void PumpPaintOnly();

}  // namespace ardevo::ui
