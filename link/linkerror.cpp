/*
 * Maps each LinkError value to the fixed name used in log lines, one case per enumerator.
 */
#include "linkerror.h"

const char *linkErrorName(LinkError error)
{
    switch (error) {
    case LinkError::None:
        return "none";
    case LinkError::NoDevice:
        return "no-device";
    case LinkError::OpenFailed:
        return "open-failed";
    case LinkError::NotWritten:
        return "not-written";
    case LinkError::TimeOut:
        return "time-out";
    case LinkError::EndOfStream:
        return "end-of-stream";
    case LinkError::TooShort:
        return "too-short";
    case LinkError::WrongHeader:
        return "wrong-header";
    case LinkError::Length:
        return "length";
    case LinkError::CheckSum:
        return "check-sum";
    case LinkError::Cipher:
        return "cipher";
    case LinkError::Compression:
        return "compression";
    case LinkError::TooLarge:
        return "too-large";
    case LinkError::Json:
        return "json";
    case LinkError::Refused:
        return "refused";
    case LinkError::NotAcknowledged:
        return "not-acknowledged";
    }
    // Reached only for a value outside the enumerators, for example one cast from an integer.
    // Without a default case, the compiler can warn when a new enumerator gets no case.
    return "unknown";
}
