/*
 * Compresses and expands byte vectors over an 8192-byte ring, with 9-bit literals and 18-bit
 * copies. compress() loads 1024 bytes at a time, lets enter() hash the whole block into chains,
 * then has code() search them and send tokens through emit(). expand() plays tokens back into the
 * same window, which neither call clears first.
 */
#include "codec/reference/codec_model.h"

#include <algorithm>
#include <cstring>

namespace orvane::codec::reference {

CodecModel::Bytes CodecModel::compress(const Bytes& src)
{
    Bytes out;
    m_out = &out;
    // Emptying the heads is enough to drop the last call's chains: enter() rewrites a position's
    // links before anything points at it.
    std::fill(std::begin(m_buckets), std::end(m_buckets), 0xFFFF);
    m_acc = 0;
    m_count = 0;
    size_t readPos = 0;
    unsigned s = 0;
    bool wrapped = false;
    for (;;) {
        // From the second lap on, the 1024 oldest positions leave their chains before new bytes
        // overwrite them. Each is the last of its chain, so it is enough to end the link that
        // leads to it.
        if (wrapped)
            for (unsigned i = s; i < s + 1024; ++i) {
                const unsigned v = m_back[i];
                if (v < 0x8000)
                    m_next[v] = 0xFFFF;
                else if (v != 0xFFFF)
                    m_buckets[v - 0x8000] = 0xFFFF;
            }
        const size_t n = std::min<size_t>(1024, src.size() - readPos);
        if (n != 0)
            std::memcpy(window + s, src.data() + readPos, n);
        readPos += n;
        if (n == 0)
            break;
        // The guard bytes repeat the ring's start, so a 17-byte comparison from position 8191 can
        // read on to 8207 without wrapping.
        if (s == 0)
            std::memcpy(window + 8192, window, 17);
        enter(s, unsigned(n));
        code(s, unsigned(n));
        s += 1024;
        if (s == 8192) {
            s = 0;
            wrapped = true;
        }
    }
    // Copy lengths use codes 0 to 14, which leaves 15 for the end marker. Empty input gives the
    // bytes 1F 00 00.
    emit(1, 1);
    emit(15, 4);
    emit(0, 13);
    if (m_count > 0)
        emit(0, 8 - m_count);
    m_out = nullptr;
    return out;
}

CodecModel::Bytes CodecModel::expand(const Bytes& stream, bool* ok)
{
    Bytes out;
    size_t in = 0;
    unsigned last = 0, unread = 0;
    bool ended = false;
    auto bits = [&](unsigned n) -> unsigned {
        // The unread bits are the top ones of last. With 3 unread and 13 wanted, two more bytes
        // make 19 and leave 6.
        unsigned v = unread ? last >> (8 - unread) : 0;
        unsigned have = unread;
        while (have < n) {
            if (in == stream.size()) {
                ended = true;
                return 0;
            }
            last = stream[in++];
            v |= last << have;
            have += 8;
        }
        unread = have - n;
        return v & ((1u << n) - 1);
    };
    unsigned i = 0;
    for (;;) {
        const unsigned flag = bits(1);
        if (ended)
            break;
        if (flag == 0) {
            const unsigned b = bits(8);
            if (ended)
                break;
            window[i++] = uint8_t(b);
        } else {
            const unsigned c = bits(4);
            if (ended)
                break;
            if (c == 15) {
                out.insert(out.end(), window, window + i);
                *ok = true;
                return out;
            }
            const unsigned d = bits(13);
            if (ended)
                break;
            unsigned from = (i - d) & 0x1FFF;
            for (unsigned k = 0; k < c + 3; ++k) {
                window[i] = window[from];
                from = (from + 1) & 0x1FFF;
                if (++i == 8192) {
                    out.insert(out.end(), window, window + 8192);
                    i = 0;
                }
            }
            continue;
        }
        if (i == 8192) {
            out.insert(out.end(), window, window + 8192);
            i = 0;
        }
    }
    *ok = false;
    return out;
}

void CodecModel::enter(unsigned s, unsigned n)
{
    if (n <= 2) {
        for (unsigned i = s; i < s + n; ++i)
            m_next[i] = m_back[i] = 0xFFFF;
        return;
    }
    m_next[s + n - 2] = m_back[s + n - 2] = m_next[s + n - 1] = m_back[s + n - 1] = 0xFFFF;
    for (unsigned i = s; i <= s + n - 3; ++i) {
        const unsigned h = ((window[i] << 8) ^ (window[i + 1] << 4) ^ window[i + 2]) & 0x3FF;
        // A back link of 0x8000 or more names the bucket this position heads; a newer head
        // replaces it with its own position.
        m_back[i] = uint16_t(0x8000 + h);
        m_next[i] = m_buckets[h];
        if (m_buckets[h] != 0xFFFF)
            m_back[m_buckets[h]] = uint16_t(i);
        m_buckets[h] = uint16_t(i);
    }
}

void CodecModel::code(unsigned s, unsigned n)
{
    unsigned a = s, r = n;
    while (r != 0) {
        unsigned best = 2, bestPos = 0, probes = 100;
        uint8_t key = window[a + 2];
        unsigned d = a;
        while ((d = m_next[d]) != 0xFFFF) {
            if (window[d + best] == key) {
                unsigned count = 0;
                while (count < 17 && window[a + count] == window[d + count])
                    ++count;
                if (count > best) {
                    best = count;
                    bestPos = d;
                    if (best == 17)
                        break;
                    key = window[a + best];
                }
            }
            if (--probes == 0)
                break;
        }
        // The comparison can run past the block into older bytes, so 17 with 5 left becomes 5. The
        // excess still counts in choosing the match, so leftover bytes can change the distance
        // sent.
        if (best > r)
            best = r;
        if (best >= 3) {
            emit(1, 1);
            emit(best - 3, 4);
            emit((a - bestPos) & 0x1FFF, 13);
            a += best;
            r -= best;
        } else {
            emit(0, 1);
            emit(window[a], 8);
            ++a;
            --r;
        }
    }
}

// The 16-bit accumulator writer, with its reload when a field does not fit.
void CodecModel::emit(unsigned value, unsigned n)
{
    if (m_count + n > 16) {
        // At most 7 bits are held on entry. With 5 held and 13 added, this byte takes the low 3;
        // the loop below writes 8 more and keeps 2.
        m_out->push_back(uint8_t(m_acc | (value << m_count)));
        m_acc = uint16_t(value >> (8 - m_count));
        m_count = m_count + n - 8;
    } else {
        m_acc = uint16_t(m_acc | (value << m_count));
        m_count += n;
    }
    while (m_count >= 8) {
        m_out->push_back(uint8_t(m_acc));
        m_acc >>= 8;
        m_count -= 8;
    }
}

} // namespace orvane::codec::reference
