#pragma once
// A dialog view without widgets, for the behaviour tests: it keeps what a window would show
// (texts, lists and their selection, enabled states, limits, tooltips, the progress bar) and
// records every call in order. Rectangles come from the dialog template in dialog units, a
// closed drop-down list being one line tall, as on the platform.

#include <algorithm>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/ascii.h"
#include "app/utf8.h"
#include "ui/dialog_templates.h"
#include "ui/dialog_view.h"

namespace ardevo::test {

class FakeView : public ui::DialogView {
public:
    struct ListEntry {
        std::string text;
        std::string toolTip;
        std::string detail;  // what the open list shows, when set
    };
    struct MenuItem {
        int commandId;
        std::string text;
        char shortcut;
        bool separatorBefore;
    };
    struct State {
        ui::ControlKind kind{};
        bool sorted = false;
        std::string text;
        bool enabled = true;
        ui::ControlRect rect;
        std::vector<ListEntry> entries;
        int selected = -1;
        int limit = 0;
        std::vector<std::string> columns;
        std::vector<std::vector<std::string>> rows;  // a list view's, as far as drawn
        ui::RowSource* source = nullptr;
    };

    explicit FakeView(const ui::DialogTemplate& dialogTemplate) {
        for (const ui::ControlTemplate& t : dialogTemplate.controls) {
            if (t.id == ui::kNoControlId) {
                continue;
            }
            State& s = controls[t.id];
            s.kind = t.kind;
            s.sorted = (t.style & ui::kSorted) != 0;
            s.text = t.text != nullptr ? t.text : "";
            const int cy = t.kind == ui::ControlKind::DropDownList ? kClosedListHeight : t.cy;
            s.rect = {t.x, t.y, t.x + t.cx, t.y + cy};
        }
    }

    // Entry texts of a list, in list order.
    std::vector<std::string> Entries(int listId) const {
        std::vector<std::string> texts;
        for (const ListEntry& e : At(listId).entries) {
            texts.push_back(e.text);
        }
        return texts;
    }
    const State& At(int id) const { return controls.at(id); }
    // The calls whose record starts with `prefix`, in order.
    std::vector<std::string> Calls(const std::string& prefix) const {
        std::vector<std::string> found;
        for (const std::string& c : log) {
            if (c.rfind(prefix, 0) == 0) {
                found.push_back(c);
            }
        }
        return found;
    }
    // What a user's pick in the open list does: select the entry, tell the handler, and
    // close the list.
    void Pick(int listId, const std::string& text) {
        Step(listId, text);
        handler->OnCommand(listId, ui::Notification::CloseUp);
    }
    // An arrow key or type-ahead on the closed list: the selection moves, the list stays.
    void Step(int listId, const std::string& text) {
        State& s = controls.at(listId);
        for (std::size_t i = 0; i < s.entries.size(); ++i) {
            if (s.entries[i].text == text) {
                s.selected = static_cast<int>(i);
                handler->OnCommand(listId, ui::Notification::SelChange);
                return;
            }
        }
        throw std::runtime_error("no entry " + text);
    }
    void LeaveFocus(int id) { handler->OnCommand(id, ui::Notification::KillFocus); }
    // Types into an edit, as a user does (the typing limit holds).
    void Type(int editId, const std::string& text) {
        State& s = controls.at(editId);
        s.text = s.limit > 0 && static_cast<int>(text.size()) > s.limit
                     ? text.substr(0, static_cast<std::size_t>(s.limit))
                     : text;
    }
    // The text of a tooltip registered last for a control, or empty.
    std::string ToolTip(int id) const {
        std::string last;
        for (const auto& [control, text] : toolTips) {
            if (control == id) {
                last = text;
            }
        }
        return last;
    }
    // What the fake takes a text's width to be: four dialog units a character, as a dialog
    // font's average letter is, the mnemonic marker taking none.
    static int TextWidth(const std::string& text) {
        int characters = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const auto c = static_cast<unsigned char>(text[i]);
            if (c == '&' && (i + 1 >= text.size() || text[i + 1] != '&')) {
                continue;
            }
            if (c == '&') {
                ++i;
            }
            characters += utf8::IsContinuation(text[i]) ? 0 : 1;
        }
        return characters * 4;
    }
    void Click(int buttonId) { handler->OnCommand(buttonId, ui::Notification::Clicked); }

