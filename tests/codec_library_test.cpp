// liborvane.so as the editor and orvane-pack use it: the exports over real files.

#include "codec/orvane_codec.h"
#include "pack_run.h"
#include "unprivileged.h"
#include "watched_fifo.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace pack_run;

namespace {

// Loads the built codec library with dlopen, as a program would at run time, and drives its
// exports over real files in a fresh folder under /tmp. SetUp resolves the six entry points and
// reads the instance value, which is what doit and undoit are expected to return when they
// succeed. Tests then write inputs, pack and expand them, and compare bytes, folder contents and
// the reason kept for the last call. The later tests run orvane-pack as a separate process and
// check its exit status, its error text and the files it leaves.
class CodecLibrary : public ::testing::Test
{
protected:
    using Operation = uint16_t (*)(int16_t, const char*, const char*);

    void SetUp() override
    {
        m_handle = dlopen(ORVANE_CODEC_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(m_handle, nullptr) << dlerror();
        doit = reinterpret_cast<Operation>(dlsym(m_handle, "DOIT"));
        undoit = reinterpret_cast<Operation>(dlsym(m_handle, "UNDOIT"));
        libmain = reinterpret_cast<decltype(&LIBMAIN)>(dlsym(m_handle, "LIBMAIN"));
        wep = reinterpret_cast<decltype(&WEP)>(dlsym(m_handle, "WEP"));
        bounded = reinterpret_cast<decltype(&UNDOITBOUNDED)>(dlsym(m_handle, "UNDOITBOUNDED"));
        lastReason = reinterpret_cast<decltype(&LASTREASON)>(dlsym(m_handle, "LASTREASON"));
        ASSERT_TRUE(doit && undoit && libmain && wep && bounded && lastReason);
        // A call with a wrong guard returns the saved instance and does not look at its paths, so
        // null is enough here. The value is the success result the tests compare with.
        instance = doit(kOrvaneGuard + 1, nullptr, nullptr);

        // mkdtemp writes the chosen name over the X characters, so the template must be a writable
        // array and not a pointer to a literal.
        char tmpl[] = "/tmp/orvane-codec-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }

    // Runs even when an ASSERT in SetUp failed, so the handle may still be null. The error_code
    // form of remove_all reports trouble without throwing out of the teardown.
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(dir, ignored);
        if (m_handle)
            dlclose(m_handle);
    }

    std::string path(const char* name) const { return (dir / name).string(); }

    /** The status and system error LASTREASON gives, its text checked to be there. */
    std::pair<int32_t, int32_t> reason() const
    {
        // Both outputs start with values that a proper answer does not have, so one that
        // LASTREASON failed to set is noticed: null for the text and -1 for the error.
        const char* text = nullptr;
        int32_t error = -1;
        const int32_t status = lastReason(&text, &error);
        EXPECT_NE(text, nullptr);
        EXPECT_EQ(lastReason(nullptr, nullptr), status) << "asking again changes nothing";
        return {status, error};
    }

    // Lists the names directly in the test folder, hidden ones included. Comparing the full set
    // also catches a temporary file left behind, which a check of the expected names alone would
    // miss.
    std::set<std::string> folderContents() const
    {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir))
            names.insert(entry.path().filename().string());
        return names;
    }

    Operation doit = nullptr;
    Operation undoit = nullptr;
    decltype(&LIBMAIN) libmain = nullptr;
    decltype(&WEP) wep = nullptr;
    decltype(&UNDOITBOUNDED) bounded = nullptr;
    decltype(&LASTREASON) lastReason = nullptr;
    // Returned by doit and undoit on success and also on a refused guard, so it does not prove
    // that a file was written. A call that fails returns 0 instead.
    uint16_t instance = 0;
    fs::path dir;

private:
    void* m_handle = nullptr;
};

} // namespace

TEST(CodecExports, AreExactlyTheEntryPointsOfItsHeader)
{
    FILE* nm = popen("nm -D --defined-only '" ORVANE_CODEC_LIBRARY "' 2>/dev/null", "r");
    ASSERT_NE(nm, nullptr);
    std::set<std::string> names;
    char line[512];
    while (std::fgets(line, sizeof line, nm)) {
        std::string text(line);
        // The name is the last column of an nm line. In "0000 T DOIT\n" the last space is at 6 and
        // the last character of the name at 10, so the length is 10 - 6 = 4 and the line end is
        // dropped.
        const auto space = text.find_last_of(' ');
        names.insert(text.substr(space + 1, text.find_last_not_of("\r\n") - space));
    }
    // A failed command that printed nothing means nm could not be run. If it did print names they
    // are still compared, whatever its exit status.
    if (pclose(nm) != 0 && names.empty())
        GTEST_SKIP() << "nm is not available";
    EXPECT_EQ(names, (std::set<std::string>{"DOIT", "LASTREASON", "LIBMAIN", "UNDOIT",
                                            "UNDOITBOUNDED", "WEP"}));
}

TEST_F(CodecLibrary, LoadingSavesANonzeroInstanceThatLibmainCanReplace)
{
    EXPECT_NE(instance, 0);
    EXPECT_EQ(libmain(0, 1, 2, "ignored"), 0) << "0 is the failure result, never an instance";
    // The refused zero must not have replaced the saved value. Guard 0 is wrong too, so this call
    // only reads the instance back.
    EXPECT_EQ(doit(0, nullptr, nullptr), instance);
    EXPECT_EQ(libmain(0x1234, 0, 0, nullptr), 1);
    EXPECT_EQ(doit(0, nullptr, nullptr), 0x1234);
    // The instance is state kept by the loaded library, so the value found at the start is put
    // back.
    EXPECT_EQ(libmain(instance, 0, 0, nullptr), 1);
    EXPECT_EQ(wep(0), 1);
}

