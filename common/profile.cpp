#include "common/profile.h"

#include "common/number_text.h"
#include "common/outside_file.h"
#include "common/save_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QByteArrayList>

namespace orvane {

namespace {

const QString kSection = QStringLiteral("ORVANE");
constexpr int kReadBufferChars = 40; // 39 characters and the terminating NUL

/** Far more than any profile holds; a larger file is not taken as one. */
constexpr qint64 kMaxProfileBytes = 1024 * 1024;

// The file is kept as bytes, so lines that a write does not touch come back exactly.
FileRead readLines(const QString& path, QList<QByteArray>* lines)
{
    QByteArray bytes;
    const FileRead read = ReadBoundedFile(path, kMaxProfileBytes, &bytes);
    *lines = bytes.split('\n');
    if (!lines->isEmpty() && lines->last().isEmpty())
        lines->removeLast(); // the file's final line break
    return read;
}

/** A line without the carriage return of a CR LF line end. */
QByteArrayView content(const QByteArray& line)
{
    QByteArrayView v(line);
    return v.endsWith('\r') ? v.chopped(1) : v;
}

bool sameName(QByteArrayView a, const QString& b)
{
    return QString::fromLatin1(a.trimmed()).compare(b, Qt::CaseInsensitive) == 0;
}

/** The section name of a "[name]" line, or nothing for any other line. */
std::optional<QByteArrayView> sectionName(const QByteArray& line)
{
    const QByteArrayView t = content(line).trimmed();
    if (t.size() >= 2 && t.startsWith('[') && t.endsWith(']'))
        return t.sliced(1, t.size() - 2);
    return std::nullopt;
}

bool isKeyLine(const QByteArray& line, const QString& key, QByteArray* value = nullptr)
{
    const QByteArrayView text = content(line);
    const qsizetype eq = text.indexOf('=');
    if (eq < 0 || text.trimmed().startsWith(';'))
        return false;
    if (!sameName(text.first(eq), key))
        return false;
    if (value)
        *value = text.sliced(eq + 1).toByteArray();
    return true;
}

/** The half-open line range [begin, end) of the section's body, or begin = -1 when missing. */
std::pair<qsizetype, qsizetype> findSection(const QList<QByteArray>& lines, const QString& section)
{
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const auto name = sectionName(lines[i]);
        if (!name || !sameName(*name, section))
            continue;
        qsizetype end = i + 1;
        while (end < lines.size() && !sectionName(lines[end]))
            ++end;
        return {i + 1, end};
    }
    return {-1, -1};
}

bool isBlank(const QByteArray& line)
{
    return content(line).trimmed().isEmpty();
}

} // namespace

QString Profile::defaultPath()
{
    const QString overridden = qEnvironmentVariable("ORVANE_PROFILE");
    // A relative name is the file of the folder the program started in, whatever folder the
    // program goes to later.
    if (!overridden.isEmpty())
        return QFileInfo(overridden).absoluteFilePath();
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty())
        config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/orvane.ini");
}

std::optional<QByteArray> Profile::findBytes(const QString& section, const QString& key) const
{
    QList<QByteArray> lines;
    readLines(m_path, &lines);
    const auto [begin, end] = findSection(lines, section);
    for (qsizetype i = begin; begin >= 0 && i < end; ++i) {
        QByteArray value;
        if (isKeyLine(lines[i], key, &value))
            return value;
    }
    return std::nullopt;
}

std::optional<QString> Profile::find(const QString& section, const QString& key) const
{
    if (std::optional<QByteArray> bytes = findBytes(section, key))
        return QString::fromLatin1(*bytes);
    return std::nullopt;
}

bool Profile::write(const QString& section, const QString& key, const QString& value) const
{
    return writeBytes(section, key, value.toLatin1());
}

bool Profile::writeBytes(const QString& section, const QString& key, const QByteArray& value) const
{
    // A file that is there but cannot be read is not replaced by one that lacks its lines.
    QList<QByteArray> lines;
    const FileRead read = readLines(m_path, &lines);
    if (read != FileRead::Ok && read != FileRead::Missing)
        return false;
    const QByteArray entry = key.toLatin1() + '=' + value;
    auto [begin, end] = findSection(lines, section);
    if (begin < 0) {
        if (!lines.isEmpty() && !isBlank(lines.last()))
            lines.append(QByteArray());
        lines.append('[' + section.toLatin1() + ']');
        lines.append(entry);
    } else {
        qsizetype found = -1;
        for (qsizetype i = begin; i < end && found < 0; ++i) {
            if (isKeyLine(lines[i], key))
                found = i;
        }
        if (found >= 0) {
            // A CR LF line keeps its line end.
            lines[found] = lines[found].endsWith('\r') ? entry + '\r' : entry;
        } else {
            // New keys go after the section's last non-blank line.
            qsizetype at = end;
            while (at > begin && isBlank(lines[at - 1]))
                --at;
            lines.insert(at, entry);
        }
    }

    QDir().mkpath(QFileInfo(m_path).absolutePath());
    SaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(lines.join('\n') + '\n');
    return file.commit();
}

Profile& settingsProfile()
{
    static Profile profile(Profile::defaultPath());
    return profile;
}

void setSettingsProfilePath(const QString& path)
{
    settingsProfile() = Profile(path);
}

namespace {

/** The value as the fixed 40-byte buffer holds it: up to its first NUL, at most 39 bytes. */
std::optional<QByteArray> readSettingBytes(const QString& key)
{
    std::optional<QByteArray> found = settingsProfile().findBytes(kSection, key);
    if (!found)
        return std::nullopt;
    QByteArray value = *found;
    const qsizetype nul = value.indexOf('\0');
    if (nul >= 0)
        value.truncate(nul);
    return value.left(kReadBufferChars - 1);
}

} // namespace

QString ReadSetting(const QString& key, const QString& defaultText)
{
    const std::optional<QByteArray> value = readSettingBytes(key);
    return value ? QString::fromLatin1(*value) : defaultText;
}

QString ReadPathSetting(const QString& key, const QString& defaultPath)
{
    const std::optional<QByteArray> value = readSettingBytes(key);
    if (!value)
        return defaultPath;
    const QString name = QFile::decodeName(*value);
    // Bytes that are no name in the local encoding are Latin-1 text, as other values are.
    return QFile::encodeName(name) == *value ? name : QString::fromLatin1(*value);
}

void WriteSetting(const QString& key, const QString& value)
{
    settingsProfile().write(kSection, key, value);
}

void WritePathSetting(const QString& key, const QString& path)
{
    settingsProfile().writeBytes(kSection, key, QFile::encodeName(path));
}

void WriteSetting(const QString& key, float value)
{
    WriteSetting(key, NumberText(value));
}

void WriteSetting(const QString& key, qint16 value)
{
    WriteSetting(key, NumberText(value));
}

} // namespace orvane
