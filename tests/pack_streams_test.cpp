// orvane-pack with "-" for standard input and output: pipes both ways, appending, damaged input,
// standard streams that fail, and stops while a stream is read or written.

#include "pack_run.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <set>

namespace fs = std::filesystem;
using namespace pack_run;

namespace {

// Each test gets a folder of its own under /tmp, with a second folder inside it as the runs'
// TMPDIR. Sources, results, script and error text lie in the outer one, so what temporaries()
// finds was left by a run or planted by the test. Tests use run() for a shell's exit status, or
// startPack for the raw wait status and to send signals.
class PackStreams : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the six X's, so this must be a writable array. If it
        // fails, the test body is skipped but TearDown still runs, with dir empty.
        char tmpl[] = "/tmp/orvane-pack-streams-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        temporary = dir / "tmp";
        fs::create_directory(temporary);
    }

    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }

    std::string path(const char* name) const { return (dir / name).string(); }

    /**
     * Runs line with bash (pipefail: any part that fails fails it) in the test's folder, where
     * "pack" is the built orvane-pack and TMPDIR the folder temporary.
     */
    PackRun run(const std::string& line) const
    {
        // The stream is a temporary object, destroyed at the end of this statement, so the script
        // is written out and closed before bash opens it. Status 99 keeps a failed cd apart from
        // the 0 and 1 that the tests expect of pack.
        std::ofstream(dir / "run.sh") << "cd '" << dir.string() << "' || exit 99\n"
                                      << "export TMPDIR='" << temporary.string() << "'\n"
                                      << "pack() { '" << ORVANE_PACK << "' \"$@\"; }\n"
                                      << line << "\n";
        return shell("bash -o pipefail '" + path("run.sh") + "'", dir / "err");
    }

    /** What is in the runs' TMPDIR. */
    std::set<std::string> temporaries() const
    {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(temporary))
            names.insert(entry.path().filename().string());
        return names;
    }

    fs::path dir;
    fs::path temporary;
};

/** A failure is status 1 and exactly this one line on standard error. */
void expectFailure(const PackRun& run, const std::string& line)
{
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors, "orvane-pack: " + line + "\n");
}

/** A pipe whose ends close with it; -1 where one was closed early. */
struct Pipe
{
    int ends[2] = {-1, -1};
    // Close-on-exec closes these originals in the started program, while the copies that startPack
    // puts on 0 and 1 survive. Otherwise the program would hold the other end of its own pipe and
    // could miss the end of its input or a vanished reader.
    Pipe() { EXPECT_EQ(pipe2(ends, O_CLOEXEC), 0); }
    ~Pipe()
    {
        closeEnd(0);
        closeEnd(1);
    }
    void closeEnd(int end)
    {
        if (ends[end] >= 0)
            close(ends[end]);
        // The -1 makes a second call do nothing, so the destructor cannot close a number that has
        // since been given to another file.
        ends[end] = -1;
    }
    int reading() const { return ends[0]; }
    int writing() const { return ends[1]; }
};

} // namespace

TEST_F(PackStreams, RoundTripThroughPipesAndFilesBothWays)
{
    // Larger than a pipe holds, random and repetitive; and nothing at all.
    for (const Bytes& source : {sample(300000, 1, true), sample(150000, 2, false), Bytes{}}) {
        SCOPED_TRACE(source.size());
        writeFile(path("in"), source);
        // One file-to-file run gives the reference. A compressed stream made below must match it
        // byte for byte, so it may not depend on whether a side is a file, a pipe or a
        // redirection.
        ASSERT_EQ(run("pack c in in.z").status, 0);
        const Bytes packed = readFile(path("in.z"));

        // Each makes "made": the file's compressed stream, or the source back.
        const struct
        {
            const char* line;
            const Bytes& made;
        } cases[] = {
            {"cat in | pack c - made", packed},
            {"pack c - made < in", packed},
            {"pack c in - > made", packed},
            {"pack c in - | cat > made", packed},
            {"cat in | pack c - - | cat > made", packed},
            {"cat in.z | pack x - made", source},
            {"pack x - made < in.z", source},
            {"pack x in.z - > made", source},
            {"pack x in.z - | cat > made", source},
            {"cat in.z | pack x - - | cat > made", source},
            {"cat in | pack c - - | pack x - - | cat > made", source},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.line);
            // Without this, a run that wrote nothing could pass on the result of the case before.
            fs::remove(dir / "made");
            const PackRun made = run(c.line);
            EXPECT_EQ(made.status, 0);
            EXPECT_EQ(made.errors, "");
            EXPECT_EQ(readFile(path("made")), c.made);
            EXPECT_TRUE(temporaries().empty());
        }
    }
}

