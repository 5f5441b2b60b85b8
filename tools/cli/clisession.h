#pragma once

#include "datadispatcher.h"
#include "operationrunner.h"

#include <QJsonValue>
#include <QList>
#include <QString>

#include <memory>

// One run of the command line against one printer: the dispatcher on its worker thread, the
// operations run the window's way, and the outcome as JSON on stdout or the operator's texts on
// stderr with an exit code per error.
class CliSession
{
public:
    // Exit codes besides the dispatcher's own error codes (2, 4, 5, 6, 7, 8, 9, 10, 13).
    static constexpr int ExitOk = 0;
    static constexpr int ExitUsage = 1;
    static constexpr int ExitOtherError = 3;
    static constexpr int ExitPrintToolBusy = 100;
    static constexpr int ExitFirmwareFailed = 20;
    static constexpr int ExitFirmwareUnreadable = 21;

    CliSession();
    ~CliSession();

    DataDispatcher *dispatcher() const { return m_dispatcher; }
    OperationRunner &runner() { return *m_runner; }

    // Runs one operation. False when it raised an error; the operator's texts are then on
    // stderr and exitCode() tells the first one.
    bool run(DataDispatcher::DISPATCH_MODE mode, const QByteArray &data = QByteArray());
    // Leaves configuration mode, as the window does after every action. Errors are ignored.
    void leaveConfigMode();

    // Prints a JSON document (object or array) on stdout, indented.
    static void printJson(const QJsonValue &value);
    // A message on stderr, one line per line of text.
    static void printError(const QString &text);
    static int exitCodeFor(int errorCode);

    int exitCode() const { return m_exitCode; }
    void fail(int exitCode, const QString &text);

private:
    DataDispatcher *m_dispatcher = nullptr;
    std::unique_ptr<OperationRunner> m_runner;
    int m_exitCode = ExitOk;
};
