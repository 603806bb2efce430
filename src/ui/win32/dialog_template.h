#pragma once
// The program's dialog tables as the platform's in-memory dialog templates (DLGTEMPLATEEX), so
// that the system lays the controls out in dialog units of the dialog font and creates real
// controls with the ids of the table.

#include <cstdint>
#include <vector>

#include "ui/dialog_templates.h"

namespace ardevo::ui::win32 {

// The template of one of the program's dialogs, ready for CreateDialogIndirectParamW or
// DialogBoxIndirectParamW. Kept as DWORD-aligned 16-bit words, as the platform reads it.
class DialogTemplateBytes {
public:
    explicit DialogTemplateBytes(const DialogTemplate& dialog);
    const void* Data() const { return m_words.data(); }
    std::size_t Size() const { return m_words.size() * sizeof(std::uint16_t); }

private:
    void Word(std::uint16_t value) { m_words.push_back(value); }
    void Dword(std::uint32_t value);
    void Text(const char* utf8);
    void AlignToDword();
    void Control(const ControlTemplate& control);

    std::vector<std::uint16_t> m_words;
};

inline constexpr const wchar_t* kDialogFont = L"MS Shell Dlg";

}  // namespace ardevo::ui::win32
