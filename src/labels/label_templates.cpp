#include "labels/label_templates.h"

namespace {
constexpr const char* kPrintKeyModels = "Zebra,317,OQ,LUV,LRA,RA,VOQ,VHQ_Y,WRA,ZOQ";
constexpr const char* kLowModels = "Zebra,MYD,SYD,OLYN";
constexpr const char* kMidModels = "Zebra,MYR,SYP,OLPN";
constexpr const char* kHighModels = "Zebra,SYY,OLYN";
constexpr std::uint32_t kWithHeader = 0x101;
}  // namespace

const LabelTemplate g_labelTemplates[] = {
    {250, "IDT_TEMPLATE1_PK", 0, kPrintKeyModels},
    {251, "IDT_TEMPLATE2_PK", kWithHeader, kPrintKeyModels},
    {252, "IDT_TEMPLATE3_PK", 0, kPrintKeyModels},
    {253, "IDT_TEMPLATE4_PK", kWithHeader, kPrintKeyModels},
    {254, "IDT_TEMPLATE5_PK", kWithHeader, kPrintKeyModels},
    {250, "IDT_TEMPLATE1_CX_LOW", 0, kLowModels},
    {251, "IDT_TEMPLATE2_CX_LOW", kWithHeader, kLowModels},
    {250, "IDT_TEMPLATE1_CX_MID", 0, kMidModels},
    {251, "IDT_TEMPLATE2_CX_MID", kWithHeader, kMidModels},
    {252, "IDT_TEMPLATE3_CX_MID", 0, kMidModels},
    {253, "IDT_TEMPLATE4_CX_MID", kWithHeader, kMidModels},
    {250, "IDT_TEMPLATE1_CX_HIGH", 0, kHighModels},
    {251, "IDT_TEMPLATE2_CX_HIGH", kWithHeader, kHighModels},
    {252, "IDT_TEMPLATE3_CX_HIGH", 0, kHighModels},
    {253, "IDT_TEMPLATE4_CX_HIGH", kWithHeader, kHighModels},
    {254, "IDT_TEMPLATE5_CX_HIGH", kWithHeader, kHighModels},
    {0, nullptr, 0, nullptr},
};

namespace ardevo {

std::vector<TextId> TemplateNameIdsFor(const std::string& modelName) {
    std::vector<TextId> ids;
    for (const LabelTemplate* row = g_labelTemplates; row->nameId != 0; ++row) {
        if (std::string(row->modelList).find(modelName) != std::string::npos) {
            ids.push_back(row->nameId);
        }
    }
    return ids;
}

}  // namespace ardevo