TEST_F(PackStreams, StandardOutputIsAddedToAndUntouchedByAFailure)
{
    const Bytes source = sample(70000, 3, true);
    writeFile(path("in"), source);
    ASSERT_EQ(run("pack c in in.z").status, 0);
    const Bytes packed = readFile(path("in.z"));
    writeFile(path("cut"), Bytes(packed.begin(), packed.begin() + 100));
    Bytes oldThenSource = kOld;
    oldThenSource.insert(oldThenSource.end(), source.begin(), source.end());
    Bytes oldThenPacked = kOld;
    oldThenPacked.insert(oldThenPacked.end(), packed.begin(), packed.end());

    const struct
    {
        const char* line;
        int status;
        // The whole file expected afterwards: 8 old bytes plus 70000 for an expanding run, and the
        // 8 alone for a failing one, which must therefore fail before it writes anything.
        Bytes after;
    } cases[] = {
        {"pack x in.z - >> out", 0, oldThenSource},
        {"pack x - - < in.z >> out", 0, oldThenSource},
        {"pack c in - >> out", 0, oldThenPacked},
        {"cat in | pack c - - >> out", 0, oldThenPacked},
        {"pack x cut - >> out", 1, kOld},
        {"pack x - - < cut >> out", 1, kOld},
        {"pack c missing - >> out", 1, kOld},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        writeFile(path("out"), kOld);
        EXPECT_EQ(run(c.line).status, c.status);
        EXPECT_EQ(readFile(path("out")), c.after);
        EXPECT_TRUE(temporaries().empty());
    }
}

TEST_F(PackStreams, ADamagedStreamOnStandardInputFailsAsFromAFile)
{
    writeFile(path("in"), sample(20000, 4, true));
    ASSERT_EQ(run("pack c in in.z").status, 0);
    const Bytes packed = readFile(path("in.z"));
    writeFile(path("cut"), Bytes(packed.begin(), packed.begin() + 100));
    Bytes longer = packed;
    longer.push_back(0);
    writeFile(path("longer"), longer);
    writeFile(path("text"), {'n', 'o', ' ', 'm', 'a', 'p', '\n'});

    for (const std::string file : {"cut", "longer", "text"}) {
        SCOPED_TRACE(file);
        // The file's message, with standard input named where the file was.
        const PackRun fromFile = run("pack x " + file + " o");
        ASSERT_EQ(fromFile.status, 1);
        const std::string named = "orvane-pack: Cannot expand " + file + ": ";
        // rfind with position 0 looks only at the start, so 0 means that the message begins with
        // named. The check has to stop the test, since the substr below relies on that prefix
        // being there.
        ASSERT_EQ(fromFile.errors.rfind(named, 0), 0u) << fromFile.errors;
        std::string message =
            "Cannot expand standard input: " + fromFile.errors.substr(named.size());
        message.pop_back(); // the line's end
        for (const std::string& line : {"pack x - o < " + file, "cat " + file + " | pack x - o",
                                        "cat " + file + " | pack x - - > so"}) {
            SCOPED_TRACE(line);
            // In the piped forms pack is the last part, and pipefail reports the rightmost
            // failure, so the status is pack's even if cat fails on a broken pipe.
            expectFailure(run(line), message);
            EXPECT_FALSE(fs::exists(dir / "o"));
            EXPECT_TRUE(readFile(path("so")).empty()) << "nothing reached standard output";
            EXPECT_TRUE(temporaries().empty());
        }
    }
}

TEST_F(PackStreams, StandardStreamsThatFailEndWithStatusOneAndOneLine)
{
    writeFile(path("in"), sample(50000, 5, true));
    ASSERT_EQ(run("pack c in in.z").status, 0);
    const std::string full = "Cannot write standard output: No space left on device.";
    const struct
    {
        // /dev/full refuses every write for want of space; >&- and <&- start pack with that
        // descriptor closed; "< ." gives it a folder, which can be opened but not read. A TMPDIR
        // set before pack holds for that one call and overrides the script's export.
        const char* line;
        std::string message;
    } cases[] = {
        {"pack x in.z - > /dev/full", full},
        {"pack c in - > /dev/full", full},
        {"cat in | pack c - - > /dev/full", full},
        {"pack x - - < in.z > /dev/full", full},
        {"pack x in.z - >&-", "Cannot write standard output: Bad file descriptor."},
        {"pack c - o < .", "Cannot read standard input: Is a directory."},
        {"pack x - o <&-", "Cannot read standard input: Bad file descriptor."},
        {"TMPDIR=\"$PWD/none\" pack x - o < in.z",
         "Cannot make a temporary file in " + path("none") + ": No such file or directory."},
        {"TMPDIR=\"$PWD/none\" pack x in.z - > so",
         "Cannot make a temporary file in " + path("none") + ": No such file or directory."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        expectFailure(run(c.line), c.message);
        EXPECT_FALSE(fs::exists(dir / "o"));
        EXPECT_TRUE(readFile(path("so")).empty());
        EXPECT_TRUE(temporaries().empty());
    }

    // A reader that has gone: a failed write, not an end by SIGPIPE that leaves the temporary.
    Pipe gone;
    // Closed before the fork, so no process holds a reading end and the first write fails.
    gone.closeEnd(0);
    const pid_t pid = startPack({"x", path("in.z"), "-"}, dir / "err",
                                {.output = gone.writing(), .temporary = temporary.string()});
    gone.closeEnd(1);
    const int status = waitFor(pid);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 1);
    const Bytes errors = readFile(dir / "err");
    EXPECT_EQ(std::string(errors.begin(), errors.end()),
              "orvane-pack: Cannot write standard output: Broken pipe.\n");
    EXPECT_TRUE(temporaries().empty());
}

