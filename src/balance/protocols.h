#pragma once
// The two header protocols. Each operation opens the settings' port, reports progress through
// the settings' progress sink, closes the port, returns true, and throws a bare TextId after
// closing the port when anything fails.

#include "balance/models.h"

bool PrintKeyGetHeader(CSettings& settings, HeaderLines& lines);
bool PrintKeySetHeader(CSettings& settings, const HeaderLines& lines);
bool CommandGetHeader(CSettings& settings, HeaderLines& lines);
bool CommandSetHeader(CSettings& settings, const HeaderLines& lines);
