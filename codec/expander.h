#pragma once

#include "codec/byte_stream.h"
#include "codec/codec_state.h"

namespace orvane::codec {

/**
 * Expands one compressed stream from source into sink, up to its end marker; whatever follows
 * the marker is never looked at. Any sequence of tokens is accepted: every window position is
 * taken modulo 8192, so a damaged stream gives wrong bytes but never touches memory outside
 * state.window[0..8191], and a distance reaching before the output copies what the window holds.
 *
 * The sink receives whole 8192-byte windows as they fill, then the final part (nothing when
 * the output is a multiple of 8192). A sink with memory of its own (ByteSink::space) gets the
 * bytes built there instead, and anything in that room beyond what it finally holds may have
 * been overwritten. Returns Ok at the end marker; InputEnded when the
 * source ends or fails before it, in which case the sink holds exactly the whole windows
 * completed before; WriteFailed when the sink refused a write. Each token takes at least 9
 * input bits and gives at most 17 bytes. The window is left as expanding through it leaves it,
 * whichever way the bytes went. Reads and writes only state, the source and the sink;
 * allocates nothing.
 */
CodecResult Expand(CodecState& state, ByteSource& source, ByteSink& sink);

} // namespace orvane::codec
