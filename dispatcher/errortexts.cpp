#include "errortexts.h"

#include "datadispatcher.h"

#include <QCoreApplication>

namespace ErrorTexts {

namespace {
// The translation context of the main window, whose translation carries these texts.
constexpr char Context[] = "MainWindow";
} // namespace

QString text(int code)
{
    switch (code) {
    case DataDispatcher::ERR_OPEN_PORT:
        return QCoreApplication::translate(Context, "Open Port Error");
    case DataDispatcher::ERR_WRITE_PORT:
        return QCoreApplication::translate(Context, "Write Port Error");
    case DataDispatcher::ERR_READ_PORT:
        return QCoreApplication::translate(Context, "Read Port Error Or\nThe Port Is Occupied");
    case DataDispatcher::ERR_READ_TEMPLATE:
        return QCoreApplication::translate(Context, "Read TEMPLATE Error");
    case DataDispatcher::ERR_READ_MENU:
        return QCoreApplication::translate(Context, "Read MENU Error");
    case DataDispatcher::ERR_READ_KEY:
        return QCoreApplication::translate(Context, "Read Key Error");
    case DataDispatcher::ERR_READ_DATA:
        return QCoreApplication::translate(Context, "Read Data Error");
    case DataDispatcher::ERR_TIMEOUT:
        return QCoreApplication::translate(Context, "Operate Timeout");
    case DataDispatcher::ERR_PRINT_TOOL_BUSY:
        return QCoreApplication::translate(Context,
                                           "The Dozavuzoz printing tool is currently in use");
    default:
        return QString();
    }
}

bool isShown(int code)
{
    return code != DataDispatcher::ERR_NO_PRINTER_CHOSEN;
}

QString message(int code)
{
    if (!isShown(code))
        return QString();
    return QCoreApplication::translate(Context, "communicate Error: ") + text(code);
}

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate(Context, text);
}

QString stepText(Step step)
{
    switch (step) {
    case Step::None:
    case Step::DeviceChoice: // its one reason says it all
        return QString();
    case Step::ConfigurationMode:
        return tr("Entering configuration mode");
    case Step::KeyExchange:
        return tr("Key exchange");
    case Step::DeviceInformation:
        return tr("Device information");
    case Step::MenuTemplate:
        return tr("Menu template");
    case Step::SettingsValues:
        return tr("Settings values");
    case Step::Reset:
        return tr("Restoring the defaults");
    case Step::TestPage:
        return tr("Test page");
    case Step::LabelPosition:
        return tr("Label positioning");
    }
    return QString();
}

QString whyText(LinkError why, Step step)
{
    switch (why) {
    case LinkError::None:
        return QString();
    case LinkError::NoDevice:
        return tr("No USB printer is attached, or the chosen one is gone.");
    case LinkError::OpenFailed:
        return tr("The port could not be opened.");
    case LinkError::NotWritten:
        return tr("The command could not be written to the printer.");
    case LinkError::TimeOut:
        // The one wait that is the operator's, not the printer's.
        return step == Step::DeviceChoice ? tr("No printer was chosen in time.")
                                          : tr("No reply came from the printer.");
    case LinkError::EndOfStream:
        return tr("The printer closed the connection.");
    case LinkError::TooShort:
        return tr("The printer's reply was cut short.");
    case LinkError::WrongHeader:
        return tr("The printer's reply was not the expected answer.");
    case LinkError::Length:
        return tr("The length the printer's reply gives cannot be right.");
    case LinkError::CheckSum:
        return tr("The check sum of the printer's reply is wrong.");
    case LinkError::Cipher:
        return tr("The printer's reply could not be deciphered.");
    case LinkError::Compression:
        return tr("The printer's reply could not be decompressed.");
    case LinkError::Json:
        return tr("The printer's reply holds no valid data.");
    case LinkError::Refused:
        return tr("The printer refused the settings.");
    case LinkError::NotAcknowledged:
        return tr("The printer's reply was incomplete or not an acknowledgement.");
    }
    return QString();
}

} // namespace

QString reason(LinkError why, Step step, const QString &detail)
{
    QString text = whyText(why, step);
    if (text.isEmpty())
        return text;
    const QString stepName = stepText(step);
    if (!stepName.isEmpty())
        text = tr("%1: %2").arg(stepName, text);
    if (!detail.isEmpty())
        text += QLatin1Char(' ') + tr("(%1)").arg(detail);
    return text;
}

QString message(int code, const QString &reason)
{
    if (!isShown(code) || reason.isEmpty())
        return message(code);
    return message(code) + QLatin1Char('\n') + reason;
}

} // namespace ErrorTexts