TEST_F(CodecLibrary, RoundTripsFilesOfEverySizeAndReturnsTheInstance)
{
    // The sizes sit just below, at and just above 1024 and 8192, where an error in refilling or
    // flushing a block would show, and then span several blocks. With both kinds of content that
    // makes 22 round trips.
    for (const size_t size : {0, 1, 2, 1023, 1024, 1025, 8191, 8192, 8193, 3 * 8192, 7 * 8192 + 5})
        for (const bool repetitive : {false, true}) {
            SCOPED_TRACE(testing::Message() << size << (repetitive ? " repetitive" : " random"));
            const Bytes source = sample(size, uint32_t(size), repetitive);
            writeFile(path("in"), source);
            ASSERT_EQ(doit(kOrvaneGuard, path("in").c_str(), path("packed").c_str()), instance);
            ASSERT_EQ(undoit(kOrvaneGuard, path("packed").c_str(), path("out").c_str()), instance);
            EXPECT_EQ(readFile(path("out")), source);
        }
    // The same three names are reused by each round trip, so later runs replace existing files,
    // and no temporary file may remain after any of them.
    EXPECT_EQ(folderContents(), (std::set<std::string>{"in", "out", "packed"}));
}

TEST_F(CodecLibrary, EmptyFileIsTheThreeByteStream)
{
    writeFile(path("empty"), {});
    ASSERT_EQ(doit(kOrvaneGuard, path("empty").c_str(), path("packed").c_str()), instance);
    // An empty input packs to the end marker alone: 18 bits, of which the lowest five are set.
    // That gives 0x1F and two zero bytes, with six bits of padding.
    EXPECT_EQ(readFile(path("packed")), (Bytes{0x1F, 0x00, 0x00}));
    // The destination starts with contents, so it can only be empty afterwards if the call really
    // replaced it.
    writeFile(path("out"), kOld);
    ASSERT_EQ(undoit(kOrvaneGuard, path("packed").c_str(), path("out").c_str()), instance);
    EXPECT_TRUE(readFile(path("out")).empty());
}

TEST_F(CodecLibrary, WrongGuardTouchesNothing)
{
    writeFile(path("in"), sample(5000, 1, true));
    writeFile(path("kept"), kOld);
    // The last value is one off the right guard, so a check for nonzero or for a near match would
    // not pass.
    for (const int16_t guard : {int16_t(0), int16_t(-1), int16_t(kOrvaneGuard + 1)})
        for (const Operation op : {doit, undoit}) {
            // A refused guard returns the instance just as success does. A caller can tell the two
            // apart only through LASTREASON, which then gives kOrvaneGuardRefused.
            EXPECT_EQ(op(guard, path("in").c_str(), path("new").c_str()), instance);
            EXPECT_EQ(op(guard, path("in").c_str(), path("kept").c_str()), instance);
        }
    EXPECT_EQ(readFile(path("kept")), kOld);
    EXPECT_EQ(folderContents(), (std::set<std::string>{"in", "kept"}));
}

