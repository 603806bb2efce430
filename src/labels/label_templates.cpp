/*
 * Pairs each label form with the balance models it is offered for, and answers which display names
 * a model gets. The lookup scans one fixed table from the top and tests each row's model list as
 * plain text. Row order is therefore the order of the answer, and a row with name id 0 ends the
 * scan.
 */
#include "labels/label_templates.h"

#include "app/text_ids.h"

namespace {
constexpr const char* kPrintKeyModels = "Zebra,317,OQ,LUV,LRA,RA,VOQ,VHQ_Y,WRA,ZOQ";
constexpr const char* kLowModels = "Zebra,MYD,SYD,OLYN";
constexpr const char* kMidModels = "Zebra,MYR,SYP,OLPN";
constexpr const char* kHighModels = "Zebra,SYY,OLYN";
constexpr std::uint32_t kWithHeader = 0x101;
}  // namespace

const LabelTemplate g_labelTemplates[] = {
    {ardevo::kTextTemplateSmall, "IDT_TEMPLATE1_PK", 0, kPrintKeyModels},
    {ardevo::kTextTemplateMedium, "IDT_TEMPLATE2_PK", kWithHeader, kPrintKeyModels},
    {ardevo::kTextTemplateMediumCount, "IDT_TEMPLATE3_PK", 0, kPrintKeyModels},
    {ardevo::kTextTemplateBigCount, "IDT_TEMPLATE4_PK", kWithHeader, kPrintKeyModels},
    {ardevo::kTextTemplateBig, "IDT_TEMPLATE5_PK", kWithHeader, kPrintKeyModels},
    {ardevo::kTextTemplateSmall, "IDT_TEMPLATE1_CX_LOW", 0, kLowModels},
    {ardevo::kTextTemplateMedium, "IDT_TEMPLATE2_CX_LOW", kWithHeader, kLowModels},
    {ardevo::kTextTemplateSmall, "IDT_TEMPLATE1_CX_MID", 0, kMidModels},
    {ardevo::kTextTemplateMedium, "IDT_TEMPLATE2_CX_MID", kWithHeader, kMidModels},
    {ardevo::kTextTemplateMediumCount, "IDT_TEMPLATE3_CX_MID", 0, kMidModels},
    {ardevo::kTextTemplateBigCount, "IDT_TEMPLATE4_CX_MID", kWithHeader, kMidModels},
    {ardevo::kTextTemplateSmall, "IDT_TEMPLATE1_CX_HIGH", 0, kHighModels},
    {ardevo::kTextTemplateMedium, "IDT_TEMPLATE2_CX_HIGH", kWithHeader, kHighModels},
    {ardevo::kTextTemplateMediumCount, "IDT_TEMPLATE3_CX_HIGH", 0, kHighModels},
    {ardevo::kTextTemplateBigCount, "IDT_TEMPLATE4_CX_HIGH", kWithHeader, kHighModels},
    {ardevo::kTextTemplateBig, "IDT_TEMPLATE5_CX_HIGH", kWithHeader, kHighModels},
    {0, nullptr, 0, nullptr},
};

namespace ardevo {

std::vector<TextId> TemplateNameIdsFor(const std::string& modelName) {
    std::vector<TextId> ids;
    // The end row has a null model list, so its id must be tested before the list is made into a
    // string.
    for (const LabelTemplate* row = g_labelTemplates; row->nameId != 0; ++row) {
        if (std::string(row->modelList).find(modelName) != std::string::npos) {
            // Ids are not made unique: "OLYN" is in both the low and the high list, so it gets 2 +
            // 5 = 7 ids, the small and medium names twice.
            ids.push_back(row->nameId);
        }
    }
    return ids;
}

}  // namespace ardevo
