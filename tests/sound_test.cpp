// Sound that really comes out: a PulseAudio server of the test's own with a null sink, whose
// monitor is recorded while the program plays. Its own program, since the sound server must be
// chosen before Qt Multimedia first looks for one.
#include "common/settings.h"
#include "design/design_commands.h"
#include "design/design_window.h"
#include "design_area_fixture.h"
#include "fresh_program_state.h"
#include "links/event_record.h"
#include "links/link_events.h"
#include "links/wave_sound.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>

using namespace orvane;

namespace {

const QString kSink = QStringLiteral("orvane_sound_test");

/** The test's sound server; empty why() when it runs. */
class SoundServer
{
public:
    // A step that fails leaves its reason in m_why and ends the constructor; the reason stays
    // empty only when answers() has succeeded.
    SoundServer()
    {
        if (QStandardPaths::findExecutable("pulseaudio").isEmpty() ||
            QStandardPaths::findExecutable("parec").isEmpty() ||
            QStandardPaths::findExecutable("pactl").isEmpty()) {
            m_why = "pulseaudio, parec or pactl is not installed";
            return;
        }
        if (!m_dir.isValid()) {
            m_why = "no temporary folder";
            return;
        }
        const QString runtime = m_dir.filePath("pulse");
        QDir().mkpath(runtime);
        // Set in this process, the variables reach Qt Multimedia here and are inherited by
        // pulseaudio, parec and pactl, so they all use the private server and not the user's. The
        // name native is the socket that the protocol module opens in the runtime folder.
        qputenv("PULSE_RUNTIME_PATH", runtime.toLocal8Bit());
        qputenv("PULSE_SERVER", ("unix:" + runtime + "/native").toLocal8Bit());
        qputenv("PULSE_STATE_PATH", runtime.toLocal8Bit());
        qputenv("PULSE_CONFIG_PATH", runtime.toLocal8Bit());
        const QString config = m_dir.filePath("test.pa");
        QFile pa(config);
        if (!pa.open(QIODevice::WriteOnly)) {
            m_why = "the server's configuration cannot be written";
            return;
        }
        pa.write("load-module module-native-protocol-unix auth-anonymous=1\n"
                 "load-module module-null-sink sink_name=" +
                 kSink.toLatin1() + " rate=22050 channels=1\nset-default-sink " + kSink.toLatin1() +
                 "\n");
        pa.close();
        m_server.setProgram("pulseaudio");
        // With -n the default start-up script is left out, so the modules of test.pa are what
        // loads. Without daemonizing, the server stays the child of m_server, which lets state()
        // and terminate() act on it.
        m_server.setArguments({"-n", "-F", config, "--exit-idle-time=-1", "--daemonize=no",
                               "--disallow-exit", "--use-pid-file=no", "--log-target=stderr"});
        m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_server.start();
        if (!m_server.waitForStarted(5000)) {
            m_why = "pulseaudio does not start";
            return;
        }
        QElapsedTimer clock;
        clock.start();
        // A started process does not accept clients at once, so it is asked again and again, 50 ms
        // apart, for about ten seconds.
        while (clock.elapsed() < 10000) {
            if (m_server.state() != QProcess::Running) {
                m_why = "pulseaudio ended at start";
                return;
            }
            if (answers())
                return;
            QTest::qWait(50);
        }
        m_why = "pulseaudio does not answer";
    }
    ~SoundServer()
    {
        if (m_server.state() != QProcess::NotRunning) {
            m_server.terminate();
            if (!m_server.waitForFinished(5000))
                m_server.kill();
            m_server.waitForFinished(2000);
        }
    }
    QString why() const { return m_why; }

