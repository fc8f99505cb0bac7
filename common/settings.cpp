#include "common/settings.h"

#include "common/number_text.h"
#include "common/profile.h"

#include <QDir>

#include <cmath>
#include <limits>

namespace orvane {

Settings& settings()
{
    static Settings s;
    return s;
}

void ResetSettings()
{
    settings() = Settings{};
    setSettingsProfilePath(Profile::defaultPath());
}

QString DefaultDataPath()
{
    return QDir::homePath() + QStringLiteral("/Orvane/");
}

QString DataFolder()
{
    const QString& path = settings().Path;
    // A hand-edited or cut Path may lack its final "/"; it still names the folder.
    return path.isEmpty() || path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

QString DataFile(const QString& name)
{
    return DataFolder() + name;
}

void ApplyPath(const QString& path)
{
    // There are no drives here, so only the directory part is applied.
    QString dir = path;
    if (dir.size() > 1 && dir.endsWith(QLatin1Char('/')))
        dir.chop(1);
    if (!dir.isEmpty())
        QDir::setCurrent(dir);
}

namespace {

void loadSingle(const char* key, const char* defaultText, float& variable)
{
    const double value = ParseNumber(ReadSetting(QLatin1String(key), QLatin1String(defaultText)));
    // A value beyond the single range does not convert and is skipped.
    if (std::fabs(value) <= std::numeric_limits<float>::max())
        variable = static_cast<float>(value);
}

void loadInteger(const char* key, const char* defaultText, qint16& variable)
{
    if (const auto value =
            ToInteger(ParseNumber(ReadSetting(QLatin1String(key), QLatin1String(defaultText)))))
        variable = *value;
}

} // namespace

void LoadSettings(const std::function<void()>& afterPath)
{
    Settings& s = settings();
    s.Path = ReadPathSetting(QStringLiteral("Path"), DefaultDataPath());
    ApplyPath(s.Path);
    if (afterPath)
        afterPath();
    loadSingle("WID", "6", s.WID);
    loadSingle("HEI", "6", s.HEI);
    loadSingle("GRIDS", "8", s.GRIDS);
    loadSingle("OFF", "0", s.OFF);
    loadSingle("PSCA", ".80", s.PSCA);
    loadInteger("YETTY", "-1", s.YETTY);
    loadInteger("Rad", "50", s.Rad);
    loadInteger("Frag", "1", s.Frag);
    loadInteger("dur", "100", s.dur);
    loadInteger("col", "-1", s.col);
    loadSingle("ste", "40", s.ste);
    ApplyPath(s.Path);
}

} // namespace orvane
