#pragma once

#include <QtGlobal>

namespace orvane {

/** A fraction in [0, 1) from the program's one random generator. */
double RandomFraction();

/** A whole number uniform over 0 to n - 1; 0 when n is 0. */
quint32 RandomBelow(quint32 n);

/**
 * Re-seeds from the clock: mixes the clock and a call counter into the generator's state, so
 * two re-seeds in the same clock tick still lead to different numbers and every draw stays
 * uniform.
 */
void ReseedRandom();

/** Sets the state from seed alone, for repeatable runs. */
void SeedRandom(quint64 seed);

} // namespace orvane
