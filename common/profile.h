#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace orvane {

/**
 * One INI profile file read and written line by line, so that values keep their exact text
 * (" 6" stays " 6") and every other section and line of the file stays as it was, byte for
 * byte. Values are Latin-1 text; a file name is kept as its bytes (findBytes, writeBytes).
 * Section and key lookup ignore letter case.
 */
class Profile
{
public:
    explicit Profile(QString filePath) : m_path(std::move(filePath)) {}

    /** The user's profile: $ORVANE_PROFILE (a relative one taken from the current folder),
     * else $XDG_CONFIG_HOME/orvane.ini (~/.config/orvane.ini). */
    static QString defaultPath();

    const QString& path() const { return m_path; }

    /** The value text of key in section, or nothing when the file, section or key is missing. */
    std::optional<QString> find(const QString& section, const QString& key) const;
    /** The value's bytes as they stand in the file. */
    std::optional<QByteArray> findBytes(const QString& section, const QString& key) const;
    /** The value text of key in section, or defaultText when it is missing. */
    QString read(const QString& section, const QString& key, const QString& defaultText) const
    {
        return find(section, key).value_or(defaultText);
    }

    /** Sets key in section to value, adding section or key when missing; false when the file cannot
     * be written. */
    bool write(const QString& section, const QString& key, const QString& value) const;
    /** As write, with the value's bytes as they are to stand in the file. */
    bool writeBytes(const QString& section, const QString& key, const QByteArray& value) const;

private:
    QString m_path;
};

/** The profile that ReadSetting and WriteSetting use; defaults to Profile::defaultPath() as it
 * was at the first call, which the programs make at their start. */
Profile& settingsProfile();
/** Points ReadSetting and WriteSetting at another file (tests, other users). */
void setSettingsProfilePath(const QString& path);

/**
 * Reads one key of section ORVANE, cut to 39 characters as the fixed 40-character buffer does.
 * A missing key gives defaultText whole: the default data folder is an absolute path here.
 */
QString ReadSetting(const QString& key, const QString& defaultText);
/** ReadSetting for a file name: the value's bytes, cut as there, decoded as a local file name
 * (as Latin-1 text when they are not one). */
QString ReadPathSetting(const QString& key, const QString& defaultPath);

/** Writes one key of section ORVANE; failures are not reported. */
void WriteSetting(const QString& key, const QString& value);
void WriteSetting(const QString& key, float value);
void WriteSetting(const QString& key, qint16 value);
/** Writes a file name as its local bytes. */
void WritePathSetting(const QString& key, const QString& path);

} // namespace orvane
