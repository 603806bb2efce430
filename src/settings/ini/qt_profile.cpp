#include "settings/ini/qt_profile.h"

#include <QSettings>
#include <QString>

#include <chrono>
#include <cstdint>

#include "settings/ini/leftovers.h"

namespace ardevo {

namespace {

QString Key(const std::string& section, const std::string& entry) {
    return QString::fromStdString(section) + QLatin1Char('/') + QString::fromStdString(entry);
}

}  // namespace

QtProfile::QtProfile(const std::string& applicationName)
    : QtProfile(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                            QStringLiteral("ZOLM"),
                                            QString::fromStdString(applicationName))) {}

// Before the first write, so a killed run's lock cannot stall this one.
QtProfile::QtProfile(std::unique_ptr<QSettings> settings) : m_settings(std::move(settings)) {
    ardevo::settings::ClearStaleLeftovers(m_settings->fileName().toStdString(),
                                          std::chrono::system_clock::now());
}

std::unique_ptr<QtProfile> QtProfile::AtPath(const std::string& filePath) {
    return std::unique_ptr<QtProfile>(new QtProfile(
        std::make_unique<QSettings>(QString::fromStdString(filePath), QSettings::NativeFormat)));
}

QtProfile::~QtProfile() = default;

std::string QtProfile::FilePath() const {
    return m_settings->fileName().toStdString();
}

// Everything in the file is text; the profile functions read integers out of it.
std::optional<Profile::Value> QtProfile::ReadValue(const std::string& section,
                                                   const std::string& entry) {
    const QVariant v = m_settings->value(Key(section, entry));
    if (!v.isValid() || !v.canConvert<QString>()) {
        return std::nullopt;
    }
    return Value{v.toString().toStdString()};
}

bool QtProfile::WriteValue(const std::string& section, const std::string& entry,
                           const Value& value) {
    const auto* text = std::get_if<std::string>(&value);
    return Store(Key(section, entry), text != nullptr
                                          ? QString::fromStdString(*text)
                                          : QString::number(std::get<std::int32_t>(value)));
}

// The program writes every setting back at each start; a value the file already holds is on
// disk already, so only a change costs a sync (two flushes and a rename).
bool QtProfile::Store(const QString& key, const QString& text) {
    const QVariant current = m_settings->value(key);
    if (current.isValid() && current.typeId() == QMetaType::QString && current.toString() == text) {
        return m_settings->status() == QSettings::NoError;
    }
    // Checked before the value is set: a pending value would make the destructor sync too.
    if (!ardevo::settings::LockPathIsUsable(m_settings->fileName().toStdString())) {
        return false;
    }
    m_settings->setValue(key, text);
    return Commit();
}

// QSettings writes through QSaveFile: the new file replaces the old one only when complete.
bool QtProfile::Commit() {
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
}

}  // namespace ardevo
