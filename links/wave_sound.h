#pragma once

#include "links/wave_file.h"

#include <QString>

#include <functional>

namespace orvane {

/**
 * Plays the wave file at path and returns at once; the sound goes on playing, and a sound
 * started before it stops. True when the file is a wave sound the output can play and it was
 * handed to the user's sound output; false when it is not, or there is no sound output. A
 * sound that fails later, while being decoded, is told with "Can not play Wave File".
 */
bool PlayWaveSound(const QString& path);

/** Stops the sound that is playing, if any. */
void StopWaveSound();

/** Where sounds go: the user's sound output unless a test says. Gets a playable file. */
using SoundOutput = std::function<bool(const QString& path, const WaveInfo& info)>;
/** Replaces the sound output (tests); an empty one gives the real output back. */
void SetSoundOutput(SoundOutput output);

/** "Can not play Wave File" */
extern const QString kCannotPlayWave;

} // namespace orvane
