#pragma once
// The two header protocols. Each operation opens the transfer's port, reports progress through
// its sink, closes the port, returns true, and throws a bare TextId (app/failures.h) after
// closing the port when anything fails. The forms taking the settings build the transfer from
// them; they are what the model catalogue holds.

#include "balance/models.h"
#include "balance/transfer.h"

bool PrintKeyGetHeader(const ardevo::Transfer& transfer, HeaderLines& lines);
bool PrintKeySetHeader(const ardevo::Transfer& transfer, const HeaderLines& lines);
bool CommandGetHeader(const ardevo::Transfer& transfer, HeaderLines& lines);
bool CommandSetHeader(const ardevo::Transfer& transfer, const HeaderLines& lines);

bool PrintKeyGetHeader(CSettings& settings, HeaderLines& lines);
bool PrintKeySetHeader(CSettings& settings, const HeaderLines& lines);
bool CommandGetHeader(CSettings& settings, HeaderLines& lines);
bool CommandSetHeader(CSettings& settings, const HeaderLines& lines);