TEST_F(CodecLibrary, CallsThatCannotCompleteReturnZeroAndLeaveTheDestination)
{
    writeFile(path("in"), sample(20000, 2, true));
    writeFile(path("kept"), kOld);
    fs::create_directory(dir / "folder");
    ASSERT_EQ(doit(kOrvaneGuard, path("in").c_str(), path("good").c_str()), instance);
    const Bytes good = readFile(path("good"));
    writeFile(path("cut"), Bytes(good.begin(), good.begin() + long(good.size() / 2)));

    struct Case
    {
        const char* name;
        Operation op;
        std::string source;
        std::string destination;
    };
    // The rows aim either at "kept", to show that an existing file survives, or at "new", to show
    // that none is created. An empty string stands for a null pointer, which std::string cannot
    // hold.
    const Case cases[] = {
        {"missing source", doit, path("missing"), path("kept")},
        {"missing source", undoit, path("missing"), path("new")},
        {"source is a folder", doit, path("folder"), path("kept")},
        {"destination folder missing", doit, path("in"), path("nowhere/out")},
        {"destination is a folder", undoit, path("good"), path("folder")},
        {"stream cut before its end", undoit, path("cut"), path("kept")},
        {"stream cut before its end", undoit, path("cut"), path("new")},
        {"stream that is no stream", undoit, path("kept"), path("new")},
        {"null source", doit, std::string(), path("new")},
        {"null destination", undoit, path("good"), std::string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const char* source = c.source.empty() ? nullptr : c.source.c_str();
        const char* destination = c.destination.empty() ? nullptr : c.destination.c_str();
        EXPECT_EQ(c.op(kOrvaneGuard, source, destination), 0);
    }
    EXPECT_EQ(readFile(path("kept")), kOld);
    EXPECT_EQ(folderContents(), (std::set<std::string>{"cut", "folder", "good", "in", "kept"}));
    // The folder given as a destination must not have gained a file inside it either, and
    // folderContents() does not look that deep.
    EXPECT_TRUE(fs::is_empty(dir / "folder"));
}

TEST_F(CodecLibrary, SameFileTwiceIsRefusedAndLeftAsItWas)
{
    const Bytes source = sample(9000, 3, true);
    writeFile(path("file"), source);
    ASSERT_EQ(doit(kOrvaneGuard, path("file").c_str(), path("packed").c_str()), instance);
    const Bytes packed = readFile(path("packed"));
    fs::create_hard_link(dir / "file", dir / "hardlink");
    fs::create_symlink(dir / "packed", dir / "symlink");
    // The path "sub/../file" resolves only if "sub" exists. Without it the case would fail as a
    // missing file and prove nothing about sameness.
    fs::create_directory(dir / "sub");

    // The pairs name one file by equal text, by a hard link, by a detour through a folder and by a
    // symbolic link. Comparing the path strings would catch only the first.
    const std::pair<std::string, std::string> sameFiles[] = {
        {path("file"), path("file")},
        {path("file"), path("hardlink")},
        {path("file"), path("sub/../file")},
        {path("packed"), path("symlink")},
    };
    for (const auto& [a, b] : sameFiles)
        for (const Operation op : {doit, undoit}) {
            SCOPED_TRACE(a + " / " + b);
            EXPECT_EQ(op(kOrvaneGuard, a.c_str(), b.c_str()), 0);
        }
    EXPECT_EQ(readFile(path("file")), source);
    EXPECT_EQ(readFile(path("packed")), packed);
}

TEST_F(CodecLibrary, ReplacesAFileKeepingItsModeAndWritesThroughASymlink)
{
    const Bytes source = sample(3000, 4, false);
    writeFile(path("in"), source);
    writeFile(path("target"), kOld);
    fs::permissions(dir / "target", fs::perms(0640));
    // The link's target is relative, so it is looked up in the folder of the link and not in the
    // current folder of the process.
    fs::create_symlink("target", dir / "link");

    ASSERT_EQ(doit(kOrvaneGuard, path("in").c_str(), path("link").c_str()), instance);
    // Renaming a finished file over the link's own name would turn the link into a plain file and
    // leave the target old. The link must remain, and the target must hold the new bytes with its
    // mode 0640.
    EXPECT_TRUE(fs::is_symlink(dir / "link"));
    EXPECT_EQ(fs::status(dir / "target").permissions() & fs::perms::all, fs::perms(0640));
    ASSERT_EQ(undoit(kOrvaneGuard, path("target").c_str(), path("out").c_str()), instance);
    EXPECT_EQ(readFile(path("out")), source);
}

TEST_F(CodecLibrary, FullDiskFailsBothDirections)
{
    // On Linux, writes to /dev/full fail with ENOSPC, which gives a full disk without filling one.
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    writeFile(path("in"), sample(50000, 5, false));
    // Packed to an ordinary file first, so that the expansion below has a good stream and can fail
    // only at writing.
    ASSERT_EQ(doit(kOrvaneGuard, path("in").c_str(), path("packed").c_str()), instance);
    EXPECT_EQ(doit(kOrvaneGuard, path("in").c_str(), "/dev/full"), 0);
    EXPECT_EQ(reason(), std::make_pair(int32_t(kOrvaneWriteFailed), int32_t(ENOSPC)));
    EXPECT_EQ(undoit(kOrvaneGuard, path("packed").c_str(), "/dev/full"), 0);
    EXPECT_EQ(reason(), std::make_pair(int32_t(kOrvaneWriteFailed), int32_t(ENOSPC)));
}

TEST_F(CodecLibrary, ReadOnlyDestinationIsNotReplaced)
{
    writeFile(path("in"), sample(100, 6, false));
    writeFile(path("locked"), kOld);
    fs::permissions(dir / "locked", fs::perms(0444));
    // The folder lets anyone add and rename files: only the file's own mode protects it.
    fs::permissions(dir, fs::perms(0777));
    {
        Unprivileged user;
        ASSERT_TRUE(user.active());
        // Makes sure that the mode really forbids writing for this user. Root passes over mode
        // bits, and then the refusal below would not be tested.
        ASSERT_FALSE(Unprivileged::mayWrite(path("locked").c_str()));
        EXPECT_EQ(doit(kOrvaneGuard, path("in").c_str(), path("locked").c_str()), 0);
        EXPECT_EQ(reason(), std::make_pair(int32_t(kOrvaneDestinationUnwritable), int32_t(EACCES)));
    }
    EXPECT_EQ(readFile(path("locked")), kOld);
    EXPECT_EQ(folderContents(), (std::set<std::string>{"in", "locked"}));
    // Root may write it, as the system lets it.
    if (geteuid() == 0) {
        EXPECT_EQ(doit(kOrvaneGuard, path("in").c_str(), path("locked").c_str()), instance);
        // Replacing the contents keeps the mode, so the file is still read-only after root has
        // written it.
        EXPECT_EQ(fs::status(dir / "locked").permissions() & fs::perms::all, fs::perms(0444));
    }
}

TEST_F(CodecLibrary, CallsInBetweenNeverChangeWhatAFileExpandsTo)
{
    const Bytes first = sample(30000, 7, true);
    writeFile(path("first"), first);
    ASSERT_EQ(doit(kOrvaneGuard, path("first").c_str(), path("first.z").c_str()), instance);
    writeFile(path("other"), sample(12000, 8, false));
    writeFile(path("junk"), sample(4000, 9, false));
    ASSERT_EQ(doit(kOrvaneGuard, path("other").c_str(), path("other.z").c_str()), instance);
    // The result is not checked, because random bytes may or may not happen to hold an end marker.
    // What matters is that the attempt leaves nothing behind that changes the expansions below.
    undoit(kOrvaneGuard, path("junk").c_str(), path("junk.out").c_str());
    ASSERT_EQ(undoit(kOrvaneGuard, path("other.z").c_str(), path("other.out").c_str()), instance);
    ASSERT_EQ(undoit(kOrvaneGuard, path("first.z").c_str(), path("first.out").c_str()), instance);
    EXPECT_EQ(readFile(path("first.out")), first);
}

TEST_F(CodecLibrary, TheLastCallsReasonIsKeptUntilTheNextCall)
{
    const Bytes source = sample(20000, 15, true);
    writeFile(path("in"), source);
    fs::create_directory(dir / "folder");
    ASSERT_EQ(doit(kOrvaneGuard, path("in").c_str(), path("good").c_str()), instance);
    EXPECT_EQ(reason(), std::make_pair(int32_t(kOrvaneOk), int32_t(0)));
    const Bytes good = readFile(path("good"));
    writeFile(path("cut"), Bytes(good.begin(), good.begin() + long(good.size() / 2)));
    // A good stream with one byte after it: the whole-stream mode must refuse it, while the rest
    // of the stream is intact.
    Bytes longer = good;
    longer.push_back(0);
    writeFile(path("longer"), longer);
    // The calls below capture these strings by reference and run later in the loop, so they need
    // names that outlive the table.
    const std::string in = path("in"), out = path("out"), missing = path("missing");
    const std::string folder = path("folder"), cut = path("cut"), packed = path("good");
    const std::string nowhere = path("nowhere/out"), longerPath = path("longer");

    struct Case
    {
        const char* what;
        std::function<void()> call;
        int32_t status;
        int32_t systemError;
    };
    const int16_t wrong = kOrvaneGuard + 1;
    // The last column is the errno value behind the failure, or 0 where the codec decided by
    // itself. A folder as source gives EISDIR, while a device has the same status with 0. The
    // bounds of source.size() - 1 are one byte less than the stream expands to.
    const Case cases[] = {
        {"DOIT, source missing", [&] { doit(kOrvaneGuard, missing.c_str(), out.c_str()); },
         kOrvaneSourceUnreadable, ENOENT},
        {"UNDOIT, source missing", [&] { undoit(kOrvaneGuard, missing.c_str(), out.c_str()); },
         kOrvaneSourceUnreadable, ENOENT},
        {"bounded, source missing",
         [&] { bounded(kOrvaneGuard, missing.c_str(), out.c_str(), UINT64_MAX, 1); },
         kOrvaneSourceUnreadable, ENOENT},
        {"DOIT, null source", [&] { doit(kOrvaneGuard, nullptr, out.c_str()); },
         kOrvaneSourceUnreadable, 0},
        {"DOIT, source a folder", [&] { doit(kOrvaneGuard, folder.c_str(), out.c_str()); },
         kOrvaneSourceNotRegular, EISDIR},
        {"UNDOIT, source a folder", [&] { undoit(kOrvaneGuard, folder.c_str(), out.c_str()); },
         kOrvaneSourceNotRegular, EISDIR},
        {"bounded, source a folder",
         [&] { bounded(kOrvaneGuard, folder.c_str(), out.c_str(), UINT64_MAX, 0); },
         kOrvaneSourceNotRegular, EISDIR},
        {"bounded, source a device",
         [&] { bounded(kOrvaneGuard, "/dev/zero", out.c_str(), UINT64_MAX, 0); },
         kOrvaneSourceNotRegular, 0},
        {"DOIT, same file", [&] { doit(kOrvaneGuard, in.c_str(), in.c_str()); }, kOrvaneSameFile,
         0},
        {"UNDOIT, same file", [&] { undoit(kOrvaneGuard, packed.c_str(), packed.c_str()); },
         kOrvaneSameFile, 0},
        {"DOIT, destination folder missing",
         [&] { doit(kOrvaneGuard, in.c_str(), nowhere.c_str()); }, kOrvaneDestinationUnwritable,
         ENOENT},
        {"UNDOIT, destination a folder",
         [&] { undoit(kOrvaneGuard, packed.c_str(), folder.c_str()); },
         kOrvaneDestinationUnwritable, EISDIR},
        {"DOIT, null destination", [&] { doit(kOrvaneGuard, in.c_str(), nullptr); },
         kOrvaneDestinationUnwritable, 0},
        {"UNDOIT, stream cut", [&] { undoit(kOrvaneGuard, cut.c_str(), out.c_str()); },
         kOrvaneStreamCut, 0},
        {"bounded, stream cut",
         [&] { bounded(kOrvaneGuard, cut.c_str(), out.c_str(), UINT64_MAX, 1); }, kOrvaneStreamCut,
         0},
        {"bounded, more after the stream",
         [&] { bounded(kOrvaneGuard, longerPath.c_str(), out.c_str(), UINT64_MAX, 1); },
         kOrvaneNotWholeStream, 0},
        {"bounded, too long for its bound",
         [&] { bounded(kOrvaneGuard, packed.c_str(), out.c_str(), source.size() - 1, 0); },
         kOrvaneTooLarge, 0},
        {"bounded, whole stream too long for its bound",
         [&] { bounded(kOrvaneGuard, packed.c_str(), out.c_str(), source.size() - 1, 1); },
         kOrvaneTooLarge, 0},
        {"DOIT, guard wrong", [&] { doit(wrong, in.c_str(), out.c_str()); }, kOrvaneGuardRefused,
         0},
        {"UNDOIT, guard wrong", [&] { undoit(wrong, packed.c_str(), out.c_str()); },
         kOrvaneGuardRefused, 0},
        {"bounded, guard wrong", [&] { bounded(wrong, packed.c_str(), out.c_str(), 0, 0); },
         kOrvaneGuardRefused, 0},
    };
    // Holds the first text seen for each status, as a copy, so that later calls into the library
    // cannot alter what is compared.
    std::map<int32_t, std::string> texts;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.call();
        EXPECT_EQ(reason(), std::make_pair(c.status, c.systemError));
        const char* text = nullptr;
        lastReason(&text, nullptr);
        ASSERT_NE(text, nullptr);
        EXPECT_FALSE(std::string(text).empty());
        // One phrase for each status, the same one each time.
        const auto [known, added] = texts.emplace(c.status, text);
        // emplace leaves an entry that is already there alone, so this compares the text with the
        // one first seen for the status. The four cases of kOrvaneSourceUnreadable must therefore
        // read the same, although their system errors differ.
        EXPECT_EQ(known->second, text);

        // The load entry points leave it; the next call that works clears it.
        libmain(instance, 0, 0, nullptr);
        wep(0);
        EXPECT_EQ(reason(), std::make_pair(c.status, c.systemError));
        // Also sets the reason back to success before the next case, so a call that failed to
        // record its own reason would be noticed.
        ASSERT_EQ(undoit(kOrvaneGuard, packed.c_str(), out.c_str()), instance);
        EXPECT_EQ(reason(), std::make_pair(int32_t(kOrvaneOk), int32_t(0)));
    }
    std::set<std::string> distinct;
    for (const auto& [status, text] : texts)
        distinct.insert(text);
    // The set drops equal texts, so its size falls below that of the map as soon as two statuses
    // share a phrase.
    EXPECT_EQ(distinct.size(), texts.size()) << "no two reasons read alike";
    // Each turn ended with a good expansion to this file, so it exists even though the failing
    // calls aimed at it too.
    EXPECT_EQ(readFile(path("out")), source);
}

