// Any bytes as a wave file's header: no crash or hang, and what is called playable has a
// format the sound output plays and samples held within the bytes.

#include "links/wave_file.h"

#include <QByteArrayView>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace orvane;
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const WaveInfo info = ReadWaveInfo(bytes);
    if (info.playable) {
        const bool sound = info.format == 1 &&
                           (info.bitsPerSample == 8 || info.bitsPerSample == 16) &&
                           info.channels >= 1 && info.channels <= 2 && info.sampleRate >= 1 &&
                           info.sampleRate <= 192000;
        if (!sound || info.dataBytes < 1 || info.dataBytes > qint64(size) || !info.error.isEmpty())
            __builtin_trap();
    } else if (info.error.isEmpty()) {
        __builtin_trap();
    }
    return 0;
}
