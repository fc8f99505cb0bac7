#include "common/profile.h"

#include "common/number_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringList>

namespace orvane {

namespace {

const QString kSection = QStringLiteral("ORVANE");
constexpr int kReadBufferChars = 40; // 39 characters and the terminating NUL

QStringList readLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // the file's final line break
    for (QString& line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    return lines;
}

/** The section name of a "[name]" line, or a null string for any other line. */
QString sectionName(const QString& line)
{
    const QString t = line.trimmed();
    if (t.size() >= 2 && t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']')))
        return t.mid(1, t.size() - 2).trimmed();
    return {};
}

bool isKeyLine(const QString& line, const QString& key, QString* value = nullptr)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0 || line.trimmed().startsWith(QLatin1Char(';')))
        return false;
    if (line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) != 0)
        return false;
    if (value)
        *value = line.mid(eq + 1);
    return true;
}

/** The half-open line range [begin, end) of the section's body, or begin = -1 when missing. */
std::pair<qsizetype, qsizetype> findSection(const QStringList& lines, const QString& section)
{
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString name = sectionName(lines[i]);
        if (name.isNull() || name.compare(section, Qt::CaseInsensitive) != 0)
            continue;
        qsizetype end = i + 1;
        while (end < lines.size() && sectionName(lines[end]).isNull())
            ++end;
        return {i + 1, end};
    }
    return {-1, -1};
}

} // namespace

QString Profile::defaultPath()
{
    const QString overridden = qEnvironmentVariable("ORVANE_PROFILE");
    if (!overridden.isEmpty())
        return overridden;
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty())
        config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/orvane.ini");
}

std::optional<QString> Profile::find(const QString& section, const QString& key) const
{
    const QStringList lines = readLines(m_path);
    const auto [begin, end] = findSection(lines, section);
    for (qsizetype i = begin; begin >= 0 && i < end; ++i) {
        QString value;
        if (isKeyLine(lines[i], key, &value))
            return value;
    }
    return std::nullopt;
}

bool Profile::write(const QString& section, const QString& key, const QString& value) const
{
    QStringList lines = readLines(m_path);
    const QString entry = key + QLatin1Char('=') + value;
    auto [begin, end] = findSection(lines, section);
    if (begin < 0) {
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
            lines.append(QString());
        lines.append(QLatin1Char('[') + section + QLatin1Char(']'));
        lines.append(entry);
    } else {
        qsizetype found = -1;
        for (qsizetype i = begin; i < end && found < 0; ++i) {
            if (isKeyLine(lines[i], key))
                found = i;
        }
        if (found >= 0) {
            lines[found] = entry;
        } else {
            // New keys go after the section's last non-blank line.
            qsizetype at = end;
            while (at > begin && lines[at - 1].trimmed().isEmpty())
                --at;
            lines.insert(at, entry);
        }
    }

    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(lines.join(QLatin1Char('\n')).toUtf8() + '\n');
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

QString ReadSetting(const QString& key, const QString& defaultText)
{
    std::optional<QString> found = settingsProfile().find(kSection, key);
    if (!found)
        return defaultText;
    QString value = *found;
    // The fixed buffer also ends the text at its first NUL.
    const qsizetype nul = value.indexOf(QChar(u'\0'));
    if (nul >= 0)
        value.truncate(nul);
    return value.left(kReadBufferChars - 1);
}

void WriteSetting(const QString& key, const QString& value)
{
    settingsProfile().write(kSection, key, value);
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
