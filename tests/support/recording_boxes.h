#pragma once
// A MessageBoxes double for tests: records every request and answers from a script (Ok for an
// OK box, Yes for a Yes/No box unless told otherwise); an action can run while a box is "open".

#include <deque>
#include <functional>
#include <utility>
#include <vector>

#include "app/message_box.h"

namespace ardevo::test {

class RecordingBoxes : public ardevo::MessageBoxes {
public:
    BoxAnswer Show(const BoxRequest& request) override {
        requests.push_back(request);
        if (whileOpen) {
            whileOpen(request);
        }
        if (!answers.empty()) {
            const BoxAnswer a = answers.front();
            answers.pop_front();
            return a;
        }
        return request.buttons == BoxButtons::YesNo ? BoxAnswer::Yes : BoxAnswer::Ok;
    }

    std::vector<BoxRequest> requests;
    std::deque<BoxAnswer> answers;
    // Runs while the box is shown: what the user does at the balance meanwhile, say.
    std::function<void(const BoxRequest&)> whileOpen;
};

}  // namespace ardevo::test
