#include "settings/ini/file_profile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "settings/ini/file_lock.h"
#include "settings/ini/ini_paths.h"
#include "settings/ini/leftovers.h"
#include "settings/ini/save_file.h"

namespace ardevo {

namespace ini = settings::ini;

namespace {

// The whole file; none when it cannot be read (a missing file is an empty one).
std::optional<std::string> ReadFile(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return errno == ENOENT ? std::optional<std::string>(std::string()) : std::nullopt;
    }
    struct stat st {};
    std::optional<std::string> content;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        content.emplace();
        char buffer[8192];
        ssize_t n = 0;
        while ((n = read(fd, buffer, sizeof buffer)) != 0) {
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n < 0) {
                content.reset();
                break;
            }
            content->append(buffer, static_cast<std::size_t>(n));
        }
    }
    close(fd);
    return content;
}

bool MakeFolders(const std::string& folder) {
    struct stat st {};
    if (folder.empty() || stat(folder.c_str(), &st) == 0) {
        return folder.empty() || S_ISDIR(st.st_mode);
    }
    const std::size_t slash = folder.rfind('/');
    if (slash != std::string::npos && slash > 0 && !MakeFolders(folder.substr(0, slash))) {
        return false;
    }
    return mkdir(folder.c_str(), 0777) == 0 || errno == EEXIST;
}

// QSettings writes only a file it may open for writing, making its folders when it is new.
bool MayWrite(const std::string& path) {
    const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
    if (fd >= 0) {
        close(fd);
        return true;
    }
    if (errno != ENOENT) {
        return false;
    }
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos || slash == 0 || MakeFolders(path.substr(0, slash));
}

std::u16string Key(const std::string& section, const std::string& entry) {
    return ini::NormalisedKey(ini::FromUtf8(section + "/" + entry));
}

}  // namespace

FileProfile::FileProfile(const std::string& applicationName)
    : FileProfile(settings::SettingsSearchPath(applicationName), kDefaultLockWait) {}

// Before the first write, so a killed run's lock cannot stall this one.
FileProfile::FileProfile(std::vector<std::string> files, std::chrono::milliseconds lockWait)
    : m_files(std::move(files)), m_loaded(m_files.size()), m_lockWait(lockWait) {
    settings::ClearStaleLeftovers(m_files.front(), std::chrono::system_clock::now());
}

std::unique_ptr<FileProfile> FileProfile::AtPath(const std::string& filePath,
                                                 std::chrono::milliseconds lockWait) {
    return std::unique_ptr<FileProfile>(
        new FileProfile({settings::AbsoluteCleanPath(filePath)}, lockWait));
}

FileProfile::Stamp FileProfile::StampOf(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) {
        return Stamp{};
    }
    return Stamp{st.st_size, st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
}

const ini::Entries& FileProfile::Loaded(std::size_t file) {
    if (!m_loaded[file]) {
        if (file == 0) {
            m_stamp = StampOf(m_files[file]);
        }
        m_loaded[file] = ini::Parse(ReadFile(m_files[file]).value_or(std::string()));
    }
    return *m_loaded[file];
}

// The first file that holds the key decides, even when its value is no string.
const ini::Value* FileProfile::Find(const std::u16string& key) {
    for (std::size_t i = 0; i < m_files.size(); ++i) {
        const ini::Entries& entries = Loaded(i);
        if (const auto found = entries.find(key); found != entries.end()) {
            return &found->second;
        }
    }
    return nullptr;
}

// Everything in the file is text; the profile functions read integers out of it.
std::optional<Profile::Value> FileProfile::ReadValue(const std::string& section,
                                                     const std::string& entry) {
    std::lock_guard<std::mutex> hold(m_mutex);
    const ini::Value* value = Find(Key(section, entry));
    if (value == nullptr) {
        return std::nullopt;
    }
    const std::optional<std::string> text = ini::AsText(*value);
    return text ? std::optional<Value>(Value{*text}) : std::nullopt;
}

bool FileProfile::WriteValue(const std::string& section, const std::string& entry,
                             const Value& value) {
    const auto* text = std::get_if<std::string>(&value);
    std::lock_guard<std::mutex> hold(m_mutex);
    return Store(Key(section, entry),
                 text != nullptr ? *text : std::to_string(std::get<std::int32_t>(value)));
}

// The program writes every setting back at each start; a value the profile already holds is on
// disk already, so only a change costs a write.
bool FileProfile::Store(const std::u16string& key, const std::string& text) {
    const std::u16string wanted = ini::FromUtf8(text);
    const ini::Value* current = Find(key);
    if (current != nullptr && current->kind == ini::Value::Kind::Text && current->text == wanted) {
        return true;
    }
    const std::string& path = m_files.front();
    if (!settings::LockPathIsUsable(path) || !MayWrite(path)) {
        return false;
    }
    const settings::FileLock lock(path, m_lockWait);
    if (!lock.Held()) {
        return false;
    }
    // Under the lock the file is what other writers left: this write is applied to that.
    ini::Entries entries;
    const Stamp before = StampOf(path);
    if (m_loaded.front() && before == m_stamp) {
        entries = *m_loaded.front();
    } else {
        const std::optional<std::string> onDisk = ReadFile(path);
        if (!onDisk) {
            return false;
        }
        entries = ini::Parse(*onDisk);
    }
    entries[key] = ini::Value{ini::Value::Kind::Text, wanted, {}};
    if (!settings::ReplaceFileContent(path, ini::Serialise(entries))) {
        return false;
    }
    m_loaded.front() = std::move(entries);
    m_stamp = StampOf(path);
    return true;
}

}  // namespace ardevo
