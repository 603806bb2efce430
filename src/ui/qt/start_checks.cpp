#include "ui/qt/start_checks.h"

#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/text_ids.h"
#include "app/version.h"

namespace ardevo::ui {

namespace {

bool Set(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0';
}

void Say(TextId id) {
    std::fprintf(stderr, "ardevo: %s\n", GetTextUtf8(id).c_str());
}

// Qt's handlers are plain functions, so the one it had before lives here while a guard does.
QtMessageHandler g_previousHandler = nullptr;

// A fatal message before any window exists is Qt giving up on the display; its own words
// follow ours. Everything else goes on as Qt would show it.
void OnQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtFatalMsg) {
        if (g_previousHandler != nullptr) {
            g_previousHandler(type, context, message);
        }
        return;
    }
    Say(kTextDisplayRefused);
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    std::_Exit(1);
}

}  // namespace

std::optional<int> AnswerBeforeWindow(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0 || std::strcmp(argv[i], "-V") == 0) {
            std::printf("ardevo %s\n", ProgramVersion());
            return 0;
        }
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(GetTextUtf8(kTextWindowHelp).c_str(), stdout);
            return 0;
        }
    }
    // A chosen platform plugin (offscreen, vnc, ...) needs no display; Qt decides then.
    if (!Set("QT_QPA_PLATFORM") && !Set("DISPLAY") && !Set("WAYLAND_DISPLAY")) {
        Say(kTextNoDisplay);
        return 1;
    }
    return std::nullopt;
}

FatalStartGuard::FatalStartGuard() {
    g_previousHandler = qInstallMessageHandler(OnQtMessage);
}

FatalStartGuard::~FatalStartGuard() {
    qInstallMessageHandler(g_previousHandler);
    g_previousHandler = nullptr;
}

}  // namespace ardevo::ui
