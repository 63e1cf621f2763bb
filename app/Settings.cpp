/*
 * Routes every settings read and write to one process-wide choice of store: none, the user's own
 * settings, or an ini file. Each call opens a fresh QSettings from that choice and drops it on
 * return, so a change of store counts from the next call on. Calibrations live as one map from
 * file path to text, read whole, changed and written back whole.
 */
#include "app/Settings.h"

#include <QSettings>
#include <memory>

namespace orvane::app {

namespace {

enum class Store { None, User, File };

struct Where {
    Store store = Store::None;
    QString path;
};

// A function-local static, so the store is None until UseUserSettings or UseSettingsFile picks
// another.
Where& Current() {
    static Where where;
    return where;
}

// Null for None, which ReadSetting and WriteSetting both take as nothing being remembered.
std::unique_ptr<QSettings> Open() {
    const Where& where = Current();
    switch (where.store) {
    case Store::User:
        return std::make_unique<QSettings>(QSettings::UserScope, QStringLiteral("Orvane"),
                                           QStringLiteral("Orvane"));
    case Store::File:
        return std::make_unique<QSettings>(where.path, QSettings::IniFormat);
    case Store::None:
        break;
    }
    return nullptr;
}

} // namespace

void UseUserSettings() {
    Current() = {Store::User, QString()};
}

void UseSettingsFile(const QString& iniPath) {
    // An empty path resets to a default Where, that is Store::None.
    Current() = iniPath.isEmpty() ? Where{} : Where{Store::File, iniPath};
}

QVariant ReadSetting(const QString& key, const QVariant& fallback) {
    const std::unique_ptr<QSettings> settings = Open();
    return settings ? settings->value(key, fallback) : fallback;
}

void WriteSetting(const QString& key, const QVariant& value) {
    if (const std::unique_ptr<QSettings> settings = Open()) {
        settings->setValue(key, value);
    }
}

namespace {
// One map of file paths to their calibrations' texts: a path's slashes are no settings groups.
const QString kCalibrationsKey = QStringLiteral("calibration/files");
} // namespace

std::optional<image::Calibration> RememberedCalibration(const QString& path) {
    const QVariantMap files = ReadSetting(kCalibrationsKey).toMap();
    const auto found = files.find(path);
    if (found == files.end())
        return std::nullopt;
    return image::ParseCalibration(found->toString());
}

void RememberCalibration(const QString& path,
                         const std::optional<image::Calibration>& calibration) {
    QVariantMap files = ReadSetting(kCalibrationsKey).toMap();
    // An empty calibration removes the path's entry rather than storing its text, so
    // RememberedCalibration then returns nothing for it.
    if (calibration && !calibration->Empty())
        files.insert(path, image::CalibrationText(*calibration));
    else
        files.remove(path);
    WriteSetting(kCalibrationsKey, files);
}

} // namespace orvane::app
