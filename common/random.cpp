#include "common/random.h"

#include <chrono>
#include <cstdint>

namespace orvane {

namespace {

// xoshiro256**: fast, 256 bits of state, no visible pattern in the low bits.
struct Generator
{
    std::uint64_t s[4];
    std::uint64_t reseeds = 0;
};

std::uint64_t splitMix(std::uint64_t& x)
{
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::uint64_t rotl(std::uint64_t x, int k)
{
    return (x << k) | (x >> (64 - k));
}

void fill(Generator& g, std::uint64_t seed)
{
    for (auto& word : g.s)
        word = splitMix(seed);
}

Generator& generator()
{
    static Generator g = [] {
        Generator fresh{};
        fill(fresh, std::uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()));
        return fresh;
    }();
    return g;
}

std::uint64_t next()
{
    auto& s = generator().s;
    const std::uint64_t result = rotl(s[1] * 5, 7) * 9;
    const std::uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = rotl(s[3], 45);
    return result;
}

} // namespace

double RandomFraction()
{
    return double(next() >> 11) * 0x1.0p-53;
}

quint32 RandomBelow(quint32 n)
{
    // The high 32 bits times n: uniform within 2^-32, without division.
    return quint32(((next() >> 32) * std::uint64_t(n)) >> 32);
}

void ReseedRandom()
{
    Generator& g = generator();
    std::uint64_t mix = std::uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                        (++g.reseeds * 0xD1B54A32D192ED03ull);
    // XOR keeps the state as random as it was; the counter separates calls within one tick.
    g.s[0] ^= splitMix(mix);
    g.s[2] ^= splitMix(mix);
    if ((g.s[0] | g.s[1] | g.s[2] | g.s[3]) == 0)
        g.s[0] = 1;
    next();
}

void SeedRandom(quint64 seed)
{
    fill(generator(), seed);
}

} // namespace orvane