TEST_F(PackStreams, StoppedWhileAStreamIsReadOrWrittenLeavesNoTemporaryFile)
{
    // Expands to far more than a pipe holds, so the copy to standard output waits on its reader.
    writeFile(path("big"), sample(4 << 20, 6, true));
    ASSERT_EQ(run("pack c big big.z").status, 0);
    // Small enough for the pipe to take in one write without blocking, and a size to recognise the
    // temporary file by.
    const Bytes some(1000, 'a');

    for (const int signal : {SIGINT, SIGTERM})
        for (const bool reading : {true, false}) {
            SCOPED_TRACE(testing::Message() << signal << (reading ? " reading" : " writing"));
            Pipe in;
            Pipe out;
            const std::vector<std::string> words =
                reading ? std::vector<std::string>{"c", "-", path("o")}
                        : std::vector<std::string>{"x", path("big.z"), "-"};
            const pid_t pid = startPack(words, dir / "err",
                                        {.input = reading ? in.reading() : -1,
                                         .output = reading ? -1 : out.writing(),
                                         .temporary = temporary.string()});
            // The child has its own copies by now. What stays open here keeps the run at work: the
            // writing end of in, so that no end of input comes, and the reading end of out, so
            // that its writes block and do not fail.
            in.closeEnd(0);
            out.closeEnd(1);
            bool atWork = false;
            if (reading) {
                // Standard input stays open: the run is spooling what it has when it stops.
                ASSERT_EQ(write(in.writing(), some.data(), some.size()), ssize_t(some.size()));
                // Waits for the size and not just for a file, because the file may be there before
                // the bytes are. 20000 tries of 500 microseconds give it at least 10 seconds.
                for (int tries = 0; tries < 20000 && !atWork; ++tries) {
                    for (const auto& entry : fs::directory_iterator(temporary))
                        atWork = atWork || fs::file_size(entry.path()) == some.size();
                    if (!atWork)
                        usleep(500);
                }
            } else {
                // The first byte out: the whole result is in the temporary file.
                pollfd ready{out.reading(), POLLIN, 0};
                char first = 0;
                // After this one byte nothing more is read, so the run fills the pipe and then
                // stays blocked in its copy.
                atWork = poll(&ready, 1, 60000) == 1 && read(out.reading(), &first, 1) == 1;
            }
            EXPECT_TRUE(atWork) << "orvane-pack did not get to its stream";
            // Shows that there is a file to clean up, without which the empty folder after the
            // signal would prove nothing.
            EXPECT_EQ(temporaries().size(), 1u);
            kill(pid, signal);
            const int status = waitFor(pid);
            // Ending with an exit status will not do: the run has to clean up and still die of the
            // signal it was sent.
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
            EXPECT_TRUE(temporaries().empty());
            EXPECT_FALSE(fs::exists(dir / "o"));
        }
}

TEST_F(PackStreams, ARunRemovesOnlyOldUnlockedTemporariesOfItsOwnForm)
{
    // The form is "orvane-pack-" and six letters or digits. Names that stay have five, seven, a
    // dot among them or another beginning, or are too recent. The folder, link and held file do
    // have the form ("folder", "linked", "helddd"), so only their kind or the lock saves them.
    LeftoverLookalikes lookalikes(temporary,
                                  {
                                      {"orvane-pack-a1B2c3", kLongAgo, true},
                                      {"orvane-pack-Zz9yY8", kLongAgo, true},
                                      {"orvane-pack-d4e5f6", 60, false}, // a run may be at work
                                      {"orvane-pack-abc12", kLongAgo, false},
                                      {"orvane-pack-abc1234", kLongAgo, false},
                                      {"orvane-pack-ab.123", kLongAgo, false},
                                      {"orvane-tool-a1B2c3", kLongAgo, false},
                                      {"xorvane-pack-a1B2c3", kLongAgo, false},
                                  },
                                  "orvane-pack-folder", "orvane-pack-linked", "orvane-pack-helddd");

    writeFile(path("in"), sample(1000, 7, true));
    ASSERT_EQ(run("cat in | pack c - o").status, 0);
    // Only now may the lock go: released before the run, the held file would be an old one like
    // any other.
    lookalikes.expectLeft();
    const std::set<std::string> left = temporaries();
    // Eight files less the two removed, plus the folder, the link and the held file: 8 - 2 + 3 =
    // 9. A tenth would be the run's own.
    EXPECT_EQ(left.size(), 9u) << "the run's own temporary file is gone";
}
