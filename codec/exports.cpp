#include "codec/codec_state.h"
#include "codec/file_codec.h"
#include "codec/orvane_codec.h"

#include <cstdint>

namespace {

// One set of tables for the whole library, kept from call to call.
orvane::codec::CodecState g_state;
uint16_t g_instance = 0;

uint16_t resultOf(orvane::codec::FileResult result)
{
    return result == orvane::codec::FileResult::Ok ? g_instance : 0;
}

int32_t statusOf(orvane::codec::FileResult result)
{
    using orvane::codec::FileResult;
    switch (result) {
    case FileResult::Ok:
        return kOrvaneExpanded;
    case FileResult::SourceUnreadable:
        return kOrvaneSourceUnreadable;
    case FileResult::SourceNotRegular:
        return kOrvaneSourceNotRegular;
    case FileResult::SameFile:
        return kOrvaneSameFile;
    case FileResult::DestinationUnwritable:
        return kOrvaneDestinationUnwritable;
    case FileResult::WriteFailed:
        return kOrvaneWriteFailed;
    case FileResult::InputEnded:
        return kOrvaneStreamCut;
    case FileResult::TooLarge:
        return kOrvaneTooLarge;
    case FileResult::NotWholeStream:
        return kOrvaneNotWholeStream;
    }
    return kOrvaneWriteFailed;
}

// The load address tells this loaded copy from any other.
uint16_t instanceValue()
{
    const auto value = uint16_t(reinterpret_cast<uintptr_t>(&g_state) >> 12);
    return value != 0 ? value : 1;
}

__attribute__((constructor)) void onLoad()
{
    LIBMAIN(instanceValue(), 0, 0, nullptr);
}

__attribute__((destructor)) void onUnload()
{
    WEP(0);
}

} // namespace

extern "C" {

uint16_t DOIT(int16_t guard, const char* source, const char* destination)
{
    if (guard != kOrvaneGuard)
        return g_instance;
    return resultOf(orvane::codec::CompressPath(g_state, source, destination));
}

uint16_t UNDOIT(int16_t guard, const char* source, const char* destination)
{
    if (guard != kOrvaneGuard)
        return g_instance;
    return resultOf(orvane::codec::ExpandPath(g_state, source, destination));
}

int32_t UNDOITBOUNDED(int16_t guard, const char* source, const char* destination, uint64_t limit,
                      int32_t wholeStream)
{
    if (guard != kOrvaneGuard)
        return kOrvaneGuardRefused;
    return statusOf(
        orvane::codec::ExpandPathBounded(g_state, source, destination, {limit, wholeStream != 0}));
}

int16_t LIBMAIN(uint16_t instance, uint16_t, uint16_t, const char*)
{
    if (instance == 0)
        return 0;
    g_instance = instance;
    return 1;
}

int16_t WEP(int16_t)
{
    return 1;
}

} // extern "C"
