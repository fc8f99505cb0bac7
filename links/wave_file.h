#pragma once

#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

namespace orvane {

/** What the header of a wave file says, and whether the sound output can play it. */
struct WaveInfo
{
    bool playable = false;
    QString error; ///< why it cannot be played, when it cannot
    qint16 format = 0;
    qint16 channels = 0;
    qint32 sampleRate = 0;
    qint16 bitsPerSample = 0;
    qint64 dataBytes = 0; ///< the size of the samples, as far as the file holds them
};

/**
 * Reads the RIFF chunks of a wave file held in bytes: playable when it is uncompressed PCM of 8
 * or 16 bits, one or two channels, a sample rate from 1 to 192000 and samples to play. Chunk
 * sizes are checked against the bytes held; nothing beyond them is read.
 */
WaveInfo ReadWaveInfo(QByteArrayView bytes);

/** ReadWaveInfo on the file at path (a missing or unreadable file is not playable). */
WaveInfo ReadWaveFile(const QString& path);

} // namespace orvane
