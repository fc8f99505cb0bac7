/*
 * Decides from the header chunks of a RIFF file whether its samples can be played. ReadWaveFile
 * opens the file, checks its size and passes its first bytes to ReadWaveInfo, which walks the
 * chunks, fills a WaveInfo and then tests what it found. The first failed test goes through
 * refused, which keeps the fields read so far and adds the reason.
 */
#include "links/wave_file.h"

#include "common/outside_file.h"
#include "common/record_io.h"

#include <QFile>

namespace orvane {

namespace {

constexpr qint16 kPcmFormat = 1;
constexpr qint32 kHighestRate = 192000;
/** The header chunks come first; more than this before "data" is no wave file of ours. */
constexpr qint64 kHeaderLimit = 1 << 20;
/** The sound output holds a whole sound in memory: about 20 minutes of 16-bit stereo. */
constexpr qint64 kMaxWaveFileBytes = 256 << 20;

WaveInfo refused(WaveInfo info, const char* why)
{
    info.playable = false;
    info.error = QLatin1String(why);
    return info;
}

} // namespace

WaveInfo ReadWaveInfo(QByteArrayView bytes)
{
    WaveInfo info;
    if (bytes.size() < 12 || bytes.first(4) != "RIFF" || bytes.sliced(8, 4) != "WAVE")
        return refused(info, "not a wave file");
    bool haveFormat = false;
    qsizetype at = 12;
    const char* data = bytes.data();
    while (at + 8 <= bytes.size()) {
        const QByteArrayView id = bytes.sliced(at, 4);
        // Going through quint32 keeps a size of 2^31 or more positive, and 64 bits leave room to
        // add it to body.
        const qint64 size = quint32(GetInt32(data + at + 4));
        const qsizetype body = at + 8;
        // A chunk may claim more than is there: with 1000 bytes left after body and a stated size
        // of 5000, held is 1000.
        const qint64 held = qMin<qint64>(size, bytes.size() - body);
        if (id == "fmt ") {
            // The last field read starts at byte 14 and takes two bytes, so 16 must be held.
            if (held < 16)
                return refused(info, "the format chunk is cut short");
            info.format = GetInt16(data + body);
            info.channels = GetInt16(data + body + 2);
            info.sampleRate = GetInt32(data + body + 4);
            info.bitsPerSample = GetInt16(data + body + 14);
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat)
                return refused(info, "the samples come before their format");
            info.dataBytes = held;
            break;
        }
        // Chunks are padded to an even length.
        const qint64 next = qint64(body) + size + (size & 1);
        // With body at 20 and size 3, next is 24. A chunk that ends past the bytes ends the walk,
        // and the checks below judge what was found.
        if (next > bytes.size())
            break;
        at = qsizetype(next);
    }
    if (!haveFormat)
        return refused(info, "no format chunk");
    if (info.format != kPcmFormat)
        return refused(info, "the samples are compressed");
    if (info.bitsPerSample != 8 && info.bitsPerSample != 16)
        return refused(info, "only 8-bit and 16-bit samples are played");
    if (info.channels < 1 || info.channels > 2)
        return refused(info, "only one or two channels are played");
    if (info.sampleRate < 1 || info.sampleRate > kHighestRate)
        return refused(info, "the sample rate is out of range");
    // One sample for each channel: 16-bit stereo makes 2 * 16 / 8 = 4 bytes.
    const int frame = info.channels * info.bitsPerSample / 8;
    if (info.dataBytes < frame)
        return refused(info, "no samples to play");
    info.playable = true;
    return info;
}

WaveInfo ReadWaveFile(const QString& path)
{
    QFile file;
    if (OpenRegularFile(path, &file) != FileRead::Ok)
        return refused({}, "the file cannot be opened");
    if (file.size() > kMaxWaveFileBytes)
        return refused({}, "the file is too large to be played");
    // The header chunks are all that is looked at; the samples are the sound output's.
    return ReadWaveInfo(file.read(kHeaderLimit));
}

} // namespace orvane