// ---- the bounded expansion ----------------------------------------------------------------

namespace {

/** k copies of 17 bytes and the end marker: the most a stream of its size can give. */
Bytes copiesStream(size_t k)
{
    // Room for k copies and one marker of 18 bits each, rounded up to whole bytes. For k = 1 that
    // is 36 bits, and (36 + 7) / 8 = 5 bytes. The zero fill supplies the padding bits.
    Bytes out((18 * (k + 1) + 7) / 8, 0);
    // The lowest bit is set in both items, and the four bits above it tell them apart: 14 for the
    // copy of 17 bytes, 15 for the end marker. The values come to 61 and 31.
    const uint32_t copy = 1u | 14u << 1 | 1u << 5;
    const uint32_t marker = 1u | 15u << 1;
    // The turn with t equal to k writes the marker. Bits go in from the lowest of each byte
    // upwards: bit 0 of the second item is bit 18 of the stream, which is bit 2 of byte 2.
    for (size_t t = 0; t <= k; ++t)
        for (unsigned b = 0; b < 18; ++b)
            if (((t < k ? copy : marker) >> b) & 1)
                out[(18 * t + b) / 8] |= uint8_t(1u << ((18 * t + b) % 8));
    return out;
}

} // namespace

TEST_F(CodecLibrary, BoundedExpansionTakesOnlyRegularFilesAndWholeStreamsWhenAsked)
{
    const Bytes source = sample(20000, 12, true);
    writeFile(path("in"), source);
    ASSERT_EQ(doit(kOrvaneGuard, path("in").c_str(), path("good").c_str()), instance);
    const Bytes good = readFile(path("good"));
    Bytes longer = good;
    longer.push_back(0);
    writeFile(path("longer"), longer);
    writeFile(path("cut"), Bytes(good.begin(), good.begin() + long(good.size() / 2)));
    // One literal 'a' and the end marker, whole and with faults the expander lets pass.
    writeFile(path("a"), {0xC2, 0x3E, 0x00, 0x00});
    // The literal takes bits 0 to 8 and the marker bits 9 to 26. This sets bit 16, within the
    // marker but above its five set bits, so only the whole-stream check objects.
    writeFile(path("a-marked"), {0xC2, 0x3E, 0x01, 0x00});
    // 0x08 in the last byte is bit 27, the first padding bit after the marker, which must be zero
    // in a whole stream.
    writeFile(path("a-padded"), {0xC2, 0x3E, 0x00, 0x08});
    // 16 bits hold the literal and the first seven bits of the marker. That is enough for the
    // plain expansion to recognise the end, but a whole stream needs the full 18 bits.
    writeFile(path("a-short"), {0xC2, 0x3E});
    fs::create_directory(dir / "folder");
    // Opening a FIFO to read normally waits for a writer, so the codec has to refuse it by its
    // type without opening it. The watcher tells whether it was opened.
    WatchedFifo fifo(path("fifo"));
    ASSERT_TRUE(fifo.made());

    struct Case
    {
        std::string source;
        bool whole;
        int32_t status;
        Bytes expanded; // when kOrvaneOk
    };
    const Case cases[] = {
        {path("good"), true, kOrvaneOk, source},
        {path("good"), false, kOrvaneOk, source},
        {path("longer"), false, kOrvaneOk, source},
        {path("longer"), true, kOrvaneNotWholeStream, {}},
        {path("cut"), false, kOrvaneStreamCut, {}},
        {path("cut"), true, kOrvaneStreamCut, {}},
        {path("a"), true, kOrvaneOk, {0x61}},
        {path("a-marked"), false, kOrvaneOk, {0x61}},
        {path("a-marked"), true, kOrvaneNotWholeStream, {}},
        {path("a-padded"), true, kOrvaneNotWholeStream, {}},
        {path("a-short"), false, kOrvaneOk, {0x61}},
        {path("a-short"), true, kOrvaneStreamCut, {}},
        {"/dev/zero", false, kOrvaneSourceNotRegular, {}},
        {"/dev/zero", true, kOrvaneSourceNotRegular, {}},
        {fifo.path(), false, kOrvaneSourceNotRegular, {}},
        {path("folder"), false, kOrvaneSourceNotRegular, {}},
        {path("missing"), false, kOrvaneSourceUnreadable, {}},
        {path("good"), false, kOrvaneSameFile, {}}, // expanded onto itself, through a link
    };
    // Gives the last case a second name for "good". Its destination is then the source itself
    // under another path.
    fs::create_symlink(dir / "good", dir / "good-link");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source + (c.whole ? " whole" : ""));
        const std::string out = c.status == kOrvaneSameFile ? path("good-link") : path("kept");
        writeFile(path("kept"), kOld);
        // The bounded call returns its status directly, unlike doit and undoit, which return the
        // instance or 0.
        EXPECT_EQ(bounded(kOrvaneGuard, c.source.c_str(), out.c_str(), UINT64_MAX, c.whole),
                  c.status);
        if (c.status != kOrvaneSameFile) {
            EXPECT_EQ(readFile(out), c.status == kOrvaneOk ? c.expanded : kOld);
        }
    }
    EXPECT_FALSE(fifo.opened());
    // The same-file case is skipped by the comparison in the loop, so this is where its source is
    // shown to be unharmed.
    EXPECT_EQ(readFile(path("good")), good);
    EXPECT_EQ(bounded(kOrvaneGuard + 1, path("good").c_str(), path("new").c_str(), 0, 0),
              kOrvaneGuardRefused);
    EXPECT_EQ(folderContents(),
              (std::set<std::string>{"a", "a-marked", "a-padded", "a-short", "cut", "fifo",
                                     "folder", "good", "good-link", "in", "kept", "longer"}));
}

