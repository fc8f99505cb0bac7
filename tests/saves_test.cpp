// Every file the program saves, as the save sees the file system: files the user may not write,
// chains of symbolic links.

#include "adventure/adventure_folder.h"
#include "common/profile.h"
#include "common/settings.h"
#include "design/dungeon_file.h"
#include "links/link_store.h"
#include "tables/table_file.h"
#include "test_files.h"
#include "tools/item_catalogue.h"
#include "unprivileged.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using namespace orvane;

namespace {

/** One kind of save: it writes file in its folder; false, with the reason, when it fails. */
struct SaveCase
{
    const char* what;
    const char* file;
    std::function<bool(const QString& path, QString* error)> save;
    bool tellsWhy = true; // profile writes report no reason
    /** What the saved file holds, as its reader sees it. */
    std::function<QByteArray(const QString& path)> content = readAll;
};

/** The picture a dungeon file holds: the codec's bytes differ with the calls made before. */
QByteArray dungeonPicture(const QString& path)
{
    // With one fixed format of four bytes a pixel, rows have no padding, so two pictures with the
    // same pixels give the same bytes.
    const QImage picture = LoadDungeonFile(path).picture.convertToFormat(QImage::Format_RGB32);
    return QByteArray(reinterpret_cast<const char*>(picture.constBits()), picture.sizeInBytes());
}

QList<SaveCase> everySave()
{
    QImage map(40, 30, QImage::Format_RGB32);
    map.fill(Qt::white);
    map.setPixel(3, 4, qRgb(200, 10, 10));
    // The dungeon case captures map by value, as the list is used after this function has ended.
    return {
        {"dungeon", "cave.dng",
         [map](const QString& path, QString* error) { return SaveDungeonFile(map, path, error); },
         true, dungeonPicture},
        {"link file", "cave.LNK",
         [](const QString& path, QString* error) {
             EventTable events;
             // The link file's name follows from the dungeon's, which is what WriteLinkFile takes:
             // cave.LNK loses its last three letters and becomes cave.dng.
             const QString dungeon = path.chopped(3) + "dng";
             const LinkSaveReport report =
                 WriteLinkFile(events, dungeon, QFileInfo(path).absolutePath() + "/", false);
             *error = report.error;
             return report.written;
         }},
        {"table", "loot.tbl",
         [](const QString& path, QString* error) {
             TableData table;
             table.setCell(1, 1, "Gold");
             return SaveTable(table, path, QFileInfo(path).absolutePath(), error);
         }},
        {"value file or saved story", "monster.dat",
         [](const QString& path, QString* error) {
             return ReplaceFile(path, "Orc\r\n", error);
         }},
        {"graphics catalogue", "item.dat",
         [](const QString& path, QString* error) {
             ItemRecord door;
             door.name = "Door";
             return ItemCatalogue::write(path, {door}, error);
         }},
        {"profile", "orvane.ini",
         [](const QString& path, QString*) { return Profile(path).write("ORVANE", "WID", " 7"); },
         false},
    };
}

class Saves : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Anyone may add and rename files here: only a file's own mode protects it.
        for (const QString& folder : {dir.path(), data()}) {
            ASSERT_TRUE(QDir().mkpath(folder));
            // A QTemporaryDir starts open to its owner alone. The four hex digits stand for owner,
            // user, group and other, and 7 grants reading, writing and entering.
            ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::Permissions(0x7777)));
        }
        settings().Path = data() + "/";
    }

    QString path(const QString& name) const { return dir.filePath(name); }
    QString data() const { return dir.filePath("data"); }
    /** The folder's names, sorted as QStringList::sort sorts. */
    QStringList entries() const
    {
        // Hidden and System entries are listed too, so a temporary file with a leading dot or a
        // broken link left by a save would show.
        QStringList names =
            QDir(dir.path())
                .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
        names.sort();
        return names;
    }

    QTemporaryDir dir;
};

} // namespace

// Each save meets a read-only file in a folder that would allow replacing it. It must fail, give
// the system's reason where it reports one, keep the old bytes and leave no other file behind.
TEST_F(Saves, AFileTheUserMayNotWriteIsRefusedWithTheSystemsReason)
{
    const QString denied = QString::fromLocal8Bit(std::strerror(EACCES));
    for (const SaveCase& c : everySave()) {
        SCOPED_TRACE(c.what);
        const QString file = path(c.file);
        writeAll(file, "old");
        ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadGroup |
                                                    QFileDevice::ReadOther));
        bool saved = true;
        QString error;
        {
            // Only the save runs while user exists; the checks and the removal come after the
            // block has ended.
            Unprivileged user;
            ASSERT_TRUE(user.active());
            // Proves that the file is really closed to this user, without which a refusal would
            // show nothing.
            ASSERT_FALSE(Unprivileged::mayWrite(QFile::encodeName(file).constData()));
            saved = c.save(file, &error);
        }
        EXPECT_FALSE(saved);
        if (c.tellsWhy) {
            EXPECT_TRUE(error.contains(denied)) << error.toStdString();
        }
        EXPECT_EQ(readAll(file), "old");
        // A temporary file that a failed save forgot would add a third name here.
        QStringList expected = {c.file, "data"};
        expected.sort();
        EXPECT_EQ(entries(), expected);
        EXPECT_TRUE(QDir(data()).isEmpty());
        // The next round compares the whole folder again, so this file must be gone.
        QFile::remove(file);
    }
}

// Saving through cave.dng, a link to middle-cave.dng, itself a link to end-cave.dng, must change
// the file at the end only. The plain file, saved the same way, gives the content to expect.
TEST_F(Saves, AChainOfLinksIsFollowedToTheFileAtItsEndWhichIsReplacedOnce)
{
    for (const SaveCase& c : everySave()) {
        SCOPED_TRACE(c.what);
        // What the save makes of a plain file with the same old content.
        const QString plain = path(QStringLiteral("plain-") + c.file);
        writeAll(plain, "old");
        QString error;
        ASSERT_TRUE(c.save(plain, &error)) << error.toStdString();

        const QString head = path(c.file);
        const QString middle = path(QStringLiteral("middle-") + c.file);
        const QString end = path(QStringLiteral("end-") + c.file);
        writeAll(end, "old");
        // The target is a bare name, so the link is relative and is resolved in its own folder.
        ASSERT_TRUE(QFile::link(QFileInfo(middle).fileName(), head));
        ASSERT_TRUE(QFile::link(QFileInfo(end).fileName(), middle));
        ASSERT_TRUE(c.save(head, &error)) << error.toStdString();

        // A save that renamed its new file onto the given path would have turned the link into a
        // plain file.
        EXPECT_TRUE(QFileInfo(head).isSymLink());
        EXPECT_TRUE(QFileInfo(middle).isSymLink());
        // Checked first, because two unreadable files would also compare equal.
        EXPECT_FALSE(c.content(end).isEmpty());
        EXPECT_EQ(c.content(end), c.content(plain));
        QStringList expected = {c.file, "data", QFileInfo(end).fileName(),
                                QFileInfo(middle).fileName(), QFileInfo(plain).fileName()};
        expected.sort();
        EXPECT_EQ(entries(), expected);
        for (const QString& name : expected) {
            if (name != "data")
                QFile::remove(path(name));
        }
    }
}
