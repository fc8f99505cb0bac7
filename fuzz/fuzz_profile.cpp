// Any bytes as the profile file: no crash or hang, ReadSetting stays within its buffer, and a
// write reads back as written, replaces its key in place and leaves every other line of the file
// byte for byte, wherever section and key stand.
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
#include <optional>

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
    QByteArray value = " 6";
};

/** The file's lines as the profile reads them: split at LF, without the final line break. */
QList<QByteArray> linesOf(const QByteArray& bytes)
{
    QList<QByteArray> lines = bytes.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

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
    // Any bytes but a line end.
    names.value = lines.last().left(60);
    names.value.replace('\r', "");
    return names;
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail();
    return file.readAll();
}

/** Whether after differs from before only in one replaced line or in up to three new ones. */
bool keepsOtherLines(const QList<QByteArray>& before, const QList<QByteArray>& after)
{
    qsizetype head = 0;
    while (head < before.size() && head < after.size() && before[head] == after[head])
        ++head;
    qsizetype tail = 0;
    while (tail < before.size() - head && tail < after.size() - head &&
           before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
        ++tail;
    return before.size() - head - tail <= 1 && after.size() - head - tail <= 3;
}

void writeAndCheck(const Profile& profile, const QString& section, const QString& key,
                   const QByteArray& value)
{
    const QList<QByteArray> before = linesOf(contents(profile.path()));
    if (!profile.writeBytes(section, key, value) || profile.findBytes(section, key) != value)
        fail();
    const QList<QByteArray> written = linesOf(contents(profile.path()));
    if (!keepsOtherLines(before, written))
        fail();
    // Writing the key again replaces its line and nothing else.
    const QString other = QString::fromLatin1(value) + QStringLiteral("x");
    if (!profile.write(section, key, other) || profile.find(section, key) != other)
        fail();
    const QList<QByteArray> again = linesOf(contents(profile.path()));
    if (again.size() != written.size() || !keepsOtherLines(written, again))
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
        for (const QString& section : names.sections) {
            const std::optional<QByteArray> found = profile.findBytes(section, key);
            if (profile.find(section, key) !=
                (found ? std::optional(QString::fromLatin1(*found)) : std::nullopt))
                fail();
        }
        const QString folderName = orvane::ReadPathSetting(key, QStringLiteral("/default/"));
        if (folderName.size() > 39 || folderName.contains(QChar(u'\0')))
            fail();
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
    writeAndCheck(profile, QStringLiteral("ORVANE"), QStringLiteral("Path"), "/data/caf\xE9/");
    return 0;
}
