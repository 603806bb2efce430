#include "settings/ini/leftovers.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>

#include <cerrno>
#include <climits>
#include <sstream>

namespace ardevo::settings {
namespace {

std::string ReadSmallFile(int fd) {
    std::string text;
    char buffer[512];
    ssize_t n = 0;
    while (text.size() < 4096 && (n = read(fd, buffer, sizeof buffer)) != 0) {
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            break;
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
}

std::string HostName() {
    char name[HOST_NAME_MAX + 1] = {};
    return gethostname(name, sizeof name - 1) == 0 ? std::string(name) : std::string();
}

// QLockFile writes the owner's pid, its application name and its host, one a line.
bool OwnerIsGone(const std::string& content) {
    std::istringstream in(content);
    std::string pidLine, application, host;
    std::getline(in, pidLine);
    std::getline(in, application);
    std::getline(in, host);
    char* end = nullptr;
    const long pid = std::strtol(pidLine.c_str(), &end, 10);
    if (pid <= 0 || end == pidLine.c_str() || (!host.empty() && host != HostName())) {
        return false;  // another host's process cannot be looked at from here
    }
    return kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

bool RemoveStaleLock(const std::string& lockPath) {
    const int fd = open(lockPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        return false;
    }
    bool removed = false;
    // Holding the flock while unlinking keeps a live owner's lock safe from us.
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
        const std::string content = ReadSmallFile(fd);
        if (content.empty() || OwnerIsGone(content)) {
            removed = unlink(lockPath.c_str()) == 0;
        }
    }
    close(fd);
    return removed;
}

// While this process holds the lock nobody is saving, so every temporary file is an orphan.
void RemoveOrphanedTemporaries(const QString& file) {
    QLockFile lock(file + QStringLiteral(".lock"));
    if (!lock.tryLock(0)) {
        return;
    }
    const QFileInfo info(file);
    // QSaveFile's names end in six random letters; a name that reads as a word ("backup",
    // "Backup", "BACKUP") is more likely the user's own copy and stays.
    const QRegularExpression temporary(
        QStringLiteral("^%1\\.(?![A-Z]?[a-z]+$)(?![A-Z]+$)[A-Za-z]{6}$")
            .arg(QRegularExpression::escape(info.fileName())));
    const QDir dir = info.absoluteDir();
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (temporary.match(name).hasMatch()) {
            QFile::remove(dir.filePath(name));
        }
    }
}

}  // namespace

bool ClearStaleLeftovers(const std::string& filePath) {
    const QString file = QString::fromStdString(filePath);
    const bool removed = RemoveStaleLock(filePath + ".lock");
    if (QFileInfo::exists(file) || removed) {
        RemoveOrphanedTemporaries(file);
    }
    return removed;
}

}  // namespace ardevo::settings
