// The editor's loader of liborvane.so.

#include "codec/codec_client.h"

#include "test_files.h"
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>

namespace {

// Runs the editor's codec loader over real files and checks round trips, the exact wording of
// failures and libraries that cannot be used. Each test gets its own temporary folder, and path()
// turns short names into paths inside it. The first two tests go through the free functions
// CompressFile and ExpandFile, while the last builds CodecLibrary objects on paths of its own
// choosing. Failures are judged by the false result, the error text and what is left in the
// folder.
class CodecClient : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    QTemporaryDir dir;
};

// Gives 300 rows of 200 equal bytes, a decimal row number and ten zero bytes, 63790 bytes in all.
// The long runs pack well, while the differing numbers make a lost or swapped row show up in a
// comparison.
QByteArray sampleMap()
{
    QByteArray data;
    for (int row = 0; row < 300; ++row)
        data += QByteArray(200, '\xff') + QByteArray::number(row) + QByteArray(10, '\0');
    return data;
}

} // namespace

TEST_F(CodecClient, FindsTheLibraryBesideTheProgramFromAnyCurrentFolder)
{
    const QByteArray source = sampleMap();
    writeAll(path("map.dun"), source);
    // A current folder holding a library of the same name must not matter.
    writeAll(path("liborvane.so"), "not a library");
    const QString previous = QDir::currentPath();
    // The bare names given below resolve against this folder, so the files are found only if the
    // change worked.
    ASSERT_TRUE(QDir::setCurrent(dir.path()));

    QString error;
    const bool packed =
        orvane::CompressFile(QStringLiteral("map.dun"), QStringLiteral("map.z"), &error);
    const bool unpacked =
        orvane::ExpandFile(QStringLiteral("map.z"), QStringLiteral("map.out"), &error);
    // The current folder belongs to the whole process, so it is put back before the ASSERT lines,
    // which would leave the test at once on failure.
    QDir::setCurrent(previous);

    ASSERT_TRUE(packed) << error.toStdString();
    ASSERT_TRUE(unpacked) << error.toStdString();
    // The limit is 63790 / 4 = 15947 bytes, so a codec that merely stored its input would fail
    // here.
    EXPECT_LT(readAll(path("map.z")).size(), source.size() / 4);
    EXPECT_EQ(readAll(path("map.out")), source);
    EXPECT_TRUE(orvane::CodecLibraryPath().endsWith(QStringLiteral("/lib/orvane/liborvane.so")));
    EXPECT_TRUE(QFileInfo::exists(orvane::CodecLibraryPath()));
}

TEST_F(CodecClient, FailuresComeBackAsFalseWithAReason)
{
    writeAll(path("map.dun"), sampleMap());
    ASSERT_TRUE(orvane::CompressFile(path("map.dun"), path("map.z")));
    writeAll(path("cut.z"), readAll(path("map.z")).left(40));
    writeAll(path("old"), "old contents");

    struct Case
    {
        bool compressing;
        QString source;
        QString destination;
        QString error;
    };
    // The first three rows aim at "old", which already has contents that must survive. In the
    // same-file row one arg() call fills both %1 places.
    const Case cases[] = {
        {true, path("missing"), path("old"),
         QStringLiteral("Cannot open %1: No such file or directory.").arg(path("missing"))},
        {false, path("cut.z"), path("old"),
         QStringLiteral("Cannot expand %1: it is damaged or incomplete: the compressed stream "
                        "ends before its end marker.")
             .arg(path("cut.z"))},
        {false, QStringLiteral("/dev/zero"), path("old"),
         QStringLiteral("Cannot expand /dev/zero: it is a device, not a regular file.")},
        {true, path("map.dun"), path("map.dun"),
         QStringLiteral("%1 and %1 are the same file.").arg(path("map.dun"))},
        {true, path("map.dun"), path("no/such/folder"),
         QStringLiteral("Cannot write %1: No such file or directory.").arg(path("no/such/folder"))},
        {true, dir.path(), path("new"),
         QStringLiteral("Cannot open %1: it is a folder.").arg(dir.path())},
        {false, path("map.z"), dir.path(),
         QStringLiteral("Cannot write %1: Is a directory.").arg(dir.path())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error.toStdString());
        // A fresh string for each case, so a message left from the case before cannot pass for
        // this one.
        QString error;
        const bool ok = c.compressing ? orvane::CompressFile(c.source, c.destination, &error)
                                      : orvane::ExpandFile(c.source, c.destination, &error);
        EXPECT_FALSE(ok);
        EXPECT_EQ(error, c.error);
    }
    EXPECT_EQ(readAll(path("old")), QByteArray("old contents"));
}

TEST_F(CodecClient, ALibraryThatCannotBeUsedIsAFailureNamingIt)
{
    writeAll(path("in"), "data");
    Dl_info libc{};
    // Finds the file of the library that holds fopen: one that really loads but has none of the
    // codec's exports. dladdr gives 0 on failure, and then dli_fname would not be set.
    ASSERT_NE(dladdr(reinterpret_cast<void*>(&std::fopen), &libc), 0);
    const QString otherLibrary = QString::fromLocal8Bit(libc.dli_fname);

    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("/nonexistent/liborvane.so"),
         QStringLiteral("Cannot load the compression library /nonexistent/liborvane.so: ")},
        {QStringLiteral("liborvane.so"),
         QStringLiteral("The compression library path liborvane.so is not absolute.")},
        {otherLibrary,
         QStringLiteral("The compression library %1 lacks DOIT, UNDOITBOUNDED or LASTREASON.")
             .arg(otherLibrary)},
    };
    for (const auto& [library, message] : cases) {
        SCOPED_TRACE(library.toStdString());
        orvane::CodecLibrary codec(library);
        QString error;
        EXPECT_FALSE(codec.compress(path("in"), path("out"), &error));
        // Only the start is compared, because the first message goes on after its colon with a
        // reason that is not fixed here.
        EXPECT_TRUE(error.startsWith(message)) << error.toStdString();
        // The same object is used again, so a failed load must not leave it looking usable.
        EXPECT_FALSE(codec.expand(path("in"), path("out"), &error)) << "tried again, fails again";
    }
    EXPECT_FALSE(QFileInfo::exists(path("out")));
}