TEST_F(CodecLibrary, BoundedExpansionStopsBeforeItPassesItsLimit)
{
    // 5000 bytes fit within one block of 8192, while 24676 span more than three. The limit must
    // hold both when the excess shows up early and when earlier blocks have already been expanded.
    for (const size_t size : {size_t(5000), size_t(3 * 8192 + 100)}) {
        SCOPED_TRACE(size);
        const Bytes source = sample(size, 13, false);
        writeFile(path("in"), source);
        ASSERT_EQ(doit(kOrvaneGuard, path("in").c_str(), path("packed").c_str()), instance);
        for (const int32_t whole : {0, 1}) {
            writeFile(path("kept"), kOld);
            EXPECT_EQ(bounded(kOrvaneGuard, path("packed").c_str(), path("kept").c_str(), size - 1,
                              whole),
                      kOrvaneTooLarge);
            // One byte too many must leave the old file in place, not a version shortened to the
            // limit.
            EXPECT_EQ(readFile(path("kept")), kOld);
            EXPECT_EQ(
                bounded(kOrvaneGuard, path("packed").c_str(), path("new").c_str(), size, whole),
                kOrvaneOk);
            // The limit is inclusive: a stream that gives exactly size bytes is accepted.
            EXPECT_EQ(readFile(path("new")), source);
        }
    }
    EXPECT_EQ(folderContents(), (std::set<std::string>{"in", "kept", "new", "packed"}));
}

