#pragma once
// Message boxes as the core asks for them. The window shows real boxes, the command line
// prints, tests answer and record.

#include <string>

namespace ardevo {

enum class BoxIcon { None, Information, Warning, Question };
enum class BoxButtons { Ok, YesNo };
enum class BoxAnswer { Ok, Yes, No };

struct BoxRequest {
    bool owned = true;    // owned by the main window; false leaves the window usable
    std::string caption;  // UTF-8; empty means the application's name
    std::string text;     // UTF-8
    BoxIcon icon = BoxIcon::None;
    BoxButtons buttons = BoxButtons::Ok;
    // Yes/No: No is the default button, where Yes would lose something (Enter must not).
    bool noByDefault = false;
};

class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    virtual BoxAnswer Show(const BoxRequest& request) = 0;
};

}  // namespace ardevo
