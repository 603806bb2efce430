/*
 * Maps line-setting codes to interface-language names and back through one table. The global
 * functions hand GetText to the two general ones, which do the searching. Names are fetched during
 * each search and not kept, so the table itself holds only text ids.
 */
#include "serial/param_names.h"

#include "app/text_ids.h"

using ardevo::kParamEndCode;
using ardevo::kParamHandshake;
using ardevo::kParamParity;
using ardevo::kParamStopbits;

// Code -1 is a real row for parity and handshake, so it cannot stand for "not found"; stop bits
// have no such row, and their -1 gives kNoTrans.
const ParamName g_paramNames[] = {
    {kParamParity, -1, ardevo::kTextParityUnknown},
    {kParamParity, 0, ardevo::kTextParityNone},
    {kParamParity, 1, ardevo::kTextParityOdd},
    {kParamParity, 2, ardevo::kTextParityEven},
    {kParamParity, 3, ardevo::kTextParityMark},
    {kParamParity, 4, ardevo::kTextParitySpace},
    {kParamStopbits, 0, ardevo::kTextStopBitsOne},
    {kParamStopbits, 1, ardevo::kTextStopBitsOneAndHalf},
    {kParamStopbits, 2, ardevo::kTextStopBitsTwo},
    {kParamHandshake, -1, ardevo::kTextHandshakeUnknown},
    {kParamHandshake, 0, ardevo::kTextHandshakeOff},
    {kParamHandshake, 1, ardevo::kTextHandshakeHardware},
    {kParamHandshake, 2, ardevo::kTextHandshakeSoftware},
    {kParamParity, kParamEndCode, 0},
};

std::string ParamText(std::int32_t kind, std::int32_t code) {
    return ardevo::ParamTextWith(kind, code, &GetText);
}

std::int32_t ParamCode(std::int32_t kind, const std::string& text) {
    return ardevo::ParamCodeWith(kind, text, &GetText);
}

namespace ardevo {

std::string ParamTextWith(std::int32_t kind, std::int32_t code, ParamTextLookup textOf) {
    // The end row carries the parity kind as well, so only its code can stop the search.
    for (const ParamName* row = g_paramNames; row->code != kParamEndCode; ++row) {
        if (row->kind == kind && row->code == code) {
            return textOf(row->textId);
        }
    }
    return kNoTrans;
}

std::int32_t ParamCodeWith(std::int32_t kind, const std::string& text, ParamTextLookup textOf) {
    for (const ParamName* row = g_paramNames; row->code != kParamEndCode; ++row) {
        // Should two names of one kind be equal, the earlier row's code is returned.
        if (row->kind == kind && textOf(row->textId) == text) {
            return row->code;
        }
    }
    return kParamEndCode;
}

}  // namespace ardevo
