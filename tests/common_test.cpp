/*
 * Checks the shared helpers: numbers as text and back, fixed-layout records, the INI profile with
 * the settings loaded from it, reading of outside files, the data folder, design slots, the dialog
 * wait and window placement. The pure conversions run through tables of input and expected result,
 * while the file tests work in temporary folders and compare exact bytes. Some state outlives a
 * test in the same process: the profile path, settings(), the current directory, the
 * DialogExchange instance and the wait owner. Tests that depend on a profile path set it first,
 * and those that set a wait owner clear it at the end. Dialog tests queue their actions as timers
 * before calling WaitForAnswer, because that call returns only when the wait is over.
 */
#include "common/design_registry.h"
#include "common/dialog_exchange.h"
#include "common/dialog_wait.h"
#include "common/number_text.h"
#include "common/outside_file.h"
#include "common/profile.h"
#include "common/program_paths.h"
#include "common/record_io.h"
#include "common/settings.h"
#include "common/window_placement.h"
#include "common/text_lines.h"
#include "test_files.h"
#include "watched_fifo.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <cmath>

using namespace orvane;

TEST(NumberText, SinglesTakeTheStandardForm)
{
    const struct
    {
        float value;
        const char* text;
    } cases[] = {
        {6.0f, " 6"},
        {0.8f, " .8"},
        {-1.0f, "-1"},
        {12.5f, " 12.5"},
        {0.0f, " 0"},
        {-0.5f, "-.5"},
        {8.5f, " 8.5"},
        {21.0f, " 21"},
        {1234567.0f, " 1234567"},
        {12345678.0f, " 1.234568E+07"},
        {0.0001f, " .0001"},
        {0.00001f, " 1E-05"},
        {1.0f / 3.0f, " .3333333"},
        {-40.0f, "-40"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NumberText(c.value).toStdString(), c.text) << c.value;
}

TEST(NumberText, IntegersHaveABlankUnlessNegative)
{
    // The casts pick the 16-bit integer form of NumberText. Both ends of the range are covered, as
    // -32768 has no positive counterpart in 16 bits.
    EXPECT_EQ(NumberText(qint16(6)), " 6");
    EXPECT_EQ(NumberText(qint16(-1)), "-1");
    EXPECT_EQ(NumberText(qint16(0)), " 0");
    EXPECT_EQ(NumberText(qint16(32767)), " 32767");
    EXPECT_EQ(NumberText(qint16(-32768)), "-32768");
}

// Parsing never fails: it skips leading blanks and tabs, takes as much as forms a number and gives
// 0 when nothing does. An exponent counts only when digits follow, so "1E+" is 1, and D serves as
// well as E. A blank after the sign ends the number, so "- 5" is 0. Hex of up to 16 bits is
// signed, which makes &HFFFF -1 but &H10000 65536. A value too large for a double, such as 1e999,
// gives 0.
TEST(NumberParse, TakesTheLongestNumericPrefix)
{
    const struct
    {
        const char* text;
        double value;
    } cases[] = {
        {"6", 6},       {" 6", 6},      {"  12.5abc", 12.5}, {"\t3", 3},         {"abc", 0},
        {"", 0},        {"-1", -1},     {"+7", 7},           {".8", 0.8},        {" .80", 0.8},
        {"-.5x", -0.5}, {"1.2.3", 1.2}, {"1E3", 1000},       {"1e-2", 0.01},     {"2D2", 200},
        {"1E", 1},      {"1E+", 1},     {"- 5", 0},          {".", 0},           {"&H10", 16},
        {"&hff", 255},  {"&HFFFF", -1}, {"&H7FFF", 32767},   {"&H10000", 65536}, {"&H", 0},
        {"&HG", 0},     {"1e999", 0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(ParseNumber(QString::fromLatin1(c.text)), c.value) << c.text;
}

// The range is checked after rounding, not before. Thus -32768.5 rounds to the even -32768 and is
// accepted, while 32767.5 rounds to 32768 and gives no value. NaN gives no value either, so a
// caller has to handle the empty optional.
TEST(NumberParse, IntegerConversionRoundsHalvesToEven)
{
    const struct
    {
        double value;
        std::optional<qint16> result;
    } cases[] = {
        {2.5, 2},
        {3.5, 4},
        {-2.5, -2},
        {0.4, 0},
        {0.6, 1},
        {32767.0, 32767},
        {32767.5, std::nullopt},
        {-32768.5, -32768},
        {-32769.0, std::nullopt},
        {40000.0, std::nullopt},
        {NAN, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ToInteger(c.value), c.result) << c.value;
}

TEST(RecordIo, IntegersAreLittleEndianAndSigned)
{
    // Two 16-bit fields and one 32-bit field fill the eight bytes without gaps. -70000 is FFFEEE90
    // in hex and so is stored as 90 ee fe ff.
    QByteArray record(8, '\0');
    PutInt16(record.data(), -2);
    PutInt16(record.data() + 2, 0x1234);
    PutInt32(record.data() + 4, -70000);
    EXPECT_EQ(record.toHex(), QByteArray("feff3412"
                                         "90eefeff"));
    EXPECT_EQ(GetInt16(record.data()), -2);
    EXPECT_EQ(GetInt16(record.data() + 2), 0x1234);
    EXPECT_EQ(GetInt32(record.data() + 4), -70000);
}

// A field holds one Latin-1 byte per character, cut or padded with blanks to its width. Reading
// drops trailing blanks but keeps leading ones, so blanks at the end of a text do not survive the
// round trip. A character outside Latin-1, such as the euro sign, is stored as a question mark.
TEST(RecordIo, TextsArePaddedCutAndReadWithoutTrailingBlanks)
{
    const struct
    {
        QString text;
        QByteArray stored;
        QString readBack;
    } cases[] = {
        {"ab", "ab   ", "ab"},
        {"abcdefg", "abcde", "abcde"},
        {"", "     ", ""},
        {" a b ", " a b ", " a b"},
        {QString::fromUtf8("\xc3\xa9t\xc3\xa9"), "\xe9t\xe9  ",
         QString::fromUtf8("\xc3\xa9t\xc3\xa9")},
        {QString::fromUtf8("\xe2\x82\xac"), "?    ", "?"},
    };
    for (const auto& c : cases) {
        // The field takes bytes 1 to 5 of seven; the x on either side shows whether PutText writes
        // outside its width or adds a terminating zero.
        QByteArray record(7, 'x');
        PutText(record.data() + 1, 5, c.text);
        EXPECT_EQ(record, "x" + c.stored + "x") << c.text.toStdString();
        EXPECT_EQ(GetText(record.data() + 1, 5), c.readBack) << c.text.toStdString();
    }
}

// GoogleTest builds a new fixture for each test, so each starts with an empty folder of its own,
// which QTemporaryDir removes afterwards. The profile does not exist until a test writes it.
class ProfileTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString path() const { return dir.filePath(QStringLiteral("orvane.ini")); }
};

TEST_F(ProfileTest, WrittenValuesReadBackWithTheirExactText)
{
    Profile profile(path());
    ASSERT_TRUE(profile.write("ORVANE", "WID", NumberText(6.0f)));
    ASSERT_TRUE(profile.write("ORVANE", "PSCA", NumberText(0.8f)));
    ASSERT_TRUE(profile.write("ORVANE", "YETTY", NumberText(qint16(-1))));
    // The first write creates the section header and later keys follow in the order written. The
    // blank in front of 6 belongs to the value and has to survive both writing and reading.
    EXPECT_EQ(readAll(path()), "[ORVANE]\nWID= 6\nPSCA= .8\nYETTY=-1\n");
    EXPECT_EQ(profile.read("ORVANE", "WID", "x"), " 6");
    EXPECT_EQ(profile.read("ORVANE", "PSCA", "x"), " .8");
    EXPECT_EQ(profile.read("ORVANE", "YETTY", "x"), "-1");
}

TEST_F(ProfileTest, OtherSectionsAndLinesAreKept)
{
    // The section is found although its case differs, and the WID of [Other] must not be mistaken
    // for the one wanted.
    writeAll(path(), "; my settings\n[Other]\nWID=99\n\n[orvane]\nwid=3\n; note\nPath=/maps/\n\n"
                     "[Last]\nkey = value \n");
    Profile profile(path());
    ASSERT_TRUE(profile.write("ORVANE", "WID", " 8.5"));
    ASSERT_TRUE(profile.write("ORVANE", "HEI", " 6"));
    // A replaced line takes the caller's spelling of the key, so wid becomes WID, while the header
    // stays [orvane]. The new HEI goes after the section's last entry and before the blank line,
    // which keeps the gap ahead of [Last].
    EXPECT_EQ(readAll(path()), "; my settings\n[Other]\nWID=99\n\n[orvane]\nWID= 8.5\n; note\n"
                               "Path=/maps/\nHEI= 6\n\n[Last]\nkey = value \n");
    EXPECT_EQ(profile.read("Other", "WID", ""), "99");
    // Blanks around the key are ignored in the lookup, but those around the value are returned
    // with it.
    EXPECT_EQ(profile.read("last", "KEY", ""), " value ");
}

TEST_F(ProfileTest, BytesOfOtherLinesComeBackExactly)
{
    // Latin-1 text, a CR LF line and a byte that is no UTF-8 at all.
    const QByteArray before = "[Caf\xE9]\nname=Caf\xE9\r\n[ORVANE]\r\nWID=3\r\nx=\xFF\xFE\n";
    writeAll(path(), before);
    Profile profile(path());
    // The rewritten line must keep its own CR LF ending, although the file mixes both kinds.
    ASSERT_TRUE(profile.write("ORVANE", "WID", " 4"));
    EXPECT_EQ(readAll(path()),
              "[Caf\xE9]\nname=Caf\xE9\r\n[ORVANE]\r\nWID= 4\r\nx=\xFF\xFE\n");
    EXPECT_EQ(profile.read(QString::fromLatin1("Caf\xE9"), "name", ""),
              QString::fromLatin1("Caf\xE9"));
    ASSERT_TRUE(profile.write("ORVANE", "name", QString::fromLatin1("\xC9t\xE9")));
    // findBytes gives the stored bytes without decoding, which shows that this text was written as
    // one Latin-1 byte per character and not as UTF-8.
    EXPECT_EQ(profile.findBytes("ORVANE", "name"), QByteArray("\xC9t\xE9"));
}

TEST_F(ProfileTest, PathIsAFileNameInTheLocalEncoding)
{
    setSettingsProfilePath(path());
    const QString name = QString::fromUtf8("/home/zo\xC3\xAB/Kart\xC3\xA9s/");
    WritePathSetting("Path", name);
    // A path is stored in the encoding Qt uses for file names, unlike the Latin-1 of ordinary
    // values, so a path with accents must go through the path functions in both directions.
    EXPECT_EQ(settingsProfile().findBytes("ORVANE", "Path"), QFile::encodeName(name));
    EXPECT_EQ(ReadPathSetting("Path", "d"), name);
    EXPECT_EQ(ReadPathSetting("Missing", "d"), "d");

    // Latin-1 bytes that are no local file name read as the Latin-1 text, not as U+FFFD.
    writeAll(path(), "[ORVANE]\nPath=/maps/Caf\xE9/\n");
    const QString latin1 = QString::fromLatin1("/maps/Caf\xE9/");
    EXPECT_EQ(ReadPathSetting("Path", "d"), latin1);
}

TEST_F(ProfileTest, LookupIgnoresCaseAndMissingEntriesGiveTheDefault)
{
    writeAll(path(), "[Orvane]\r\nPATH=/data/\r\n");
    Profile profile(path());
    // The carriage return belongs to the line ending and must not show up at the end of the value.
    EXPECT_EQ(profile.read("ORVANE", "path", "none"), "/data/");
    EXPECT_EQ(profile.read("ORVANE", "WID", "6"), "6");
    EXPECT_EQ(profile.read("Missing", "Path", "none"), "none");
    // A profile whose file does not exist reads like an empty one.
    EXPECT_EQ(Profile(dir.filePath("absent.ini")).read("ORVANE", "Path", "d"), "d");
}

TEST_F(ProfileTest, WritingCreatesTheFileAndItsFolder)
{
    const QString nested = dir.filePath(QStringLiteral("config/sub/orvane.ini"));
    ASSERT_TRUE(Profile(nested).write("ORVANE", "ste", " 40"));
    EXPECT_EQ(readAll(nested), "[ORVANE]\nste= 40\n");
}

// Opening a FIFO for reading normally blocks until a writer appears, so the profile has to find
// out what the path is before opening it. The refusal must hold for writing too, or a save could
// put a new file in place of something that was never read.
TEST_F(ProfileTest, AProfileThatIsNoFileOrTooLargeIsNeitherWaitedOnNorReplaced)
{
    WatchedFifo fifo(path().toStdString());
    ASSERT_TRUE(fifo.made());
    const QString folder = dir.filePath("folder.ini");
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString large = dir.filePath("large.ini");
    // The file holds a valid WID and is 17 bytes longer than 1 MiB. Reading "none" instead of " 7"
    // therefore shows that the whole file is refused rather than read up to a limit.
    const QByteArray largeBytes = "[ORVANE]\nWID= 7\n" + QByteArray(1024 * 1024, ';') + "\n";
    writeAll(large, largeBytes);
    for (const QString& file : {path(), folder, large}) {
        SCOPED_TRACE(file.toStdString());
        Profile profile(file);
        EXPECT_EQ(profile.read("ORVANE", "WID", "none"), "none");
        EXPECT_FALSE(profile.write("ORVANE", "WID", " 8"));
    }
    EXPECT_FALSE(fifo.opened());
    EXPECT_FALSE(QFileInfo(path()).isFile()) << "still the FIFO";
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(readAll(large), largeBytes);
}

// The limit applies to text found in the profile: 50 characters come back as 39. The number forms
// of WriteSetting store the same text as NumberText, with its leading blank.
TEST_F(ProfileTest, ReadSettingCutsTo39Characters)
{
    const QByteArray longValue(50, 'x');
    writeAll(path(), "[ORVANE]\nPath=" + longValue + "\n");
    setSettingsProfilePath(path());
    EXPECT_EQ(ReadSetting("Path", "d"), QString(39, QLatin1Char('x')));
    const QString longDefault(45, QLatin1Char('d'));
    EXPECT_EQ(ReadSetting("Missing", longDefault), longDefault) << "a default is not cut";
    WriteSetting("WID", 12.5f);
    WriteSetting("col", qint16(-1));
    EXPECT_EQ(ReadSetting("WID", ""), " 12.5");
    EXPECT_EQ(ReadSetting("col", ""), "-1");
}

class LoadSettingsTest : public ProfileTest
{
protected:
    // LoadSettings and settingsProfile() work on one path for the whole process, so it has to
    // point into this test's folder before the body runs.
    void SetUp() override { setSettingsProfilePath(path()); }
};

// The fixture only sets the path and creates no file, so each key here falls back to its default.
TEST_F(LoadSettingsTest, NoProfileGivesTheDefaults)
{
    LoadSettings();
    const Settings& s = settings();
    EXPECT_EQ(s.Path, QDir::homePath() + "/Orvane/");
    EXPECT_EQ(s.WID, 6.0f);
    EXPECT_EQ(s.HEI, 6.0f);
    EXPECT_EQ(s.GRIDS, 8.0f);
    EXPECT_EQ(s.OFF, 0.0f);
    EXPECT_EQ(s.ste, 40.0f);
    EXPECT_EQ(s.PSCA, 0.8f);
    EXPECT_EQ(s.YETTY, -1);
    EXPECT_EQ(s.Rad, 50);
    EXPECT_EQ(s.Frag, 1);
    EXPECT_EQ(s.dur, 100);
    EXPECT_EQ(s.col, -1);
}

// Text goes through the number parser and then into the type of the setting, and the two steps
// fail differently. Text without a number gives 0, as with WID, while a number that does not fit
// the type leaves the setting alone. 1e99 is a valid double but exceeds a float, so GRIDS is kept.
TEST_F(LoadSettingsTest, BadValuesReadAsZeroOrKeepThePreviousValue)
{
    writeAll(path(), "[ORVANE]\nWID=wide\nHEI= 7.25 inches\nRad=99999\nFrag=2.5\ndur=&H10\n"
                     "col=3.5\nGRIDS=1e99\n");
    // These values differ from the defaults of 50 and 8, so that a kept value can be told from a
    // default put back.
    settings().Rad = 12;
    settings().GRIDS = 5;
    LoadSettings();
    const Settings& s = settings();
    EXPECT_EQ(s.WID, 0.0f);
    EXPECT_EQ(s.HEI, 7.25f);
    EXPECT_EQ(s.Rad, 12); // too large for an integer: left as it was
    EXPECT_EQ(s.Frag, 2); // halves to even
    EXPECT_EQ(s.dur, 16);
    EXPECT_EQ(s.col, 4);
    EXPECT_EQ(s.GRIDS, 5.0f); // beyond a single: left as it was
}

// The callback runs once Path is stored and the current directory changed, but before the
// remaining keys are read. Code passed in may therefore rely on the data folder, but not yet on
// the other settings.
TEST_F(LoadSettingsTest, PathIsAppliedBeforeTheOtherKeysAreRead)
{
    QTemporaryDir data;
    const QString dataPath = data.path() + "/";
    writeAll(path(), "[ORVANE]\nPath=" + dataPath.toUtf8() + "\nWID=9\n");
    bool called = false;
    LoadSettings([&] {
        called = true;
        EXPECT_EQ(settings().Path, dataPath);
        // The current directory is reported with symbolic links resolved, and the temporary folder
        // may lie behind one, so the canonical path is compared.
        EXPECT_EQ(QDir::currentPath(), QDir(data.path()).canonicalPath());
        EXPECT_EQ(settings().WID, 0.0f); // not read yet
    });
    EXPECT_TRUE(called);
    EXPECT_EQ(settings().WID, 9.0f);
    EXPECT_EQ(QDir::currentPath(), QDir(data.path()).canonicalPath());
}

TEST_F(LoadSettingsTest, AMissingDataFolderLeavesTheCurrentDirectory)
{
    writeAll(path(), "[ORVANE]\nPath=/no/such/folder/\n");
    // Earlier tests may have changed the directory, so the starting point is taken here and not
    // assumed. The setting keeps the text of the profile even though the folder is missing.
    const QString before = QDir::currentPath();
    LoadSettings();
    EXPECT_EQ(settings().Path, "/no/such/folder/");
    EXPECT_EQ(QDir::currentPath(), before);
}

TEST_F(LoadSettingsTest, DataFilesAreInThePathFolderWithOrWithoutItsFinalSlash)
{
    const QString folder = dir.filePath("maps");
    QDir().mkpath(folder);
    for (const QString& path : {folder, folder + "/"}) {
        // The loop variable hides the fixture's path(), hence the explicit this.
        writeAll(this->path(), "[ORVANE]\nPath=" + path.toUtf8() + "\n");
        LoadSettings();
        EXPECT_EQ(DataFolder(), folder + "/") << path.toStdString();
        EXPECT_EQ(DataFile("temp.dng"), folder + "/temp.dng") << path.toStdString();
        EXPECT_EQ(QDir::currentPath(), QDir(folder).canonicalPath()) << path.toStdString();
    }
}

// The cap is inclusive: four bytes pass a cap of 4 and fail a cap of 3, and an empty file passes a
// cap of 0. Links are followed and judged by their target, so a link to a FIFO is refused like the
// FIFO itself. Devices are refused whatever they would deliver, be it endless zeros or nothing.
TEST(OutsideFile, IsReadOnlyWhenARegularFileWithinItsCap)
{
    QTemporaryDir dir;
    const QString text = dir.filePath("notes.txt");
    writeAll(text, "four");
    const QString empty = dir.filePath("empty");
    writeAll(empty, "");
    WatchedFifo fifo(dir.filePath("fifo").toStdString());
    ASSERT_TRUE(fifo.made());
    QFile::link(text, dir.filePath("link"));
    QFile::link(dir.filePath("fifo"), dir.filePath("fifo-link"));

    const struct
    {
        QString path;
        qint64 cap;
        FileRead read;
        QByteArray bytes;
    } cases[] = {
        {text, 4, FileRead::Ok, "four"},
        {dir.filePath("link"), 4, FileRead::Ok, "four"},
        {empty, 0, FileRead::Ok, ""},
        {text, 3, FileRead::TooLarge, ""},
        {dir.filePath("missing"), 10, FileRead::Missing, ""},
        {QString(), 10, FileRead::Missing, ""},
        {dir.path(), 10, FileRead::Unreadable, ""},
        {"/dev/zero", 10, FileRead::Unreadable, ""},
        {"/dev/null", 10, FileRead::Unreadable, ""},
        {QString::fromStdString(fifo.path()), 10, FileRead::Unreadable, ""},
        {dir.filePath("fifo-link"), 10, FileRead::Unreadable, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // The buffer starts filled so that a failed read has to clear it; otherwise a caller could
        // take old bytes for the contents of the file.
        QByteArray bytes = "left";
        QString reason;
        EXPECT_EQ(ReadBoundedFile(c.path, c.cap, &bytes, &reason), c.read);
        EXPECT_EQ(bytes, c.bytes);
        EXPECT_EQ(reason.isEmpty(), c.read == FileRead::Ok) << reason.toStdString();
        // Without a cap of their own:
        const FileRead uncapped = c.read == FileRead::TooLarge ? FileRead::Ok : c.read;
        // Only the row refused for its size changes its result here, since the other refusals
        // depend on the kind of file and not on a cap.
        QFile file;
        EXPECT_EQ(OpenRegularFile(c.path, &file), uncapped);
        EXPECT_EQ(file.isOpen(), uncapped == FileRead::Ok);
        QString lines = "kept";
        EXPECT_EQ(ReadTextLines(c.path, &lines), uncapped);
    }
    // Checked after the loop, so it covers all three functions, both by the FIFO's own path and
    // through the link.
    EXPECT_FALSE(fifo.opened());
}

TEST(OutsideFile, APictureIsReadFromARegularFileWithinItsCap)
{
    QTemporaryDir dir;
    QImage picture(3, 2, QImage::Format_RGB32);
    picture.fill(qRgb(10, 20, 30));
    const QString png = dir.filePath("p.png");
    ASSERT_TRUE(picture.save(png));
    WatchedFifo fifo(dir.filePath("fifo.png").toStdString());
    // The cap is taken from the saved file, so the exact size must pass and one byte less must
    // fail. PNG is lossless, so the picture read back can be compared as a whole.
    const qint64 size = QFileInfo(png).size();

    FileRead read = FileRead::Missing;
    EXPECT_EQ(ReadPictureFile(png, size, &read), picture);
    EXPECT_EQ(read, FileRead::Ok);
    EXPECT_TRUE(ReadPictureFile(png, size - 1, &read).isNull());
    EXPECT_EQ(read, FileRead::TooLarge);
    EXPECT_TRUE(ReadPictureFile(QString::fromStdString(fifo.path()), size, &read).isNull());
    EXPECT_EQ(read, FileRead::Unreadable);
    EXPECT_TRUE(ReadPictureFile("/dev/zero", size, &read).isNull());
    EXPECT_EQ(read, FileRead::Unreadable);
    EXPECT_FALSE(fifo.opened());
}

// Shipped files are copied with their subfolders. The am folder is made as well, although the
// shipped data here has none.
TEST(DataFolder, AMissingFolderIsMadeWithTheShippedData)
{
    QTemporaryDir root;
    const QString shipped = root.filePath("shipped");
    QDir().mkpath(shipped + "/tiles");
    writeAll(shipped + "/item.dat", "catalogue");
    writeAll(shipped + "/tiles/door.bmp", "door");
    const QString data = root.filePath("Orvane") + "/";

    QString error;
    ASSERT_TRUE(EnsureDataFolder(data, shipped, &error)) << error.toStdString();
    EXPECT_TRUE(QFileInfo(data + "am").isDir());
    EXPECT_EQ(readAll(data + "item.dat"), "catalogue");
    EXPECT_EQ(readAll(data + "tiles/door.bmp"), "door");

    // An existing folder is the user's: nothing is copied over it.
    writeAll(data + "item.dat", "mine");
    ASSERT_TRUE(EnsureDataFolder(data, shipped, &error));
    EXPECT_EQ(readAll(data + "item.dat"), "mine");
}

TEST(DataFolder, AFolderThatCannotBeMadeIsReported)
{
    QTemporaryDir root;
    // A regular file stands where the parent folder would have to be, so creating the folder fails
    // whatever rights the test runs with.
    writeAll(root.filePath("file"), "x");
    QString error;
    EXPECT_FALSE(EnsureDataFolder(root.filePath("file/Orvane/"), root.path(), &error));
    EXPECT_FALSE(error.isEmpty());
}

// FindFreeWindowSlot also marks the slot it returns as taken, which is why repeated calls count
// upwards. Slot 1 is in use from reset() on, and with slots 1 to 5 taken the registry is full.
TEST(DesignRegistry, FreeSlotsAreReusedLowestFirstAndStartUnmodified)
{
    DesignRegistry r;
    r.reset();
    EXPECT_EQ(r.highestSlot(), 1);
    EXPECT_EQ(r.FindFreeWindowSlot(), 2);
    EXPECT_EQ(r.FindFreeWindowSlot(), 3);
    EXPECT_EQ(r.FindFreeWindowSlot(), 4);
    EXPECT_FALSE(r.isFull());
    EXPECT_EQ(r.FindFreeWindowSlot(), 5);
    EXPECT_TRUE(r.isFull());

    // The first member is Free and the second Modified. Slot 4 is released before slot 2 and still
    // marked modified, so the calls below show that the lowest number wins, not the order of
    // release, and that the old mark is cleared.
    r.document(4) = {true, true};
    r.document(2) = {true, false};
    EXPECT_FALSE(r.isFull());
    EXPECT_EQ(r.FindFreeWindowSlot(), 2);
    EXPECT_EQ(r.FindFreeWindowSlot(), 4);
    EXPECT_FALSE(r.document(4).Modified);
    EXPECT_FALSE(r.document(4).Free);
    EXPECT_TRUE(r.isFull());
    // Documents and windows are parallel lists under the same slot number and must grow together.
    EXPECT_EQ(r.Documents.size(), r.DesignWindows.size());
}

TEST(DialogExchange, AnswerSetsTheStateAndSignals)
{
    DialogExchange& x = DialogExchange::instance();
    int answers = 0;
    const auto c = QObject::connect(&x, &DialogExchange::answered, [&] { ++answers; });
    x.State = ExchangeWaiting;
    x.answer(ExchangeFirst);
    // The lambda refers to a local counter while the exchange lives on, so the connection must end
    // before this test does.
    QObject::disconnect(c);
    EXPECT_EQ(x.State, ExchangeFirst);
    EXPECT_EQ(answers, 1);
}

// WaitForAnswer takes the dialog, the state to wait in and the state to give if the dialog goes
// away unanswered. It runs events while it waits, so a timer of zero milliseconds fires inside the
// wait and can see the owner disabled.
TEST(DialogWait, WaitsUntilTheDialogAnswersWithTheOwnerDisabled)
{
    QWidget owner;
    QWidget dialog;
    SetWaitOwner(&owner);
    owner.show();
    bool ownerWasEnabled = true;
    QTimer::singleShot(0, [&] {
        ownerWasEnabled = owner.isEnabled();
        DialogExchange::instance().Text = "chosen";
        DialogExchange::instance().answer(ExchangeFirst);
    });
    EXPECT_EQ(WaitForAnswer(&dialog, ExchangeWaiting, ExchangeSecond), ExchangeFirst);
    EXPECT_FALSE(ownerWasEnabled);
    EXPECT_TRUE(owner.isEnabled());
    EXPECT_EQ(DialogExchange::instance().Text, "chosen");
    // The owner is a local widget and would leave a dangling pointer behind for the next wait.
    SetWaitOwner(nullptr);
}

TEST(DialogWait, ADialogClosedWithoutAnswerGivesTheClosedState)
{
    QWidget dialog;
    QTimer::singleShot(0, [&] { dialog.close(); });
    EXPECT_EQ(WaitForAnswer(&dialog, ExchangeSaveMode, ExchangeSecond), ExchangeSecond);

    // Deleting the dialog during the wait must end it as closing does. It is on the heap because
    // the timer destroys it, and nothing may touch it afterwards.
    auto* doomed = new QWidget;
    QTimer::singleShot(0, [&] { delete doomed; });
    EXPECT_EQ(WaitForAnswer(doomed, ExchangeWaiting, ExchangeCancel), ExchangeCancel);
}

// A dialog parented to the owner, answering through its own button as a real one does.
class AnsweringDialog : public QDialog
{
public:
    explicit AnsweringDialog(QWidget* parent) : QDialog(parent), ok(new QPushButton("OK", this))
    {
        // The button lies fully within the 100 by 50 dialog, so a simulated click on its centre
        // reaches it.
        ok->setGeometry(10, 10, 80, 30);
        connect(ok, &QPushButton::clicked, [] { DialogExchange::instance().answer(ExchangeFirst); });
        resize(100, 50);
    }
    QPushButton* ok;
};

// In Qt, disabling a widget also disables its children, which would take in a dialog parented to
// the owner and leave nobody able to answer. The wait has to keep such a dialog enabled while the
// owner and its contents are not.
TEST(DialogWait, AParentedDialogStaysUsableWhileTheOwnerIsDisabled)
{
    QMainWindow owner;
    owner.setCentralWidget(new QPushButton("behind"));
    owner.show();
    SetWaitOwner(&owner);
    AnsweringDialog dialog(&owner);
    // Each flag starts at the opposite of what is expected, so a callback that never runs fails
    // the test.
    bool ownerWasEnabled = true;
    bool contentWasEnabled = true;
    bool okWasEnabled = false;
    QTimer::singleShot(0, [&] {
        ownerWasEnabled = owner.isEnabled();
        contentWasEnabled = owner.centralWidget()->isEnabled();
        okWasEnabled = dialog.ok->isEnabled();
        QTest::mouseClick(dialog.ok, Qt::LeftButton);
    });
    // Without the answer the click never arrives and the wait ends only by the close below,
    // which goes with the dialog so that it never reaches a later test.
    QTimer::singleShot(2000, &dialog, [&] { dialog.close(); });
    EXPECT_EQ(WaitForAnswer(&dialog, ExchangeWaiting, ExchangeSecond), ExchangeFirst);
    EXPECT_FALSE(ownerWasEnabled);
    EXPECT_FALSE(contentWasEnabled);
    EXPECT_TRUE(okWasEnabled);
    EXPECT_TRUE(owner.isEnabled());
    // The dialog is the owner's again afterwards.
    EXPECT_EQ(dialog.parentWidget(), &owner);
    SetWaitOwner(nullptr);
}

TEST(DialogWait, MinimizingTheDialogDoesNotEndTheWait)
{
    QMainWindow owner;
    owner.show();
    SetWaitOwner(&owner);
    AnsweringDialog dialog(&owner);
    qint16 stateAfterMinimize = -1;
    QTimer::singleShot(0, [&] {
        dialog.showMinimized();
        // Handles the events caused by minimizing while the wait still runs, so that a wait
        // mistaking them for a close would already have changed the state read next.
        QCoreApplication::processEvents();
        stateAfterMinimize = DialogExchange::instance().State;
        dialog.showNormal();
        QTest::mouseClick(dialog.ok, Qt::LeftButton);
    });
    QTimer::singleShot(2000, &dialog, [&] { dialog.close(); });
    EXPECT_EQ(WaitForAnswer(&dialog, ExchangeWaiting, ExchangeSecond), ExchangeFirst);
    EXPECT_EQ(stateAfterMinimize, ExchangeWaiting);
    SetWaitOwner(nullptr);
}

TEST(DialogWait, ClosingAParentedDialogEndsTheWaitAndEnablesTheOwner)
{
    QMainWindow owner;
    owner.show();
    SetWaitOwner(&owner);
    auto* dialog = new AnsweringDialog(&owner);
    // Closing now only schedules the deletion, so the wait has to cope with a dialog that is about
    // to disappear. From the wait onwards the test looks at it through the QPointer alone.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<QDialog> guard = dialog;
    QTimer::singleShot(0, [&] { dialog->close(); });
    EXPECT_EQ(WaitForAnswer(dialog, ExchangeWaiting, ExchangeCancel), ExchangeCancel);
    EXPECT_TRUE(owner.isEnabled());
    // The test does not return to an event loop, so the pending deletion is carried out explicitly
    // before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
    SetWaitOwner(nullptr);
}

// Where a window that the main window's area would put under a palette goes instead.
TEST(WindowPlacement, AWindowUnderAPaletteMovesToTheNearestClearPlace)
{
    const QRect room(0, 0, 1400, 960);
    const QRect tools(522, 0, 112, 138);
    const QRect fillLine(522, 138, 250, 134);
    const QRect colors(288, 373, 234, 46);
    const QList<QRect> palettes{tools, fillLine, colors};
    // Distance is measured in a straight line. From (500, 10), going right to x 772 is a move of
    // 272, while (522, 272) is 22 across and 262 down, about 263, and wins. The 22 are needed
    // because at x 500 the window would reach into the colors palette. In the last row the room
    // alone would allow (1100, 760), but the obstacle starts at y 850, so the 200 high window goes
    // up to 650.
    const struct
    {
        const char* what;
        QRect frame;
        QList<QRect> obstacles;
        QPoint expected;
    } cases[] = {
        {"clear where it is", {0, 0, 300, 200}, palettes, {0, 0}},
        {"clear to the right of the palettes", {800, 30, 300, 200}, palettes, {800, 30}},
        {"under the Fill/Line window: just right of it", {700, 10, 300, 200}, palettes,
         {772, 10}},
        {"under the tools palette: just below the Fill/Line window", {500, 10, 300, 200},
         palettes, {522, 272}},
        {"too wide beside them: below the Fill/Line window", {522, 0, 640, 440}, palettes,
         {522, 272}},
        {"under the colors window: just below it", {0, 380, 390, 450}, palettes, {0, 419}},
        {"nothing in the way", {100, 100, 640, 440}, {}, {100, 100}},
        {"kept inside the room", {1300, 900, 300, 200}, {QRect(1200, 850, 50, 50)}, {1100, 650}},
    };
    for (const auto& c : cases) {
        const QPoint at = NearestClearPlace(c.frame, room, c.obstacles);
        EXPECT_EQ(at, c.expected) << c.what;
        const QRect placed(at, c.frame.size());
        EXPECT_TRUE(room.contains(placed)) << c.what;
        // Touching edges are allowed: the Fill/Line window ends at pixel 771, so a window placed
        // at 772 does not intersect it.
        for (const QRect& o : c.obstacles)
            EXPECT_FALSE(placed.intersects(o)) << c.what;
    }
}

TEST(WindowPlacement, WithoutAClearPlaceTheLeastCoveredOneIsTaken)
{
    // Two strips leave 650 pixels between them, too few for 700: every place covers 50 pixels
    // of them at best, and of those places the nearest is taken.
    const QRect room(0, 0, 800, 560);
    const QList<QRect> strips{QRect(0, 0, 100, 560), QRect(750, 0, 50, 560)};
    // At x 0 the window covers all 100 columns of the left strip. At x 50 it covers 50 of them and
    // ends at pixel 749, just short of the right strip. Any x from 50 to 100 covers 50 in total,
    // so 50 is nearest to 0, and a window already at 100 stays.
    EXPECT_EQ(NearestClearPlace({0, 0, 700, 300}, room, strips), QPoint(50, 0));
    EXPECT_EQ(NearestClearPlace({100, 200, 700, 300}, room, strips), QPoint(100, 200));
    // A window larger than the room stays where it is.
    EXPECT_EQ(NearestClearPlace({10, 20, 900, 700}, room, strips), QPoint(10, 20));
}
