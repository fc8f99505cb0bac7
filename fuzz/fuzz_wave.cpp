// Any bytes as a wave file, read as "Play WAV" reads it before the sound output gets it: no crash,
// nothing read past the bytes, a refusal says why, a playable file is PCM the output can play
// with samples inside the file, and the file on disk reads as the same bytes in memory.

#include "links/wave_file.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {

using orvane::WaveInfo;

[[noreturn]] void fail()
{
    __builtin_trap();
}

bool same(const WaveInfo& a, const WaveInfo& b)
{
    return a.playable == b.playable && a.error == b.error && a.format == b.format &&
           a.channels == b.channels && a.sampleRate == b.sampleRate &&
           a.bitsPerSample == b.bitsPerSample && a.dataBytes == b.dataBytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir folder;
    static const QString path = folder.filePath(QStringLiteral("SOUND.WAV"));
    // An exact-size copy: ASan sees any read past the file's end.
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const WaveInfo info = orvane::ReadWaveInfo(bytes);
    if (info.dataBytes < 0 || info.dataBytes > bytes.size())
        fail();
    if (info.playable) {
        if (!info.error.isEmpty() || info.format != 1 ||
            (info.bitsPerSample != 8 && info.bitsPerSample != 16) || info.channels < 1 ||
            info.channels > 2 || info.sampleRate < 1 || info.sampleRate > 192000 ||
            info.dataBytes < info.channels * info.bitsPerSample / 8)
            fail();
    } else if (info.error.isEmpty()) {
        fail();
    }
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(bytes) != bytes.size())
            fail();
    }
    if (!same(orvane::ReadWaveFile(path), info))
        fail();
    return 0;
}
