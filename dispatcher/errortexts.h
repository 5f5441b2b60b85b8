#pragma once

#include "linkerror.h"

#include <QString>

struct DispatchResult;

// The operator's texts of the dispatcher's error codes, shared by the main window and the
// command line. They are translated in the main window's context, so one translation serves
// both.
namespace ErrorTexts {

// The text of a code alone ("Open Port Error"); empty for codes without a text (13 and any
// unknown code).
QString text(int code);

// The whole message as the operator sees it: "communicate Error: " followed by the code's text.
// Empty for code 13, which is shown to nobody (the operator cancelled the device choice).
QString message(int code);
// The message, then why the failure happened on a line of its own when there is a reason.
QString message(int code, const QString &reason);

// True when a code is shown at all (every code but 13).
bool isShown(int code);

// What the operator is told when the printer did not confirm a command it was sent (no reply
// within the wait and the first-byte time-out): it may have done the job.
QString notConfirmed();

// How a run ended, in the operator's words: the one place that turns a result into text.
struct Description
{
    QString title;      // the code's text alone ("Open Port Error"), or what did not happen
    QString reason;     // why, when known (may be empty)
    QString message;    // the whole message as the window shows it
    bool shown = false; // false: nothing to tell (success, a choice of printer, code 13)
};
Description describe(const DispatchResult &result);

// The step of an operation a failure belongs to, named in the reason where the code's own text
// names something else (a device-information failure is code 7, "Read MENU Error").
enum class Step {
    None,
    DeviceChoice,
    ConfigurationMode,
    KeyExchange,
    DeviceInformation,
    MenuTemplate,
    SettingsValues,
    Reset,
    TestPage,
    LabelPosition,
};

// Why a failure happened, in the operator's words: one sentence per link error, preceded by the
// step when one is given, and followed by the transport's own words (an address and the
// system's reason) when there are any. Empty for LinkError::None.
QString reason(LinkError why, Step step = Step::None, const QString &detail = QString());

} // namespace ErrorTexts