    // ui::DialogView
    void SetWindowText(int id, const std::string& text) override {
        Record("SetWindowText " + std::to_string(id));
        controls.at(id).text = text;
    }
    std::string GetWindowText(int id) const override {
        const State& s = controls.at(id);
        if (s.kind == ui::ControlKind::DropDownList) {
            return s.selected < 0 ? std::string() : s.entries[s.selected].text;
        }
        return s.text;
    }
    void EnableWindow(int id, bool enable) override {
        bool& enabled = controls.at(id).enabled;
        enableChanges[id] += enabled != enable ? 1 : 0;
        enabled = enable;
    }
    bool IsWindowEnabled(int id) const override { return controls.at(id).enabled; }
    ui::ControlRect GetWindowRect(int id) const override { return controls.at(id).rect; }
    void SetFocus(int id) override { Record("SetFocus " + std::to_string(id)); }
    void ResetContent(int id) override {
        Record("ResetContent " + std::to_string(id));
        controls.at(id).entries.clear();
        controls.at(id).rows.clear();
        controls.at(id).source = nullptr;
        controls.at(id).selected = -1;
    }
    int AddString(int id, const std::string& text) override {
        State& s = controls.at(id);
        auto at = s.entries.end();
        if (s.sorted) {
            at = std::find_if(s.entries.begin(), s.entries.end(),
                              [&](const ListEntry& e) { return Folded(e.text) > Folded(text); });
        }
        const int index = static_cast<int>(at - s.entries.begin());
        s.entries.insert(at, {text, {}, {}});
        if (s.selected >= index) {
            ++s.selected;
        }
        return index;
    }
    int GetCount(int id) const override {
        const State& s = At(id);
        if (s.kind == ui::ControlKind::ListView) {
            return s.source ? s.source->RowCount() : 0;
        }
        return static_cast<int>(s.entries.size());
    }
    void SetColumns(int id, const std::vector<std::string>& titles,
                    const std::vector<int>&) override {
        controls.at(id).columns = titles;
        controls.at(id).rows.clear();
    }
    // A list view draws the rows of its first screen, as a real one does when it opens.
    static constexpr int kScreenRows = 30;
    void SetRowSource(int id, ui::RowSource* source) override {
        controls.at(id).source = source;
        RowsChanged(id);
    }
    void RowsChanged(int id) override {
        State& s = controls.at(id);
        s.selected = -1;
        s.rows.clear();
        const int shown = s.source ? std::min(s.source->RowCount(), kScreenRows) : 0;
        for (int row = 0; row < shown; ++row) {
            s.rows.push_back(s.source->RowCells(row));
            ++cellsAsked;
        }
    }
    // The user scrolls down to the last row, again and again, until no more come.
    void ScrollToEnd(int id) {
        State& s = controls.at(id);
        while (s.source && s.source->CanFetchMore() && s.source->FetchMore()) {
        }
        s.rows.clear();
        for (int row = 0; s.source && row < s.source->RowCount(); ++row) {
            s.rows.push_back(s.source->RowCells(row));
            ++cellsAsked;
        }
    }
    void FitColumns(int id) override { Record("FitColumns " + std::to_string(id)); }
    void SetCaption(const std::string& text) override { caption = text; }
    int GetCurSel(int id) const override { return At(id).selected; }
    // A user's click on a row of a list view.
    void SelectRow(int id, int index) {
        controls.at(id).selected = index;
        handler->OnCommand(id, ui::Notification::SelChange);
    }
    int SelectString(int id, const std::string& text) override {
        Record("SelectString " + std::to_string(id) + " " + text);
        State& s = controls.at(id);
        for (std::size_t i = 0; i < s.entries.size(); ++i) {
            if (Folded(s.entries[i].text).rfind(Folded(text), 0) == 0) {
                s.selected = static_cast<int>(i);
                if (notifyOnSelect) {
                    // A toolkit that tells of the program's selections too.
                    handler->OnCommand(id, ui::Notification::SelChange);
                }
                return s.selected;
            }
        }
        return -1;
    }
    void SetCurSel(int id, int index) override { controls.at(id).selected = index; }
    void SetItemToolTip(int id, int index, const std::string& text) override {
        controls.at(id).entries.at(index).toolTip = text;
    }
    void LimitText(int id, int limit) override { controls.at(id).limit = limit; }
    void CreateToolTips() override {
        Record("CreateToolTips");
        toolTips.clear();
        toolTipsActive = false;
    }
    void AddToolTip(int id, const std::string& text) override {
        Record("AddToolTip " + std::to_string(id));
        toolTips.emplace_back(id, text);
    }
    void ActivateToolTips(bool active) override {
        Record(std::string("ActivateToolTips ") + (active ? "1" : "0"));
        toolTipsActive = active;
    }
    void SetProgressRange(int id, int low, int high) override {
        Record("SetProgressRange " + std::to_string(id) + " " + std::to_string(low) + " " +
               std::to_string(high));
    }
    void SetProgressPos(int id, int position) override {
        Record("SetProgressPos " + std::to_string(id) + " " + std::to_string(position));
        progress = position;
    }
    bool AppendSystemMenuItem(int commandId, const std::string& text) override {
        Record("AppendSystemMenuItem " + std::to_string(commandId));
        menuItems.emplace_back(commandId, text);
        windowMenu.push_back({commandId, text, 0, true});
        return true;
    }
    void SetSmallIcon(int icon) override { Record("SetSmallIcon " + std::to_string(icon)); }
    void CutAbove(int id) override { Record("CutAbove " + std::to_string(id)); }
    void LanguageApplied(std::int32_t language) override {
        Record("LanguageApplied " + std::to_string(language));
    }
    void EndDialog(int result) override {
        Record("EndDialog " + std::to_string(result));
        endResults.push_back(result);
    }
    bool PumpMessages() override {
        Record("PumpMessages");
        if (whilePumping) {
            whilePumping();
        }
        return !quitWaiting;
    }
    void PumpPaint() override { ++paints; }
    void SetItemDetail(int id, int index, const std::string& openText) override {
        controls.at(id).entries.at(index).detail = openText;
    }
    void FitDroppedWidth(int id) override { Record("FitDroppedWidth " + std::to_string(id)); }
    // A list's arrow and a frame's edges take room from the text.
    bool TextFits(int id, const std::string& text) const override {
        const State& s = controls.at(id);
        int room = s.rect.right - s.rect.left;
        if (s.kind == ui::ControlKind::DropDownList) {
            room -= 10;
        } else if (s.kind == ui::ControlKind::PushButton) {
            room -= 6;
        } else if (s.kind == ui::ControlKind::GroupBox) {
            room -= 12;
        }
        return TextWidth(text) <= room;
    }
    void SetMnemonicTarget(int labelId, int controlId) override {
        mnemonicTargets[labelId] = controlId;
    }
    void AppendMenuItem(int commandId, const std::string& text, char shortcut,
                        bool separatorBefore) override {
        Record("AppendMenuItem " + std::to_string(commandId));
        windowMenu.push_back({commandId, text, shortcut, separatorBefore});
    }
    void SetMenuItemText(int commandId, const std::string& text) override {
        for (MenuItem& item : windowMenu) {
            if (item.commandId == commandId) {
                item.text = text;
            }
        }
    }
    void SetTimer(int timerId, int ms) override { timers[timerId] = ms; }

    ui::DialogHandler* handler = nullptr;
    std::map<int, State> controls;
    std::vector<std::string> log;
    std::vector<std::pair<int, std::string>> toolTips;
    bool toolTipsActive = false;
    std::vector<std::pair<int, std::string>> menuItems;
    std::vector<MenuItem> windowMenu;  // every item in order, AppendMenuItem's too
    std::map<int, int> mnemonicTargets;
    std::map<int, int> timers;  // id -> period in ms
    std::string caption;        // the window's own, once set
    int cellsAsked = 0;         // rows a list view had its source make
    std::vector<int> endResults;
    std::map<int, int> enableChanges;  // by control, how often its enabled state changed
    int progress = -1;
    int paints = 0;
    bool notifyOnSelect = false;
    bool quitWaiting = false;
    std::function<void()> whilePumping;  // what the user does while the queue is let through

private:
    static constexpr int kClosedListHeight = 12;

    void Record(std::string call) { log.push_back(std::move(call)); }
    // Letters without regard to case, as the platform's lists compare them (ASCII suffices for
    // the entries these tests use).
    static std::string Folded(std::string text) {
        for (char& c : text) {
            c = ascii::Lower(c);
        }
        return text;
    }
};

}  // namespace ardevo::test
