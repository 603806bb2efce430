#include "serial/param_names.h"

using ardevo::kParamEndCode;
using ardevo::kParamHandshake;
using ardevo::kParamParity;
using ardevo::kParamStopbits;

const ParamName g_paramNames[] = {
    {kParamParity, -1, 1000},    {kParamParity, 0, 1001},          {kParamParity, 1, 1002},
    {kParamParity, 2, 1003},     {kParamParity, 3, 1004},          {kParamParity, 4, 1005},
    {kParamStopbits, 0, 1020},   {kParamStopbits, 1, 1021},        {kParamStopbits, 2, 1022},
    {kParamHandshake, -1, 1006}, {kParamHandshake, 0, 1007},       {kParamHandshake, 1, 1008},
    {kParamHandshake, 2, 1009},  {kParamParity, kParamEndCode, 0},
};

std::string ParamText(std::int32_t kind, std::int32_t code) {
    return ardevo::ParamTextWith(kind, code, &GetText);
}

std::int32_t ParamCode(std::int32_t kind, const std::string& text) {
    return ardevo::ParamCodeWith(kind, text, &GetText);
}

namespace ardevo {

std::string ParamTextWith(std::int32_t kind, std::int32_t code, ParamTextLookup textOf) {
    for (const ParamName* row = g_paramNames; row->code != kParamEndCode; ++row) {
        if (row->kind == kind && row->code == code) {
            return textOf(row->textId);
        }
    }
    return kNoTrans;
}

std::int32_t ParamCodeWith(std::int32_t kind, const std::string& text, ParamTextLookup textOf) {
    for (const ParamName* row = g_paramNames; row->code != kParamEndCode; ++row) {
        if (row->kind == kind && textOf(row->textId) == text) {
            return row->code;
        }
    }
    return kParamEndCode;
}

}  // namespace ardevo