    /** Whether the server answers a client, its report left unread. */
    static bool answers()
    {
        QProcess pactl;
        pactl.setStandardOutputFile(QProcess::nullDevice());
        pactl.setStandardErrorFile(QProcess::nullDevice());
        pactl.start("pactl", {"info"});
        // waitForFinished is also false when pactl cannot start or takes too long, so these cases
        // count as no answer.
        return pactl.waitForFinished(5000) && pactl.exitStatus() == QProcess::NormalExit &&
               pactl.exitCode() == 0;
    }
    QString folder() const { return m_dir.path(); }

private:
    // Declared before m_server and so destroyed after it: the folder holds the server's socket.
    QTemporaryDir m_dir;
    QProcess m_server;
    QString m_why;
};

SoundServer* server = nullptr;

/** The loudest sample of raw 16-bit little-endian sound. */
int loudest(const QByteArray& raw)
{
    int peak = 0;
    // Leaves out a half sample at the end of a recording still being written. The widening to int
    // comes before abs, as 32768 does not fit 16 bits.
    for (qsizetype i = 0; i + 1 < raw.size(); i += 2)
        peak = std::max(peak, std::abs(int(qFromLittleEndian<qint16>(raw.constData() + i))));
    return peak;
}

/**
 * What the sink plays: recording starts, act runs once the recording is seen to grow, and the
 * recording goes on until enough() says so or five seconds have passed.
 */
QByteArray record(const std::function<void()>& act,
                  const std::function<bool(const QByteArray&)>& enough)
{
    // Whatever an earlier test played has ended before listening starts.
    StopWaveSound();
    QTest::qWait(700);
    const QString out = server->folder() + "/monitor.raw";
    // An old recording would pass for the first bytes of the new one in the wait below.
    QFile::remove(out);
    QProcess parec;
    parec.setProgram("parec");
    // Mono 16-bit sound at 22050 Hz makes 44100 bytes a second.
    parec.setArguments({"-d", kSink + ".monitor", "--format=s16le", "--rate=22050", "--channels=1",
                        "--raw", "--latency-msec=20", out});
    parec.start();
    EXPECT_TRUE(parec.waitForStarted(5000));
    const auto recorded = [&] {
        QFile f(out);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    QElapsedTimer clock;
    clock.start();
    // The monitor delivers silence too, so bytes arrive before anything plays and the start of the
    // sound is not missed.
    while (recorded().isEmpty() && clock.elapsed() < 5000)
        QTest::qWait(20);
    act();
    // The five seconds for enough() begin after act, not with the wait before it.
    clock.restart();
    QByteArray raw = recorded();
    while (!enough(raw) && clock.elapsed() < 5000) {
        QTest::qWait(50);
        raw = recorded();
    }
    parec.terminate();
    parec.waitForFinished(5000);
    // Read once more, since parec may have written after the last poll.
    return recorded();
}

} // namespace

TEST(Sound, SilenceIsWhatTheSinkGivesWhenNothingPlays)
{
    const QByteArray raw = record([] {}, [](const QByteArray& r) { return r.size() > 22050; });
    ASSERT_GT(raw.size(), 22050); // half a second or more was recorded
    EXPECT_LT(loudest(raw), 100);
}

TEST(Sound, AShippedWavePlaysIntoTheSoundServer)
{
    const QString chime = QStringLiteral(ORVANE_DATA "/chime.wav");
    ASSERT_TRUE(QFile::exists(chime));
    bool started = false;
    // The limit of 3000 lies well above the 100 that the silence test allows.
    const QByteArray raw = record([&] { started = PlayWaveSound(chime); },
                                  [](const QByteArray& r) { return loudest(r) > 3000; });
    EXPECT_TRUE(started);
    EXPECT_GT(loudest(raw), 3000) << "only silence reached the sink";
}

TEST(Sound, APlayWavEventIsHeard)
{
    settings().WID = 6;
    settings().HEI = 6;
    const OpenDesignArea open;
    DesignWindow* window = open.window;
    LinkEvents* events = LinkEvents::of(*window);
    ASSERT_NE(events, nullptr);
    // Dragging out an area makes a new event and its slot the current one; the test then turns it
    // into a PlayWave event.
    ASSERT_TRUE(events->beginArea({10, 10}));
    events->finishArea({10, 10}, {50, 40});
    EventRecord* event = events->table().record(events->table().CurrentEvent);
    ASSERT_NE(event, nullptr);
    event->Kind = PlayWave;
    event->Text[1] = QStringLiteral(ORVANE_DATA "/chime.wav");
    // The event runs through the menu's action, found by its object name, as a user would start
    // it.
    QAction* perform = window->menu(kLinkMenu)->findChild<QAction*>("PRELINK");
    ASSERT_NE(perform, nullptr);

    const QByteArray raw =
        record([&] { perform->trigger(); }, [](const QByteArray& r) { return loudest(r) > 3000; });
    EXPECT_GT(loudest(raw), 3000) << "only silence reached the sink";
}

int main(int argc, char** argv)
{
    // A platform chosen by the caller is kept; otherwise the test needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    InstallFreshProgramState();
    // Made after app, whose event handling its waiting uses, and before a test plays anything,
    // since the environment must be set first.
    SoundServer sound;
    server = &sound;
    if (!sound.why().isEmpty()) {
        // 77 is a skip to ctest; CI installs a sound server, so there a skip is a failure.
        const bool ci = qEnvironmentVariable("CI") == QLatin1String("true");
        std::printf("sound test: %s: no sound server could be started: %s\n",
                    ci ? "failed on CI" : "skipped", qPrintable(sound.why()));
        return ci ? 1 : 77;
    }
    return RUN_ALL_TESTS();
}