TEST(CodecLargestExpansion, IsTheMostAnyWholeStreamOfThatSizeGives)
{
    // Every mix of copies (18 bits, 17 bytes) and literals (9 bits, 1 byte) that fits.
    for (uint64_t size = 0; size <= 60; ++size) {
        uint64_t most = 0;
        for (uint64_t copies = 0; size >= 3 && 18 * copies + 18 <= 8 * size; ++copies)
            most = std::max(most, 17 * copies + (8 * size - 18 - 18 * copies) / 9);
        EXPECT_EQ(OrvaneLargestExpansion(size), most) << size << " bytes";
    }
    // The true figure is about seven and a half times the size and does not fit in 64 bits, so the
    // result must stop at the maximum and not wrap round to a small bound.
    EXPECT_EQ(OrvaneLargestExpansion(UINT64_MAX), UINT64_MAX);
}

TEST_F(CodecLibrary, AStreamOfLongestCopiesReachesTheLargestExpansionExactly)
{
    for (const size_t copies : {size_t(0), size_t(1), size_t(3), size_t(1000)}) {
        SCOPED_TRACE(copies);
        const Bytes stream = copiesStream(copies);
        writeFile(path("copies"), stream);
        const uint64_t largest = OrvaneLargestExpansion(stream.size());
        // Rounding up to whole bytes leaves at most 7 spare bits, fewer than the 9 of a literal,
        // so nothing can be added to the copies. With 3 copies the stream is 72 bits, or 9 bytes,
        // and gives 51.
        EXPECT_EQ(largest, 17 * copies);
        // The bound is met exactly and the stream must be whole. With no copies the bound is 0,
        // which still has to allow an empty result.
        EXPECT_EQ(bounded(kOrvaneGuard, path("copies").c_str(), path("out").c_str(), largest, 1),
                  kOrvaneOk);
        EXPECT_EQ(readFile(path("out")).size(), largest);
    }
}

// ---- orvane-pack --------------------------------------------------------------------------

