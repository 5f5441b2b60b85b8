#pragma once

#include "linkerror.h"

#include <QMetaType>
#include <QString>
#include <QStringList>

// The outcome of one run of the dispatcher's worker, handed over in its completion signal:
// whatever the run read, and its failure if it had one. It is a copy, so the receiver on another
// thread needs no lock and no access to the dispatcher while the worker may run again.
struct DispatchResult
{
    // How a run ended. Besides success and failure (an error code), two endings are no error
    // of the protocol's table:
    enum class Outcome {
        Done,
        Failed,
        // The command went out, but the printer sent no answer within the wait and the
        // first-byte time-out (test page, label positioning): the job may have been done, and
        // doing it again may do it twice. The operator looks at the printer first.
        NotConfirmed,
        // Connect found several USB printers and none chosen (or the chosen one is gone):
        // usbPrinters names them, and the caller connects again with the operator's choice.
        ChoiceNeeded,
    };

    int mode = -1; // the DISPATCH_MODE that ran
    Outcome outcome = Outcome::Failed;
    bool ok = false;   // the operation's own result (outcome Done)
    int errorCode = 0; // the error reported (0: none); one failure is one error
    QString reason;    // why, in the operator's words (may be empty)
    LinkError linkError = LinkError::None;
    // What the run read; empty when it read nothing of the kind (a failed read keeps nothing).
    QString deviceInfo;             // connect: indented JSON object
    QString templateData;           // template read: indented JSON object
    QString realData;               // values read: indented JSON array
    bool configModeEntered = false; // mode 32
    bool transferResult = false;    // firmware
    QStringList usbPrinters;        // ChoiceNeeded: the attached printers' names, in list order
    int chosenPrinter = -1;         // the USB printer the run used (index), -1 for none
};
Q_DECLARE_METATYPE(DispatchResult)
