/*
 * Puts C entry points over the path-based codec calls. Each finished call has its outcome
 * translated to a status and stored with its errno in g_reason; DOIT and UNDOIT then hand back
 * just the instance value or 0, while UNDOITBOUNDED returns the status itself. A wrong guard ends
 * a call before its paths are looked at, yet still replaces the stored reason. The load
 * constructor sets the instance value, so it is in place before a program that loads the library
 * can call in.
 */
#include "codec/codec_state.h"
#include "codec/file_codec.h"
#include "codec/orvane_codec.h"

#include <cstdint>

namespace {

// One set of tables for the whole library, kept from call to call.
orvane::codec::CodecState g_state;
// Holds 0 until LIBMAIN accepts a value; while it is 0, a completed DOIT could not be told from a
// failed one.
uint16_t g_instance = 0;

/** What LASTREASON tells: the last call's status and the errno behind it. */
struct Reason
{
    int32_t status = kOrvaneOk;
    int32_t systemError = 0;
};
Reason g_reason;

int32_t statusOf(orvane::codec::FileResult result)
{
    using orvane::codec::FileResult;
    switch (result) {
    case FileResult::Ok:
        return kOrvaneOk;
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
    // Reached only by a value outside the enumerators. The switch has no default label, so a
    // compiler can warn when a new FileResult lacks its case.
    return kOrvaneWriteFailed;
}

/** Keeps the reason of outcome for LASTREASON and gives its status. */
int32_t keep(orvane::codec::FileOutcome outcome)
{
    const int32_t status = statusOf(outcome.result);
    // Success stores 0 whatever errno the outcome carries, so kOrvaneOk is never paired with an
    // error.
    g_reason = {status, status == kOrvaneOk ? 0 : outcome.systemError};
    return status;
}

/** DOIT's and UNDOIT's result: the instance value, or 0 when the call could not complete. */
uint16_t resultOf(orvane::codec::FileOutcome outcome)
{
    return keep(outcome) == kOrvaneOk ? g_instance : 0;
}

// Stores the refusal itself when the guard is wrong. The caller must then return without going
// through keep(), which would overwrite it.
bool guardRefused(int16_t guard)
{
    if (guard == kOrvaneGuard)
        return false;
    g_reason = {kOrvaneGuardRefused, 0};
    return true;
}

// The phrases are string literals, so a pointer to one stays valid until the library is unloaded.
const char* textOf(int32_t status)
{
    switch (status) {
    case kOrvaneOk:
        return "the call did its whole work";
    case kOrvaneGuardRefused:
        return "the guard value is wrong, so nothing was touched";
    case kOrvaneSourceUnreadable:
        return "the source cannot be opened";
    case kOrvaneSourceNotRegular:
        return "the source is not a regular file";
    case kOrvaneSameFile:
        return "the source and the destination are the same file";
    case kOrvaneDestinationUnwritable:
        return "the destination cannot be created or replaced";
    case kOrvaneWriteFailed:
        return "writing the destination failed";
    case kOrvaneStreamCut:
        return "the compressed stream ends before its end marker";
    case kOrvaneTooLarge:
        return "the expansion would pass its limit";
    case kOrvaneNotWholeStream:
        return "the file does not end with the stream's end marker";
    }
    return "unknown status";
}

// The load address tells this loaded copy from any other.
uint16_t instanceValue()
{
    // Drops the low 12 bits and keeps the next 16: address 0x7f1234567040 gives 0x4567. A result
    // of 0 becomes 1, because LIBMAIN refuses 0.
    const auto value = uint16_t(reinterpret_cast<uintptr_t>(&g_state) >> 12);
    return value != 0 ? value : 1;
}

__attribute__((constructor)) void onLoad()
{
    // Needs only the address of g_state, not its contents, and g_instance has a constant
    // initializer, so no later initialization undoes the value saved here.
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
    if (guardRefused(guard))
        return g_instance;
    return resultOf(orvane::codec::CompressPath(g_state, source, destination));
}

uint16_t UNDOIT(int16_t guard, const char* source, const char* destination)
{
    if (guardRefused(guard))
        return g_instance;
    return resultOf(orvane::codec::ExpandPath(g_state, source, destination));
}

int32_t UNDOITBOUNDED(int16_t guard, const char* source, const char* destination, uint64_t limit,
                      int32_t wholeStream)
{
    if (guardRefused(guard))
        return kOrvaneGuardRefused;
    return keep(
        orvane::codec::ExpandPathBounded(g_state, source, destination, {limit, wholeStream != 0}));
}

int32_t LASTREASON(const char** text, int32_t* systemError)
{
    if (text)
        *text = textOf(g_reason.status);
    if (systemError)
        *systemError = g_reason.systemError;
    return g_reason.status;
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
