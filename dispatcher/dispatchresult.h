#pragma once

#include "linkerror.h"

#include <QMetaType>
#include <QString>

// The outcome of one run of the dispatcher's worker, handed over in its completion signal:
// whatever the run read, and its failure if it had one. It is a copy, so the receiver on another
// thread needs no lock and no access to the dispatcher while the worker may run again.
struct DispatchResult
{
    int mode = -1;     // the DISPATCH_MODE that ran
    bool ok = false;   // the operation's own result
    int errorCode = 0; // the error reported (0: none); one failure is one error
    QString reason;    // why, in the operator's words (may be empty)
    LinkError linkError = LinkError::None;
    // What the run read; empty when it read nothing of the kind (a failed read keeps nothing).
    QString deviceInfo;             // connect: indented JSON object
    QString templateData;           // template read: indented JSON object
    QString realData;               // values read: indented JSON array
    bool configModeEntered = false; // mode 32
    bool transferResult = false;    // firmware
};
Q_DECLARE_METATYPE(DispatchResult)
