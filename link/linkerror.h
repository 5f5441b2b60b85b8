#pragma once

#include <QMetaType>

// Why a step of the printer link failed, named the way a field-bus library names its errors:
// one value per distinct cause, carried with the failure from the check or read that saw it up
// to the dispatcher, which turns it into an error code and the operator's reason.
enum class LinkError {
    None,        // no failure
    NoDevice,    // no USB printer is attached
    OpenFailed,  // the port did not open
    NotWritten,  // a command could not be written
    TimeOut,     // the reply, or its rest, did not arrive in time
    EndOfStream, // the printer closed the connection or the line went away
    TooShort,    // the reply ends before its fixed part or before its length says
    WrongHeader, // the reply does not begin with the expected bytes (or is another reply)
    Length,      // a length field that cannot be right (beyond any frame, a key not 16 bytes)
    CheckSum,    // the frame's check sum does not match its bytes
    Cipher,      // the payload does not decipher (not whole blocks, a length prefix past it)
    Compression, // the payload does not decompress
    TooLarge,    // the payload decompresses to more than the decompressor's bound
    Json,        // the payload is not the JSON object or array the reply must carry, or is empty
    Refused,     // the printer answered, and said no
    NotAcknowledged, // the answer to a write is cut short or no acknowledgement at all
};
Q_DECLARE_METATYPE(LinkError)

// A short fixed name for log lines ("check-sum"); never translated.
const char *linkErrorName(LinkError error);
