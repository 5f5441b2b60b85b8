#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

class QProcess;
class QTimer;

// Runs one operation (apply a settings file, load firmware) on many network printers for the
// printers page: one rureruvud-cli child process per printer, at most parallel() at a time.
// The command line already runs every printer operation off the GUI thread with its own
// time-outs; a child process per printer keeps the window's thread free, a hung printer cannot
// hold the window, and a stop or a time-out is a kill of one process. Arguments go to the
// program as a list, never through a shell.
//
// Progress comes from the child's stderr (the firmware command's "NN%" bar, its phase lines),
// the result from its JSON on stdout and its exit code. Qt Core only, so that it is tested
// without widgets.
class FleetRunner : public QObject
{
    Q_OBJECT

public:
    enum Command { ApplySettings, LoadFirmware };
    enum Outcome { Waiting, Running, Succeeded, Failed, TimedOut, NotStarted };

    static constexpr int DefaultParallel = 4;
    // The command line's own bound for --parallel.
    static constexpr int MaxParallel = 64;
    // An apply at the printer's real pacing takes seconds; minutes mean it hangs.
    static constexpr int ApplyTimeoutMs = 3 * 60 * 1000;
    // A firmware image of the largest size at the transfer's pacing, with the printer's
    // preparation, stays well below this.
    static constexpr int FirmwareTimeoutMs = 30 * 60 * 1000;
    // What a child may print before the rest is dropped: its report is a few KiB.
    static constexpr int MaxStdoutBytes = 4 * 1024 * 1024;
    static constexpr int MaxStderrBytes = 256 * 1024;
    // How long the destructor waits for a killed child.
    static constexpr int KillWaitMs = 2000;

    struct Printer
    {
        QString host;
        int port = 0;
    };

    explicit FleetRunner(QObject *parent = nullptr);
    ~FleetRunner() override;

    // rureruvud-cli in the window's folder (the installed layout), or where the build tree puts
    // it below that folder; empty when neither is an executable file. The folder is the running
    // program's unless given.
    static QString findProgram(const QString &folder = QString());
    void setProgram(const QString &program) { m_program = program; }
    QString program() const { return m_program; }

    void setParallel(int parallel);
    int parallel() const { return m_parallel; }
    // Replaces the command's own time-out (0: the command's).
    void setTimeoutMs(int ms) { m_timeoutMs = ms; }
    // The protocol's fast link (--fast), for printers that answer at once.
    void setFastLink(bool on) { m_fast = on; }
    bool fastLink() const { return m_fast; }
    // An apply writes the settings of one printer (its address, name, Wi-Fi network and
    // secrets) as well (--include-unique); off, they are left out.
    void setIncludeUnique(bool on) { m_includeUnique = on; }
    bool includeUnique() const { return m_includeUnique; }

    // The child's command line for one printer.
    static QStringList arguments(Command command, const QString &file,
                                 const QString &firmwareTarget, const Printer &printer, bool fast,
                                 bool includeUnique = false);
    // "host:port", "[v6]:port".
    static QString address(const Printer &printer);

    // Starts the command on every printer; false (nothing started) while a run goes on, or
    // without a printer or a program.
    bool start(Command command, const QString &file, const QString &firmwareTarget,
               const QList<Printer> &printers);
    // Starts no further printer; those running finish. allFinished() follows when they have.
    void stop();
    bool isRunning() const { return m_running; }
    bool isStopping() const { return m_stopping; }

    int count() const { return int(m_jobs.size()); }
    Outcome outcome(int index) const;
    int succeeded() const { return countOf(Succeeded); }
    int failed() const { return countOf(Failed) + countOf(TimedOut); }
    int notStarted() const { return countOf(NotStarted); }

    // The percent of a line of the firmware command's progress bar; -1 for any other line.
    static int progressOf(const QString &line);
    // The operator's line for a finished child: its exit code, stdout and stderr.
    static QString resultText(Command command, int exitCode, const QByteArray &out,
                              const QByteArray &err, bool *ok);

signals:
    void printerStarted(int index);
    void progressChanged(int index, int percent);
    // A line the child says about what it is doing (a firmware phase).
    void statusChanged(int index, const QString &text);
    // text: the operator's line; detail: what the child said on stderr, for a tooltip.
    void printerFinished(int index, FleetRunner::Outcome outcome, const QString &text,
                         const QString &detail);
    void allFinished();

private:
    struct Job
    {
        Printer printer;
        Outcome outcome = Waiting;
        QProcess *process = nullptr;
        QTimer *timer = nullptr;
        QByteArray out;
        QByteArray err;
        QByteArray partial; // stderr since its last line end
        bool timedOut = false;
    };

    void startMore();
    void startJob(int index);
    void readError(int index);
    void finishJob(int index, int exitCode, bool crashed);
    void endJob(int index, Outcome outcome, const QString &text, const QString &detail = QString());
    void checkDone();
    int countOf(Outcome outcome) const;
    int runningCount() const;

    QString m_program;
    int m_parallel = DefaultParallel;
    int m_timeoutMs = 0;
    bool m_fast = false;
    bool m_includeUnique = false;
    Command m_command = ApplySettings;
    QString m_file;
    QString m_target;
    QVector<Job> m_jobs;
    int m_next = 0;
    bool m_running = false;
    bool m_stopping = false;
};