TEST_F(CodecLibrary, PackCompressesAndExpandsThroughTheLibrary)
{
    const Bytes source = sample(40000, 10, true);
    writeFile(path("in"), source);
    const PackRun c = pack("c '" + path("in") + "' '" + path("in.z") + "'", dir / "err");
    EXPECT_EQ(c.status, 0);
    EXPECT_EQ(c.errors, "");
    const PackRun x = pack("x '" + path("in.z") + "' '" + path("out") + "'", dir / "err");
    EXPECT_EQ(x.status, 0);
    EXPECT_EQ(readFile(path("out")), source);

    // The same bytes as the library gives in this process.
    ASSERT_EQ(doit(kOrvaneGuard, path("in").c_str(), path("here.z").c_str()), instance);
    // The tool and the library must agree byte for byte, so a file packed by either is the same
    // file.
    EXPECT_EQ(readFile(path("here.z")), readFile(path("in.z")));
}

TEST_F(CodecLibrary, PackFailsWithStatusOneAndAReason)
{
    writeFile(path("in"), sample(20000, 11, true));
    ASSERT_EQ(doit(kOrvaneGuard, path("in").c_str(), path("in.z").c_str()), instance);
    const Bytes packed = readFile(path("in.z"));
    // Taking 100 bytes needs a stream at least that long. Even at 17 bytes for 18 bits, 20000
    // bytes pack to more than 2600.
    writeFile(path("cut"), Bytes(packed.begin(), packed.begin() + 100));

    // The first three rows are faults in the command line: no arguments, a missing output and an
    // unknown command. The others reach the codec, and their messages name the path as it was
    // given.
    const std::pair<std::string, std::string> cases[] = {
        {"", "usage: orvane-pack c IN OUT"},
        {"c '" + path("in") + "'", "usage:"},
        {"q '" + path("in") + "' '" + path("o") + "'", "usage:"},
        {"c '" + path("missing") + "' '" + path("o") + "'",
         "orvane-pack: Cannot open " + path("missing") + ": No such file or directory."},
        {"x '" + path("cut") + "' '" + path("o") + "'",
         "orvane-pack: Cannot expand " + path("cut") + ": it is damaged or incomplete"},
        {"c '" + path("in") + "' '" + path("in") + "'",
         "orvane-pack: " + path("in") + " and " + path("in") + " are the same file."},
        {"c '" + path("in") + "' '" + path("nowhere/o") + "'",
         "orvane-pack: Cannot write " + path("nowhere/o") + ": No such file or directory."},
        {"c '" + dir.string() + "' '" + path("o") + "'",
         "orvane-pack: Cannot open " + dir.string() + ": it is a folder."},
    };
    for (const auto& [arguments, message] : cases) {
        SCOPED_TRACE(arguments);
        const PackRun run = pack(arguments, dir / "err");
        EXPECT_EQ(run.status, 1);
        // The message is searched for within the output, since several rows give only the
        // beginning of it.
        EXPECT_NE(run.errors.find(message), std::string::npos) << run.errors;
    }
    EXPECT_FALSE(fs::exists(dir / "o"));
}

TEST_F(CodecLibrary, PackExpandsOnlyAWholeStreamOfARegularFile)
{
    // A two by two PNG picture: no compressed stream, though its bits hold an end marker early.
    const Bytes png = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49,
                       0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x02,
                       0x00, 0x00, 0x00, 0xFD, 0xD4, 0x9A, 0x73, 0x00, 0x00, 0x00, 0x10, 0x49, 0x44,
                       0x41, 0x54, 0x78, 0x9C, 0x63, 0xF8, 0xCF, 0xC0, 0x00, 0x44, 0x0C, 0x10, 0x0A,
                       0x00, 0x1F, 0xEE, 0x03, 0xFD, 0x8B, 0x5F, 0x14, 0xD4, 0x00, 0x00, 0x00, 0x00,
                       0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
    writeFile(path("picture.png"), png);
    // undoit stops at the first end marker and ignores what follows, so it reports success here.
    // The refusal expected of orvane-pack below therefore has to come from the whole-stream check.
    ASSERT_EQ(undoit(kOrvaneGuard, path("picture.png").c_str(), path("garbage").c_str()), instance)
        << "the plain expansion takes it";
    const Bytes source = sample(9000, 14, true);
    writeFile(path("in"), source);
    ASSERT_EQ(doit(kOrvaneGuard, path("in").c_str(), path("in.z").c_str()), instance);
    Bytes longer = readFile(path("in.z"));
    // A single zero byte after a good stream is enough to make it not whole, even though it looks
    // like padding.
    longer.push_back(0);
    writeFile(path("longer.z"), longer);
    WatchedFifo fifo(path("fifo"));
    ASSERT_TRUE(fifo.made());

    const std::pair<std::string, std::string> cases[] = {
        {path("picture.png"), "Cannot expand " + path("picture.png") +
                                  ": it is no compressed stream, or a damaged one: the file does "
                                  "not end with the stream's end marker."},
        {path("longer.z"), "Cannot expand " + path("longer.z") + ": it is no compressed stream"},
        {"/dev/zero", "Cannot expand /dev/zero: it is a device, not a regular file."},
        {fifo.path(), "Cannot expand " + fifo.path() + ": it is a FIFO, not a regular file."},
    };
    for (const auto& [in, message] : cases) {
        SCOPED_TRACE(in);
        const PackRun run = pack("x '" + in + "' '" + path("o") + "'", dir / "err");
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.errors.find("orvane-pack: " + message), std::string::npos) << run.errors;
    }
    // Checked before the good run below, which writes to the same name. After it, a file left by a
    // refused run could no longer be told apart.
    EXPECT_FALSE(fs::exists(dir / "o"));
    EXPECT_FALSE(fifo.opened());
    const PackRun x = pack("x '" + path("in.z") + "' '" + path("o") + "'", dir / "err");
    EXPECT_EQ(x.status, 0) << x.errors;
    EXPECT_EQ(readFile(path("o")), source);
}

