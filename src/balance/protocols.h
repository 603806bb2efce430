#pragma once
// The two header protocols. Each operation opens the transfer's port, reports progress through
// its sink, closes the port, returns true, and throws a bare TextId (app/failures.h) after
// closing the port when anything fails.
//
// Everything reaches them one way: ardevo::GetHeader and ardevo::SetHeader (balance/transfer.h)
// pick the protocol by the row's Family. The forms taking the settings are the operations the
// catalogue rows hold by name, whose presence says that a model has them; they live beside
// CSettings (settings/settings.cpp), since they build the transfer from it.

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
