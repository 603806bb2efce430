/*
 * Holds the five dialogs as constant tables, each a list of controls joined to its caption, font
 * size and client size, and hands them out by reference. CaptionAbove searches such a table by
 * position, so moving or resizing a control can change the caption found for it. The order of
 * entries matters as well, since it sets the tab order and decides which of several fitting
 * captions is returned.
 */
#include "ui/dialog_templates.h"

namespace ardevo::ui {
namespace {

using K = ControlKind;

// Shared by the drop-down lists; the model list alone adds kSorted, so the others keep their
// entries in the order they were added.
constexpr unsigned kList = kVScroll | kTabStop;
constexpr unsigned kLineEdit = kBorder | kAutoHScroll | kTabStop;

constexpr ControlTemplate kMainControls[] = {
    {kModelListId, K::DropDownList, 96, 6, 90, 160, kSorted | kList, nullptr, 0},
    {kPortListId, K::DropDownList, 96, 48, 78, 180, kList | kItemDetails, nullptr, 0},
    {kBaudListId, K::DropDownList, 96, 66, 78, 180, kList, nullptr, 0},
    {kDataBitsListId, K::DropDownList, 96, 85, 78, 180, kList, nullptr, 0},
    {kParityListId, K::DropDownList, 96, 102, 78, 180, kList, nullptr, 0},
    {kStopBitsListId, K::DropDownList, 96, 120, 78, 180, kList, nullptr, 0},
    {kHandshakeListId, K::DropDownList, 96, 138, 78, 180, kList, nullptr, 0},
    {kHeaderLine1Id, K::Edit, 210, 72, 192, 12, kLineEdit, nullptr, 0},
    {kHeaderLine2Id, K::Edit, 210, 84, 192, 12, kLineEdit, nullptr, 0},
    {kHeaderLine3Id, K::Edit, 210, 96, 192, 12, kLineEdit, nullptr, 0},
    {kHeaderLine4Id, K::Edit, 210, 108, 192, 12, kLineEdit, nullptr, 0},
    {kHeaderLine5Id, K::Edit, 210, 120, 192, 12, kLineEdit, nullptr, 0},
    {kGetId, K::PushButton, 198, 138, 96, 18, kTabStop, "Get", 0},
    {kSetId, K::PushButton, 306, 138, 96, 18, kTabStop, "Set", 0},
    {kTemplateListId, K::DropDownList, 96, 228, 138, 160, kList, nullptr, 0},
    {kNoLogoRadioId, K::RadioButton, 18, 264, 66, 12, kStyleNone, "<No logo>", 0},
    {kZolmLogoRadioId, K::RadioButton, 96, 264, 66, 12, kStyleNone, "<ZOLM>", 0},
    {kOwnLogoRadioId, K::RadioButton, 174, 264, 72, 12, kStyleNone, "<OwnPicture>:", 0},
    {kOwnLogoEditId, K::Edit, 252, 264, 90, 12, kLineEdit, nullptr, 0},
    {kBrowseId, K::PushButton, 342, 264, 66, 12, kTabStop, "<Browse>", 0},
    {kWriteTemplateId, K::PushButton, 252, 228, 156, 12, kTabStop, "<Write>", 0},
    {kChangeLanguageId, K::PushButton, 198, 6, 84, 42, kMultiLine | kStaticEdge | kTabStop,
     "Sprache ändern\n\nChange Language", 0},
    {kPortGroupId, K::GroupBox, 6, 30, 180, 132, kStyleNone, "<COM Port Settings>", 0},
    {kModelLabelId, K::StaticText, 6, 6, 84, 12, kGroup, "<Device model>:", 0},
    {kPortLabelId, K::StaticText, 18, 49, 72, 12, kGroup, "<COM Port>:", 0},
    {kBaudLabelId, K::StaticText, 18, 66, 72, 12, kGroup, "<Baud Rate>:", 0},
    {kParityLabelId, K::StaticText, 18, 102, 72, 12, kGroup, "<Parity>:", 0},
    {kStopBitsLabelId, K::StaticText, 18, 120, 72, 12, kGroup, "<Stopbits>:", 0},
    {kHandshakeLabelId, K::StaticText, 18, 138, 72, 12, kGroup, "<Handshake>:", 0},
    {kHeaderGroupId, K::GroupBox, 192, 55, 222, 107, kStyleNone, "<Header>", 0},
    {kHeaderLabel1Id, K::StaticText, 198, 72, 12, 12, kGroup, "1:", 0},
    {kHeaderLabel2Id, K::StaticText, 198, 85, 12, 12, kGroup, "2:", 0},
    {kHeaderLabel3Id, K::StaticText, 198, 96, 12, 12, kGroup, "3:", 0},
    {kHeaderLabel4Id, K::StaticText, 198, 108, 12, 12, kGroup, "4:", 0},
    {kNoControlId, K::Picture, 288, 6, 126, 43, kStyleNone, nullptr, kBitmapLogo},
    {kDataBitsLabelId, K::StaticText, 18, 84, 72, 12, kGroup, "<Databits>:", 0},
    {kHeaderLabel5Id, K::StaticText, 198, 120, 12, 12, kGroup, "5:", 0},
    {kLabelPrinterGroupId, K::GroupBox, 6, 198, 408, 84, kStyleNone, "<LabelPrinter>", 0},
    {kTemplateLabelId, K::StaticText, 18, 228, 78, 12, kGroup, "<Template>:", 0},
    {kLogoLabelId, K::StaticText, 18, 252, 90, 8, kGroup, "<Logo>", 0},
    {kInitialiseBalanceId, K::PushButton, 252, 240, 156, 12, kTabStop, "<Initialise Balance>", 0},
    {kInitialisePrinterId, K::PushButton, 18, 210, 390, 12, kTabStop, "<Initialise Printer>", 0},
    {kProgressId, K::ProgressBar, 6, 168, 408, 12, kBorder, nullptr, 0},
    // Says why the header group is disabled, until a model is picked; empty otherwise.
    {kModelHintId, K::StaticText, 6, 21, 186, 9, kNoPrefix | kGroup, nullptr, 0},
    // Which balance answered and how the last transfer ended, until the next one.
    {kStatusLineId, K::StaticText, 6, 184, 408, 9, kNoPrefix | kGroup, nullptr, 0},
};

// The icon and the text share kNoControlId, so neither can be addressed by id; only the OK button
// can.
constexpr ControlTemplate kAboutControls[] = {
    {kNoControlId, K::Icon, 11, 17, 20, 20, kStyleNone, nullptr, kIconApplication},
    {kNoControlId, K::StaticText, 40, 10, 119, 8, kNoPrefix | kGroup, "Ardevo Version 1.0", 0},
    {kIdOk, K::PushButton, 178, 7, 50, 16, kDefault | kGroup | kTabStop, "OK", 0},
};

// Each flag has the same x and width as the text over it, which CaptionAbove needs in order to
// pair them.
constexpr ControlTemplate kLanguageControls[] = {
    {kNoControlId, K::StaticText, 6, 6, 36, 8, kCentre, "Deutsch", 0},
    {kNoControlId, K::StaticText, 48, 6, 36, 8, kCentre, "English", 0},
    {kGermanFlagId, K::PushButton, 6, 18, 36, 24, kClientEdge | kTabStop, "IDB_GERMAN",
     kBitmapGermanFlag},
    {kEnglishFlagId, K::PushButton, 48, 18, 36, 24, kClientEdge | kTabStop, "IDB_GERMAN",
     kBitmapEnglishFlag},
};

// The list is the one control that grows. It ends at 35 + 140 = 175, so the row at 181 and the
// text at 185 move down with the window, while the port filter and the verdict above it stay. A
// control added here moves according to where it stands relative to the list.
constexpr ControlTemplate kHistoryControls[] = {
    {kHistoryPortLabelId, K::StaticText, 7, 9, 40, 10, kGroup, "<Port>:", 0},
    {kHistoryPortFilterId, K::DropDownList, 50, 7, 110, 120, kList, nullptr, 0},
    // The chain's verdict: whether the trail shows an edit or a removal.
    {kHistoryVerdictId, K::StaticText, 7, 24, 446, 9, kNoPrefix, nullptr, 0},
    {kHistoryListId, K::ListView, 7, 35, 446, 140, kBorder | kTabStop | kGrows, nullptr, 0},
    {kHistoryCopyBeforeId, K::PushButton, 7, 181, 150, 16, kTabStop, "<Copy before>", 0},
    {kHistoryExportId, K::PushButton, 163, 181, 90, 16, kTabStop, "<Export>", 0},
    {kHistoryExportStateId, K::StaticText, 259, 185, 108, 8, kNoPrefix, nullptr, 0},
    {kIdCancel, K::PushButton, 373, 181, 80, 16, kTabStop, "<Close>", 0},
};

// The prompt is as wide as the edit and ends at 7 + 26 = 33, above the edit's 36, so CaptionAbove
// finds the prompt for the edit.
constexpr ControlTemplate kReasonControls[] = {
    {kReasonPromptId, K::StaticText, 7, 7, 246, 26, kNoPrefix | kWrap,
     "<Why is the header written?>", 0},
    {kReasonEditId, K::Edit, 7, 36, 246, 12, kLineEdit, nullptr, 0},
    {kIdOk, K::PushButton, 149, 55, 50, 14, kDefault | kGroup | kTabStop, "OK", 0},
    {kIdCancel, K::PushButton, 203, 55, 50, 14, kTabStop, "Cancel", 0},
};

// The last member is a span over the whole array, so entries can be added to a table without
// changing a count here.
constexpr DialogTemplate kMain{kMainDialogId, "ZOLM PLQ-07", 8, 418, 286, kMainControls};
constexpr DialogTemplate kAbout{kAboutDialogId, "Ardevo", 8, 235, 55, kAboutControls};
constexpr DialogTemplate kLanguage{kLanguageDialogId, "Select Language", 8, 88, 49,
                                   kLanguageControls};
constexpr DialogTemplate kHistory{kHistoryDialogId, "Header history", 8, 460, 204,
                                  kHistoryControls};
constexpr DialogTemplate kReason{kReasonDialogId, "Reason for the change", 8, 260, 76,
                                 kReasonControls};

}  // namespace

const char* CaptionAbove(const DialogTemplate& dialog, const ControlTemplate& control) {
    for (const ControlTemplate& label : dialog.controls) {
        // The scan stops at the first match in template order, not at the nearest one. The German
        // flag at 6, 18 finds "Deutsch" at 6, 6, since 6 + 8 = 14 is not below 18. A label without
        // fixed text is passed over: the status line fits above the printer group but yields
        // nothing.
        if (label.kind == ControlKind::StaticText && label.x == control.x &&
            label.cx == control.cx && label.y + label.cy <= control.y && label.text != nullptr) {
            return label.text;
        }
    }
    return nullptr;
}

// These templates last as long as the program, so callers may keep the reference or pointers to
// its controls.
const DialogTemplate& MainDialogTemplate() {
    return kMain;
}
const DialogTemplate& AboutDialogTemplate() {
    return kAbout;
}
const DialogTemplate& LanguageDialogTemplate() {
    return kLanguage;
}
const DialogTemplate& HistoryDialogTemplate() {
    return kHistory;
}
const DialogTemplate& ReasonDialogTemplate() {
    return kReason;
}

}  // namespace ardevo::ui
