#pragma once

#include "operationrunner.h"
#include "printersession.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <memory>

// One run of the command line against one printer: the printer session the window uses, each
// of its actions waited for here (the command line has no window to keep alive), and the
// outcome as JSON on stdout or the operator's texts on stderr with an exit code per error.
class JournalRecorder;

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
    // The printer took a test page or label positioning command and sent no reply in time:
    // the job may have been done (look at the printer before trying again).
    static constexpr int ExitNotConfirmed = 22;

    // Exit code of diff when the two sides differ, and of a fleet run when any printer failed.
    static constexpr int ExitDifferent = 40;
    static constexpr int ExitFleetFailed = 30;
    // The history journal cannot be used: damaged, locked, on a full disk, written by a newer
    // program (the history commands, restore and backup).
    static constexpr int ExitJournal = 50;

    // On the process-wide data channel, as the window.
    CliSession();
    // On a channel of its own: sessions that run side by side (one per printer of a fleet)
    // share no port state.
    explicit CliSession(std::unique_ptr<DataChannel> channel);
    ~CliSession();
    CliSession(const CliSession &) = delete;
    CliSession &operator=(const CliSession &) = delete;

    PrinterSession &session() { return *m_session; }
    DataDispatcher *dispatcher() const { return m_session->dispatcher(); }
    OperationRunner &runner() { return *m_session->runner(); }
    void setPort(const PortChoice &port) { m_session->setPort(port); }
    void setFastLink(bool on)
    {
        m_fast = on;
        m_session->setFastLink(on);
    }
    void setFirstByteTimeout(int ms) { m_session->setFirstByteTimeout(ms); }
    // The reply time-out every session made after this takes (-1: the link's default).
    static void setDefaultFirstByteTimeout(int ms);
    // The history journal every session made after this keeps its writes in (empty: none).
    // It is opened at the first write; one that cannot be used is said on stderr once and the
    // write goes on without it.
    static void setJournalPath(const QString &path);
    // The image the next loadFirmware() sends, for the journal: its file and target.
    void setFirmwareImage(const QString &fileName, const QByteArray &image, const QString &target);

    // The session's imports are kept on the journal's time line as a "restore" (a version
    // written back) instead of an "apply".
    void keepImportsAsRestore();

    // Connects as the window does (the printer's device information is kept by the session, so
    // that the journal knows which printer it is; the printer is left out of its configuration
    // mode). False when it did not succeed, as run().
    bool connect();
    // Reads the printer's device information before a write, as backup does, so that the
    // journal keeps the write on the time line of the printer the window and backup know (its
    // model and serial number). Nothing is said when it fails: the write goes on, and its
    // version names the port alone. Without a journal nothing is read.
    void readIdentity();
    // Runs one operation that writes nothing. False when it did not succeed; the operator's
    // texts are then on stderr and exitCode() tells why.
    bool run(DataDispatcher::DISPATCH_MODE mode);
    // The writes, through the session's one method per kind of write.
    bool save(const QJsonObject &values, const QJsonObject &replacing);
    bool importValues(const QList<QJsonObject> &batches, const QJsonObject &replacing);
    bool restoreDefaults();
    bool loadFirmware(DataDispatcher::DISPATCH_MODE mode, const QByteArray &image);
    // What the last action read and how it ended.
    const DispatchResult &result() const { return m_last; }
    // Leaves configuration mode, as the window does after every action. Errors are ignored.
    void leaveConfigMode();

    // Prints a JSON document (object or array) on stdout, indented.
    static void printJson(const QJsonValue &value);
    // A message on stderr, one line per line of text.
    static void printError(const QString &text);
    static int exitCodeFor(int errorCode);
    // Text from outside (a printer's value, a line of a file) made safe for a terminal:
    // control characters become \xNN escapes.
    static QString printable(const QString &text);

    int exitCode() const { return m_exitCode; }
    void fail(int exitCode, const QString &text);

    // A command's result and its remarks: printed (JSON on stdout, text on stderr), or kept
    // when the session captures them, for a caller that reports many printers at once.
    void report(const QJsonValue &value);
    void note(const QString &text);
    void setCapture(bool capture) { m_capture = capture; }
    bool capturing() const { return m_capture; }
    // What a capturing session kept: the result (undefined when there was none), the first
    // failure's operator text and reason, and every remark in order.
    QJsonValue capturedResult() const { return m_result; }
    QString capturedError() const { return m_error; }
    QString capturedReason() const { return m_reason; }
    QStringList capturedNotes() const { return m_notes; }

private:
    void failure(const QString &text, const QString &reason);
    // Waits for an action the session has started (false: it refused, nothing ran) and tells
    // the outcome; true when it succeeded.
    bool conclude(const std::function<bool(PrinterSession::Done)> &start);
    void journalFailed(const QString &reason);

    std::unique_ptr<DataChannel> m_channel; // null: the process-wide one
    std::unique_ptr<PrinterSession> m_session;
    std::unique_ptr<JournalRecorder> m_recorder;
    DispatchResult m_last;
    int m_exitCode = ExitOk;
    bool m_fast = false;
    bool m_capture = false;
    QJsonValue m_result = QJsonValue(QJsonValue::Undefined);
    QString m_error;
    QString m_reason;
    QStringList m_notes;
};