// ---- Files that a stopped run leaves ------------------------------------------------------

TEST_F(CodecLibrary, PackTellsWhyAReadOnlyFileIsNotReplaced)
{
    writeFile(path("in"), sample(100, 12, false));
    writeFile(path("locked"), kOld);
    fs::permissions(dir / "locked", fs::perms(0444));
    // With the folder open to all users, a temporary file could be made and renamed over the
    // locked one. The refusal must then come from the mode of the file itself.
    fs::permissions(dir, fs::perms(0777));
    PackPlace asNobody;
    asNobody.unprivileged = true;
    const pid_t pid = startPack({"c", path("in"), path("locked")}, dir / "err", asNobody);
    const int status = waitFor(pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    const Bytes errors = readFile(path("err"));
    // The whole output is compared, including the line end, so an extra line or a second message
    // would fail the test.
    EXPECT_EQ(std::string(errors.begin(), errors.end()),
              "orvane-pack: Cannot write " + path("locked") + ": Permission denied.\n");
    EXPECT_EQ(readFile(path("locked")), kOld);
}

TEST_F(CodecLibrary, PackStoppedBySigintOrSigtermLeavesNoUnfinishedFile)
{
    // A large input that costs no disk: the run is still at work when it is stopped.
    {
        std::ofstream big(path("big"), std::ios::binary);
    }
    // Growing an empty file to 1 GiB leaves a hole that reads as zeros. Packing it takes long
    // enough for the signal to arrive in the middle.
    fs::resize_file(dir / "big", std::uintmax_t(1) << 30);
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        const pid_t pid = startPack({"c", path("big"), path("big.z")}, dir / "err");
        bool started = false;
        // Waits for at least 10 seconds in all, 20000 tries of 500 microseconds. Stopping the run
        // before its unfinished file exists would prove nothing about the removal.
        for (int tries = 0; tries < 20000 && !started; ++tries) {
            for (const auto& name : folderContents())
                started = started || name.rfind(".big.z.", 0) == 0;
            if (!started)
                usleep(500);
        }
        // The unfinished file is known by its name: a dot, the destination's name and another dot,
        // followed by more. rfind with position 0 matches only at the start.
        ASSERT_TRUE(started) << "orvane-pack made no unfinished file";
        kill(pid, signal);
        const int status = waitFor(pid);
        // The run ends by the signal, as it would have without the library.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        // Neither big.z nor its unfinished file may remain. This also gives the second signal a
        // clean start, since a leftover from the first would be taken for a sign that the new run
        // had begun.
        EXPECT_EQ(folderContents(), (std::set<std::string>{"big", "err"}));
    }
}

TEST_F(CodecLibrary, TheNextCallRemovesOnlyOldUnlockedLeftoversOfItsOwnForm)
{
    // Each row gives a name, an age and whether the file should go. The form is a dot, a name, a
    // dot, digits and ".part". So ".map.dng.12a.part" stays for its letter, "map.dng.123.part" for
    // its missing first dot, and "..1.part" because no name is left between the dots.
    LeftoverLookalikes lookalikes(
        dir,
        {
            {".map.dng.123.part", kLongAgo, true},
            {".other.bmp.77.part", kLongAgo, true},      // another file's in the same folder
            {"..map.dng.5.part.6.part", kLongAgo, true}, // the editor's file beside, unfinished
            {".map.dng.456.part", 60, false},            // a run may still be writing it
            {".map.dng.part", kLongAgo, false},
            {".map.dng.12a.part", kLongAgo, false},
            {"map.dng.123.part", kLongAgo, false},
            {".map.dng.123.part.old", kLongAgo, false},
            {"..1.part", kLongAgo, false},
        },
        ".folder.1.part", ".link.2.part", ".held.3.part");

    writeFile(path("in"), sample(1000, 13, true));
    // One call that writes map.dng clears leftovers in its folder, including those of other
    // destinations such as other.bmp.
    ASSERT_EQ(doit(kOrvaneGuard, path("in").c_str(), path("map.dng").c_str()), instance);
    lookalikes.expectLeft();
    const std::set<std::string> left = folderContents();
    // The cleanup must not take the source or the file the call has just written.
    for (const char* kept : {"in", "map.dng"})
        EXPECT_EQ(left.count(kept), 1u) << kept;
}

TEST_F(CodecLibrary, ALeftoverOfAnotherUserStays)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can give a file to another user";
    writeFile(path(".map.dng.9.part"), {'x'});
    ASSERT_EQ(chown(path(".map.dng.9.part").c_str(), kUnprivilegedId, kUnprivilegedId), 0);
    // The name and age match those of a leftover that would be removed, so the owner is the only
    // thing that can save it. Root would be able to delete it, which makes its survival a choice
    // of the codec and not a lack of permission.
    age(dir / ".map.dng.9.part", kLongAgo);
    writeFile(path("in"), sample(1000, 14, true));
    ASSERT_EQ(doit(kOrvaneGuard, path("in").c_str(), path("map.dng").c_str()), instance);
    EXPECT_EQ(folderContents().count(".map.dng.9.part"), 1u);
}
