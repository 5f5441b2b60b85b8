/*
 * Turns the dispatcher's error codes, link errors and run results into the texts the operator
 * reads, each translated in the main window's context. text() names a code, and message() puts a
 * fixed prefix before that name and, when there is a reason, adds the reason on its own line.
 * reason() builds that reason from a sentence for the link error, the step's name in front of it
 * and the transport's detail after it. describe() is the entry point for a finished run: it picks
 * the not-confirmed text or the error's texts and says whether anything is shown at all.
 */
#include "errortexts.h"

#include "dispatchresult.h"
#include "errorcodes.h"
#include "payloadcodec.h"

#include <QCoreApplication>

// The texts are the main window's: its translation context ("MainWindow") carries them,
// written out at each call so that lupdate finds them.
namespace ErrorTexts {

// Code 13 has no case, so it falls to the default and gives an empty string, just as any unknown
// code does.
QString text(int code)
{
    switch (code) {
    case ErrorCodes::ERR_OPEN_PORT:
        return QCoreApplication::translate("MainWindow", "Open Port Error");
    case ErrorCodes::ERR_WRITE_PORT:
        return QCoreApplication::translate("MainWindow", "Write Port Error");
    case ErrorCodes::ERR_READ_PORT:
        return QCoreApplication::translate("MainWindow",
                                           "Read Port Error Or\nThe Port Is Occupied");
    case ErrorCodes::ERR_READ_TEMPLATE:
        return QCoreApplication::translate("MainWindow", "Read TEMPLATE Error");
    case ErrorCodes::ERR_READ_MENU:
        return QCoreApplication::translate("MainWindow", "Read MENU Error");
    case ErrorCodes::ERR_READ_KEY:
        return QCoreApplication::translate("MainWindow", "Read Key Error");
    case ErrorCodes::ERR_READ_DATA:
        return QCoreApplication::translate("MainWindow", "Read Data Error");
    case ErrorCodes::ERR_TIMEOUT:
        return QCoreApplication::translate("MainWindow", "Operate Timeout");
    case ErrorCodes::ERR_PRINT_TOOL_BUSY:
        return QCoreApplication::translate("MainWindow",
                                           "The Dozavuzoz printing tool is currently in use");
    default:
        return QString();
    }
}

bool isShown(int code)
{
    // Only code 13 is hidden; an unknown code counts as shown, so message() for it gives the
    // prefix followed by an empty name.
    return code != ErrorCodes::ERR_NO_PRINTER_CHOSEN;
}

QString message(int code)
{
    // A hidden code gives an empty message rather than a bare prefix, so callers can test the
    // message for emptiness.
    if (!isShown(code))
        return QString();
    return QCoreApplication::translate("MainWindow", "communicate Error: ") + text(code);
}

namespace {

// An empty step name makes reason() use the sentence without a prefix.
QString stepText(Step step)
{
    switch (step) {
    case Step::None:
    case Step::DeviceChoice: // its one reason says it all
        return QString();
    case Step::ConfigurationMode:
        return QCoreApplication::translate("MainWindow", "Entering configuration mode");
    case Step::KeyExchange:
        return QCoreApplication::translate("MainWindow", "Key exchange");
    case Step::DeviceInformation:
        return QCoreApplication::translate("MainWindow", "Device information");
    case Step::MenuTemplate:
        return QCoreApplication::translate("MainWindow", "Menu template");
    case Step::SettingsValues:
        return QCoreApplication::translate("MainWindow", "Settings values");
    case Step::Reset:
        return QCoreApplication::translate("MainWindow", "Restoring the defaults");
    case Step::TestPage:
        return QCoreApplication::translate("MainWindow", "Test page");
    case Step::LabelPosition:
        return QCoreApplication::translate("MainWindow", "Label positioning");
    }
    // Reached only for a value outside the enumerators, since every case returns.
    return QString();
}

QString whyText(LinkError why, Step step)
{
    switch (why) {
    case LinkError::None:
        return QString();
    case LinkError::NoDevice:
        return QCoreApplication::translate(
            "MainWindow", "No USB printer is attached, or the chosen one is gone.");
    case LinkError::OpenFailed:
        return QCoreApplication::translate("MainWindow", "The port could not be opened.");
    case LinkError::NotWritten:
        return QCoreApplication::translate("MainWindow",
                                           "The command could not be written to the printer.");
    case LinkError::TimeOut:
        // The one wait that is the operator's, not the printer's.
        return step == Step::DeviceChoice
                   ? QCoreApplication::translate("MainWindow", "No printer was chosen in time.")
                   : QCoreApplication::translate("MainWindow", "No reply came from the printer.");
    case LinkError::EndOfStream:
        return QCoreApplication::translate("MainWindow", "The printer closed the connection.");
    case LinkError::TooShort:
        return QCoreApplication::translate("MainWindow", "The printer's reply was cut short.");
    case LinkError::WrongHeader:
        return QCoreApplication::translate("MainWindow",
                                           "The printer's reply was not the expected answer.");
    case LinkError::Length:
        return QCoreApplication::translate("MainWindow",
                                           "The length the printer's reply gives cannot be right.");
    case LinkError::CheckSum:
        return QCoreApplication::translate("MainWindow",
                                           "The check sum of the printer's reply is wrong.");
    case LinkError::Cipher:
        return QCoreApplication::translate("MainWindow",
                                           "The printer's reply could not be deciphered.");
    case LinkError::Compression:
        return QCoreApplication::translate("MainWindow",
                                           "The printer's reply could not be decompressed.");
    case LinkError::TooLarge:
        // The byte limit is filled in from PrinterAPI::MaxDecompressedSize each time, so the
        // sentence follows that constant.
        return QCoreApplication::translate(
                   "MainWindow", "The printer's reply holds more than %1 bytes, the most a reply "
                                 "may hold.")
            .arg(PrinterAPI::MaxDecompressedSize);
    case LinkError::Json:
        return QCoreApplication::translate("MainWindow",
                                           "The printer's reply holds no valid data.");
    case LinkError::Refused:
        return QCoreApplication::translate("MainWindow", "The printer refused the settings.");
    case LinkError::NotAcknowledged:
        return QCoreApplication::translate(
            "MainWindow", "The printer's reply was incomplete or not an acknowledgement.");
    }
    return QString();
}

} // namespace

QString reason(LinkError why, Step step, const QString &detail)
{
    // The sentence is empty only for LinkError::None or an unlisted value; returning at once then
    // drops any step and detail too, so a detail without a link error is never shown.
    QString text = whyText(why, step);
    if (text.isEmpty())
        return text;
    const QString stepName = stepText(step);
    if (!stepName.isEmpty())
        text = QCoreApplication::translate("MainWindow", "%1: %2").arg(stepName, text);
    if (!detail.isEmpty())
        text += QLatin1Char(' ') + QCoreApplication::translate("MainWindow", "(%1)").arg(detail);
    return text;
}

QString message(int code, const QString &reason)
{
    // A hidden code or an empty reason falls back to the one-argument message, so code 13 stays
    // empty even when a reason was recorded.
    if (!isShown(code) || reason.isEmpty())
        return message(code);
    return message(code) + QLatin1Char('\n') + reason;
}

QString notConfirmed()
{
    return QCoreApplication::translate(
        "MainWindow", "The printer did not confirm the command. It may have been carried out: "
                      "look at the printer before trying again.");
}

Description describe(const DispatchResult &result)
{
    Description said;
    // NotConfirmed is tested first, so its texts win over any error code, and it is shown even
    // though it carries no code.
    if (result.outcome == DispatchResult::Outcome::NotConfirmed) {
        said.title = QCoreApplication::translate("MainWindow", "Not confirmed by the printer");
        said.message = notConfirmed();
        said.shown = true;
    } else if (result.errorCode != 0) {
        said.title = text(result.errorCode);
        said.reason = result.reason;
        said.message = message(result.errorCode, result.reason);
        // For code 13 the reason is still copied, but the title and message are empty and shown is
        // false, so the window tells nothing.
        said.shown = isShown(result.errorCode);
    }
    return said;
}

} // namespace ErrorTexts
