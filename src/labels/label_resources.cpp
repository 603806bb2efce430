/*
 * Builds the printer's data into one list on first use. Lookups walk that list front to back and
 * compare the exact name. Returned pointers stay valid because the list is never changed once
 * built.
 */
#include "labels/label_resources.h"

#include "labels/init_scripts.h"
#include "labels/label_forms.h"
#include "labels/zolm_logo.h"

namespace ardevo::labels {

namespace {
std::vector<LabelResource> BuildAll() {
    std::vector<LabelResource> all;
    for (const LabelForm& form : kLabelForms) {
        // Layout numbers count from 1 and the array from 0; at() throws for a number outside 1 to
        // 5.
        all.push_back({form.resourceName, LabelResourceKind::Form,
                       BuildLabelForm(kLayouts.at(form.layout - 1), *form.set)});
    }
    for (const InitScript& script : kInitScripts) {
        all.push_back(
            {script.resourceName, LabelResourceKind::InitScript, BuildInitScript(script)});
    }
    all.push_back({"IDT_ZOLMLOGO", LabelResourceKind::Logo, ZolmLogoPcx()});
    return all;
}
}  // namespace

const std::vector<LabelResource>& LabelResources() {
    static const std::vector<LabelResource> all = BuildAll();
    return all;
}

const LabelResource* FindLabelResource(std::string_view name) {
    for (const LabelResource& resource : LabelResources()) {
        if (resource.name == name) {
            return &resource;
        }
    }
    return nullptr;
}

}  // namespace ardevo::labels
