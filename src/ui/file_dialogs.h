#pragma once
// The platform's file dialogs, as the window asks for them; the Qt and Win32 front ends show
// their own, tests answer and record.

#include <string>
#include <utility>

namespace ardevo::ui {

struct FileRequest {
    bool save = false;
    std::string title;     // what is opened or saved ("Open a header set"); UTF-8
    std::string folder;    // UTF-8; where the dialog starts, empty for the platform's choice
    std::string fileName;  // suggested name, for saving
    std::string filter;    // "Header sets (*.txt)": a description and its pattern in brackets
    std::string suffix;    // added to a typed name without one, for saving ("txt")
};

// A question where to save: `fileName` suggested, `suffix` added to a typed name without one.
inline FileRequest SaveRequest(std::string title, std::string fileName, std::string filter,
                               std::string suffix) {
    FileRequest request;
    request.save = true;
    request.title = std::move(title);
    request.fileName = std::move(fileName);
    request.filter = std::move(filter);
    request.suffix = std::move(suffix);
    return request;
}

class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // The chosen file's path in UTF-8, or empty when the user cancelled.
    virtual std::string Ask(const FileRequest& request) = 0;
};

}  // namespace ardevo::ui
