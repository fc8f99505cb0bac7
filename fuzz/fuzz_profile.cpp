// Any bytes as the profile file: no crash or hang, ReadSetting stays within its buffer, and a
// write reads back as written and replaces its key in place, wherever section and key stand.
// The names probed come from the input itself, since Qt's comparisons are not instrumented; the
// values read go through the settings' number parsing too.

#include "common/number_text.h"
#include "common/profile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {

using orvane::Profile;

[[noreturn]] void fail()
{
    __builtin_trap();
}

/** The trimmed text of a name the profile can write and find again, or a null string. */
QString usableName(const QByteArray& bytes)
{
    const QByteArray name = bytes.trimmed();
    if (name.isEmpty() || name.size() > 40)
        return {};
    for (const char c : name) {
        if (c < 0x20 || c > 0x7E || c == '=' || c == ';' || c == '[' || c == ']')
            return {};
    }
    return QString::fromLatin1(name);
}

struct Names
{
    QList<QString> sections{QStringLiteral("ORVANE")};
    QList<QString> keys{QStringLiteral("Path"), QStringLiteral("WID")};
    QString value = QStringLiteral(" 6");
};

/** The section and key names that the input's lines hold, and a value from its last line. */
Names namesIn(const QByteArray& data)
{
    Names names;
    const QList<QByteArray> lines = data.split('\n');
    for (const QByteArray& line : lines) {
        const QByteArray t = line.trimmed();
        if (t.startsWith('[') && t.endsWith(']') && names.sections.size() < 4) {
            const QString section = usableName(t.mid(1, t.size() - 2));
            if (!section.isNull())
                names.sections.append(section);
        } else if (const qsizetype eq = line.indexOf('='); eq > 0 && names.keys.size() < 5) {
            const QString key = usableName(line.left(eq));
            if (!key.isNull())
                names.keys.append(key);
        }
    }
    QByteArray last = lines.last();
    last.replace('\r', "");
    names.value = QString::fromLatin1(last.left(60));
    return names;
}

qsizetype lineCount(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail();
    return file.readAll().count('\n');
}

void writeAndCheck(const Profile& profile, const QString& section, const QString& key,
                   const QString& value)
{
    if (!profile.write(section, key, value) || profile.find(section, key) != value)
        fail();
    // Writing the key again replaces its line; the file keeps its number of lines.
    const qsizetype lines = lineCount(profile.path());
    const QString other = value + QStringLiteral("x");
    if (!profile.write(section, key, other) || profile.find(section, key) != other ||
        lineCount(profile.path()) != lines)
        fail();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Each write commits through a synced save; memory-backed /dev/shm keeps that cheap. The
    // folder goes when the fuzzer exits.
    static QTemporaryDir folder(QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                                    ? QStringLiteral("/dev/shm/orvane-fuzz-XXXXXX")
                                    : QDir::tempPath() + QStringLiteral("/orvane-fuzz-XXXXXX"));
    static const QString path = folder.filePath(QStringLiteral("orvane.ini"));
    static const bool pointed = (orvane::setSettingsProfilePath(path), true);
    (void)pointed;

    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(bytes) != bytes.size())
            fail();
    }

    const Names names = namesIn(bytes);
    const Profile profile(path);
    for (const QString& key : names.keys) {
        for (const QString& section : names.sections)
            (void)profile.find(section, key);
        // The fixed buffer: at most 39 characters, ended at the first NUL.
        const QString text = orvane::ReadSetting(key, QStringLiteral("default"));
        if (text.size() > 39 || text.contains(QChar(u'\0')))
            fail();
        if (!profile.find(QStringLiteral("ORVANE"), key) && text != QStringLiteral("default"))
            fail();
        // The settings take their numbers from this text.
        (void)orvane::ToInteger(orvane::ParseNumber(text));
    }

    writeAndCheck(profile, names.sections.last(), names.keys.last(), names.value);
    writeAndCheck(profile, QStringLiteral("ORVANE"), QStringLiteral("Path"),
                  QStringLiteral("/data/maps/"));
    return 0;
}
