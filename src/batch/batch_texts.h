/*
 * Gives names to message numbers, such as those the CSV reader and the manifest checker attach to
 * their faults, so that a fault travels as a number with arguments and is put into words when it
 * is shown. The arguments are positional: a catalogue text and the code that fills it must agree
 * on their order.
 */
#pragma once
// The batch run's texts in the catalogue (res/texts), by number.

#include "app/texts.h"

namespace ardevo::batch {

// These three frame another message: the row, then the column letters, then the column's name, as
// far as known, with the finished message last.
inline constexpr TextId kTextAtRow = 4700;
inline constexpr TextId kTextAtRowColumn = 4701;
inline constexpr TextId kTextAtRowNamedColumn = 4702;
inline constexpr TextId kTextQuoteNotClosed = 4703;
inline constexpr TextId kTextTextAfterQuote = 4704;
inline constexpr TextId kTextNotUtf8 = 4705;
inline constexpr TextId kTextUtf16 = 4706;
inline constexpr TextId kTextManifestEmpty = 4707;
inline constexpr TextId kTextNoBalance = 4708;
inline constexpr TextId kTextUnknownColumn = 4709;
inline constexpr TextId kTextColumnTwice = 4710;
inline constexpr TextId kTextColumnMissing = 4711;
inline constexpr TextId kTextNoLineColumn = 4712;
// Takes the record's field count first, then the header's.
inline constexpr TextId kTextFieldCount = 4713;
inline constexpr TextId kTextNoPort = 4714;
inline constexpr TextId kTextNoPortName = 4715;
inline constexpr TextId kTextPortTwice = 4716;
inline constexpr TextId kTextNoModel = 4717;
inline constexpr TextId kTextUnknownModel = 4718;
inline constexpr TextId kTextBadBaud = 4719;
inline constexpr TextId kTextBadDatabits = 4720;
inline constexpr TextId kTextNoneOf = 4721;
inline constexpr TextId kTextNotWindows1252 = 4722;
inline constexpr TextId kTextLineTooLong = 4723;
inline constexpr TextId kTextMarked = 4724;
inline constexpr TextId kTextNul = 4725;
inline constexpr TextId kTextMismatchLine = 4726;
inline constexpr TextId kTextMismatchLines = 4727;
inline constexpr TextId kTextNoDevice = 4729;
inline constexpr TextId kTextSameDevice = 4730;
// The command line says the same about a single run.
inline constexpr TextId kTextNoOperation = 4534;

}  // namespace ardevo::batch
