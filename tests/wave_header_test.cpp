// Wave files as "Play WAV" checks their headers.

#include "link_test_support.h"
#include "links/wave_file.h"
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace orvane;

// ---- wave headers -------------------------------------------------------------------------

struct WaveCase
{
    const char* what;
    QByteArray bytes;
    bool playable;
};

class WaveHeaders : public ::testing::TestWithParam<WaveCase>
{
};

TEST_P(WaveHeaders, ArePlayableOnlyWhenTheOutputCanPlayThem)
{
    const WaveInfo info = ReadWaveInfo(GetParam().bytes);
    EXPECT_EQ(info.playable, GetParam().playable) << info.error.toStdString();
    // Flag and reason must agree: a refused file carries an error text, and a playable one leaves
    // it empty.
    EXPECT_EQ(info.error.isEmpty(), GetParam().playable);
}

static QByteArray withOddChunk()
{
    // An odd-sized chunk before the format is padded to an even length.
    QByteArray w = wave(1, 1, 8000, 8, 10);
    // Offset 12 lies just past the RIFF tag, its four-byte size and the WAVE tag. The chunk
    // declares 3 bytes but takes 4 after its header, so a reader stepping by the declared size
    // alone would look for the format one byte too early.
    w.insert(12, QByteArray("LIST") + le32(3) + QByteArray("abc") + QByteArray(1, 0));
    return w;
}

static QByteArray dataFirst()
{
    // No format chunk comes before the samples or after them, so nothing says how to read the four
    // bytes.
    return "RIFF" + le32(20) + "WAVE" + "data" + le32(4) + "abcd";
}

// A 16-bit stereo frame takes 4 bytes, so 2 bytes of samples are half a frame. A declared length
// of 1 << 30 over 8 held bytes still plays.
INSTANTIATE_TEST_SUITE_P(
    Links, WaveHeaders,
    ::testing::Values(WaveCase{"8-bit mono", wave(1, 1, 11025, 8, 100), true},
                      WaveCase{"16-bit stereo", wave(1, 2, 44100, 16, 400), true},
                      WaveCase{"padded chunk", withOddChunk(), true},
                      WaveCase{"declared longer than held", wave(1, 1, 8000, 16, 8, 1 << 30), true},
                      WaveCase{"32-bit", wave(1, 1, 44100, 32, 400), false},
                      WaveCase{"compressed", wave(2, 1, 44100, 16, 400), false},
                      WaveCase{"six channels", wave(1, 6, 44100, 16, 1200), false},
                      WaveCase{"rate 0", wave(1, 1, 0, 16, 400), false},
                      WaveCase{"no samples", wave(1, 1, 8000, 16, 0), false},
                      WaveCase{"half a frame", wave(1, 2, 8000, 16, 2), false},
                      WaveCase{"samples before format", dataFirst(), false},
                      WaveCase{"not RIFF", QByteArray("RIFX") + wave(1, 1, 8000, 8, 9).mid(4),
                               false},
                      WaveCase{"cut format", wave(1, 1, 8000, 8, 10).left(30), false},
                      WaveCase{"empty", QByteArray(), false}),
    [](const auto& info) {
        QString name = QLatin1String(info.param.what);
        // gtest takes only letters, digits and underscores here, so "8-bit mono" becomes
        // 8_bit_mono. The results must also differ from one another.
        name.replace(QRegularExpression("[^A-Za-z0-9]"), "_");
        return name.toStdString();
    });
