#include "settings/ini/qt_profile.h"

#include <QSettings>
#include <QString>

#include <charconv>
#include <cstdint>

#include "settings/ini/leftovers.h"

namespace {

QString Key(const std::string& section, const std::string& entry) {
    return QString::fromStdString(section) + QLatin1Char('/') + QString::fromStdString(entry);
}

std::string Trimmed(const std::string& s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return {};
    }
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

}  // namespace

bool ParseProfileInt(const std::string& text, std::int32_t& value) {
    const std::string t = Trimmed(text);
    long long parsed = 0;
    const char* begin = t.data();
    const char* end = t.data() + t.size();
    if (begin != end && *begin == '+') {
        ++begin;
    }
    auto [ptr, ec] = std::from_chars(begin, end, parsed);
    if (ec != std::errc() || ptr != end || begin == end) {
        return false;
    }
    if (parsed < INT32_MIN || parsed > static_cast<long long>(UINT32_MAX)) {
        return false;
    }
    value = static_cast<std::int32_t>(static_cast<std::uint32_t>(parsed));
    return true;
}

QtProfile::QtProfile(const std::string& applicationName)
    : QtProfile(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                            QStringLiteral("ZOLM"),
                                            QString::fromStdString(applicationName))) {}

// Before the first write, so a killed run's lock cannot stall this one.
QtProfile::QtProfile(std::unique_ptr<QSettings> settings) : m_settings(std::move(settings)) {
    ardevo::settings::ClearStaleLeftovers(m_settings->fileName().toStdString());
}

std::unique_ptr<QtProfile> QtProfile::AtPath(const std::string& filePath) {
    return std::unique_ptr<QtProfile>(new QtProfile(
        std::make_unique<QSettings>(QString::fromStdString(filePath), QSettings::NativeFormat)));
}

QtProfile::~QtProfile() = default;

std::string QtProfile::FilePath() const {
    return m_settings->fileName().toStdString();
}

std::string QtProfile::GetProfileString(const std::string& section, const std::string& entry,
                                        const std::string& defaultValue) {
    const QVariant v = m_settings->value(Key(section, entry));
    if (!v.isValid() || !v.canConvert<QString>()) {
        return defaultValue;
    }
    return v.toString().toStdString();
}

std::int32_t QtProfile::GetProfileInt(const std::string& section, const std::string& entry,
                                      std::int32_t defaultValue) {
    const QVariant v = m_settings->value(Key(section, entry));
    std::int32_t value = 0;
    if (!v.isValid() || !v.canConvert<QString>() ||
        !ParseProfileInt(v.toString().toStdString(), value)) {
        return defaultValue;
    }
    return value;
}

bool QtProfile::WriteProfileString(const std::string& section, const std::string& entry,
                                   const std::string& value) {
    return Store(Key(section, entry), QString::fromStdString(value));
}

bool QtProfile::WriteProfileInt(const std::string& section, const std::string& entry,
                                std::int32_t value) {
    return Store(Key(section, entry), QString::number(value));
}

// The program writes every setting back at each start; a value the file already holds is on
// disk already, so only a change costs a sync (two flushes and a rename).
bool QtProfile::Store(const QString& key, const QString& text) {
    const QVariant current = m_settings->value(key);
    if (current.isValid() && current.typeId() == QMetaType::QString && current.toString() == text) {
        return m_settings->status() == QSettings::NoError;
    }
    m_settings->setValue(key, text);
    return Commit();
}

// QSettings writes through QSaveFile: the new file replaces the old one only when complete.
bool QtProfile::Commit() {
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
}
