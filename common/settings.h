#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>

namespace orvane {

/** The twelve settings of profile section ORVANE, program-wide for the whole run. */
struct Settings
{
    QString Path;     ///< data folder, as the profile gives it (see DataFolder)
    float WID = 0;    ///< page width in inches
    float HEI = 0;    ///< page height in inches
    float GRIDS = 0;  ///< grid spacing in pixels
    float OFF = 0;    ///< grid offset in pixels
    float ste = 0;    ///< grid steps in pixels
    float PSCA = 0;   ///< printer scale, 1 = 100 %
    qint16 YETTY = 0; ///< stamp commit interval
    qint16 Rad = 0;   ///< bomb radius
    qint16 Frag = 0;  ///< bomb fragment size
    qint16 dur = 0;   ///< bomb duration
    qint16 col = 0;   ///< bomb random colours, -1 on
};

Settings& settings();
/** The settings as before the first LoadSettings, read from the default profile file. */
void ResetSettings();

/** The data folder used when the profile names none: ~/Orvane/. */
QString DefaultDataPath();

/**
 * Reads every key in its fixed order (Path, WID, HEI, GRIDS, OFF, PSCA, YETTY, Rad, Frag, dur,
 * col, ste), applying Path once after it is read and once at the end. afterPath runs right after
 * the first application of Path, before WID is read. A value that does not convert keeps the
 * variable's previous value.
 */
void LoadSettings(const std::function<void()>& afterPath = {});

/** The data folder Path, ending with "/" whether or not the profile's value does. */
QString DataFolder();
/** The data file name in the data folder: every data file is named through here. */
QString DataFile(const QString& name);

/** Makes Path without its trailing "/" the current directory; a missing folder changes nothing. */
void ApplyPath(const QString& path);

} // namespace orvane
