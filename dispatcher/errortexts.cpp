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

QString message(int code, const QString &reason)
{
    if (!isShown(code) || reason.isEmpty())
        return message(code);
    return message(code) + QLatin1Char('\n') + reason;
}

} // namespace ErrorTexts
