#pragma once

#include <QString>

#include <optional>

namespace orvane {

/**
 * One INI profile file read and written line by line, so that values keep their exact text
 * (" 6" stays " 6") and every other section and line of the file stays as it was.
 * Section and key lookup ignore letter case.
 */
class Profile
{
public:
    explicit Profile(QString filePath) : m_path(std::move(filePath)) {}

    /** The user's profile: $ORVANE_PROFILE, else $XDG_CONFIG_HOME/orvane.ini
     * (~/.config/orvane.ini). */
    static QString defaultPath();

    const QString& path() const { return m_path; }

    /** The value text of key in section, or nothing when the file, section or key is missing. */
    std::optional<QString> find(const QString& section, const QString& key) const;
    /** The value text of key in section, or defaultText when it is missing. */
    QString read(const QString& section, const QString& key, const QString& defaultText) const
    {
        return find(section, key).value_or(defaultText);
    }

    /** Sets key in section to value, adding section or key when missing; false when the file cannot
     * be written. */
    bool write(const QString& section, const QString& key, const QString& value) const;

private:
    QString m_path;
};

/** The profile that ReadSetting and WriteSetting use; defaults to Profile::defaultPath(). */
Profile& settingsProfile();
/** Points ReadSetting and WriteSetting at another file (tests, other users). */
void setSettingsProfilePath(const QString& path);

/**
 * Reads one key of section ORVANE, cut to 39 characters as the fixed 40-character buffer does.
 * A missing key gives defaultText whole: the default data folder is an absolute path here.
 */
QString ReadSetting(const QString& key, const QString& defaultText);

/** Writes one key of section ORVANE; failures are not reported. */
void WriteSetting(const QString& key, const QString& value);
void WriteSetting(const QString& key, float value);
void WriteSetting(const QString& key, qint16 value);

} // namespace orvane
