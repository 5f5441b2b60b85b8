#pragma once

#include <QObject>

// The codes a failed printer operation reports (communicateError(int)), in a header of their
// own: the operation groups, the session, the window and the command line name them without
// reaching into the dispatcher. Their operator texts are in errortexts.h.
//
// DataDispatcher derives from this, so DataDispatcher::ERR_OPEN_PORT names the same code.
struct ErrorCodes
{
    Q_GADGET
public:
    enum ErrorCode {
        ERR_OPEN_PORT = 2,
        ERR_WRITE_PORT = 4,
        ERR_READ_PORT = 5,
        ERR_READ_TEMPLATE = 6, // has a text, but no operation raises it
        ERR_READ_MENU = 7,
        ERR_READ_KEY = 8,
        ERR_READ_DATA = 9,
        ERR_TIMEOUT = 10,
        ERR_NO_PRINTER_CHOSEN = 13,
        ERR_PRINT_TOOL_BUSY = 10010, // the sibling tool holds the printer, or its pipe failed
    };
    Q_ENUM(ErrorCode)
};
