/*
 * Runs one command-line child per printer through QProcess, keeping at most m_parallel of them
 * running. start() fills m_jobs in printer order, and a job's position there is the index every
 * signal carries. startMore() launches jobs from m_next. Each job has a single-shot timer that
 * kills its child. A finished child goes through finishJob() and resultText() to endJob(), which
 * drops the process and timer and defers startMore(). checkDone() emits allFinished() once nothing
 * runs and nothing waits. stop() marks the jobs not yet launched NotStarted and lets the running
 * ones finish.
 */
#include "fleetrunner.h"

#include "errortexts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>

namespace {

#ifdef Q_OS_WIN
const QString ProgramName = QStringLiteral("rureruvud-cli.exe");
#else
const QString ProgramName = QStringLiteral("rureruvud-cli");
#endif
// Where the build tree puts the command line, seen from the window's folder (its top).
const QString BuildTreeFolder = QStringLiteral("tools/cli");

// The command line's own exit codes that the window has a text for (clisession.h).
constexpr int ExitFirmwareFailed = 20;
constexpr int ExitFirmwareUnreadable = 21;
// The dispatcher's codes below this are passed on as the exit code itself.
constexpr int MaxDispatcherExitCode = 13;
// A failure's line stays short in the table; the tooltip holds all of it.
constexpr int MaxErrorLines = 4;

// The firmware command's bar: "[####------]  42% 1234/5678 bytes".
const QRegularExpression ProgressLine(QStringLiteral("^\\[[#-]*\\]\\s*(\\d{1,3})%"));

// Splits stderr at every CR or LF, trims each piece and drops empty pieces and progress-bar lines;
// "[##--] 42%\rErasing\n" yields just "Erasing".
QStringList messageLines(const QByteArray &err)
{
    QStringList lines;
    const QString text = QString::fromLocal8Bit(err);
    const QStringList parts = text.split(QRegularExpression(QStringLiteral("[\\r\\n]")));
    for (const QString &part : parts) {
        const QString line = part.trimmed();
        if (!line.isEmpty() && !ProgressLine.match(line).hasMatch())
            lines.append(line);
    }
    return lines;
}

} // namespace

// An empty program makes start() refuse until setProgram() gives one.
FleetRunner::FleetRunner(QObject *parent) : QObject(parent), m_program(findProgram()) {}

FleetRunner::~FleetRunner()
{
    // Children outlive nothing: a closed window ends its runs.
    for (Job &job : m_jobs) {
        if (job.process == nullptr)
            continue;
        // Disconnected first, so the finished() and errorOccurred() signals the kill causes never
        // reach endJob() on a runner being destroyed.
        job.process->disconnect(this);
        job.process->kill();
        job.process->waitForFinished(KillWaitMs);
    }
}

QString FleetRunner::findProgram(const QString &folder)
{
    // The installed layout is tried before the build tree; canonicalFilePath() resolves links and
    // relative parts.
    const QDir here(folder.isEmpty() ? QCoreApplication::applicationDirPath() : folder);
    for (const QString &candidate :
         {here.filePath(ProgramName),
          here.filePath(BuildTreeFolder + QLatin1Char('/') + ProgramName)}) {
        const QFileInfo info(candidate);
        if (info.isFile() && info.isExecutable())
            return info.canonicalFilePath();
    }
    return QString();
}

void FleetRunner::setParallel(int parallel)
{
    // Clamped to 1..MaxParallel: 0 becomes 1, 100 becomes 64.
    m_parallel = qBound(1, parallel, MaxParallel);
}

QString FleetRunner::address(const Printer &printer)
{
    return printer.host.contains(QLatin1Char(':'))
               ? QStringLiteral("[%1]:%2").arg(printer.host).arg(printer.port)
               : QStringLiteral("%1:%2").arg(printer.host).arg(printer.port);
}

QStringList FleetRunner::arguments(Command command, const QString &file,
                                   const QString &firmwareTarget, const Printer &printer, bool fast,
                                   bool includeUnique)
{
    QStringList args;
    if (fast)
        args << QStringLiteral("--fast");
    // Option and value in one argument, and the file by its absolute path: nothing from a
    // hosts file or a file name can be read as an option of its own.
    args << QStringLiteral("--tcp=") + address(printer);
    const QString path = QFileInfo(file).absoluteFilePath();
    // Example: a fast firmware load with target "x" gives "--fast", "--tcp=h:p", "--target=x",
    // "firmware", "/abs/file"; command options come before the subcommand and its file.
    if (command == LoadFirmware) {
        if (!firmwareTarget.isEmpty())
            args << QStringLiteral("--target=") + firmwareTarget;
        args << QStringLiteral("firmware") << path;
    } else {
        if (includeUnique)
            args << QStringLiteral("--include-unique");
        args << QStringLiteral("apply") << path;
    }
    return args;
}

bool FleetRunner::start(Command command, const QString &file, const QString &firmwareTarget,
                        const QList<Printer> &printers)
{
    // A refusal changes no state, so a running run keeps its jobs.
    if (m_running || printers.isEmpty() || m_program.isEmpty())
        return false;
    m_command = command;
    m_file = file;
    m_target = firmwareTarget;
    // The previous run's results are discarded and indices restart at 0.
    m_jobs.clear();
    for (const Printer &printer : printers) {
        Job job;
        job.printer = printer;
        m_jobs.append(job);
    }
    m_next = 0;
    m_running = true;
    m_stopping = false;
    startMore();
    return true;
}

void FleetRunner::stop()
{
    if (!m_running || m_stopping)
        return;
    m_stopping = true;
    // Only jobs never launched, from m_next on, are ended; endJob() with NotStarted schedules no
    // startMore().
    for (int i = m_next; i < m_jobs.size(); ++i)
        endJob(i, NotStarted, tr("Not started"));
    m_next = int(m_jobs.size());
    // With no child still running, allFinished() is emitted from here.
    checkDone();
}

FleetRunner::Outcome FleetRunner::outcome(int index) const
{
    // An index out of range reads as Waiting.
    return index >= 0 && index < m_jobs.size() ? m_jobs.at(index).outcome : Waiting;
}

int FleetRunner::countOf(Outcome outcome) const
{
    int n = 0;
    for (const Job &job : m_jobs)
        n += job.outcome == outcome ? 1 : 0;
    return n;
}

int FleetRunner::runningCount() const
{
    return countOf(Running);
}

void FleetRunner::startMore()
{
    // runningCount() scans all jobs, so each pass sees jobs that endJob() has just ended.
    while (!m_stopping && m_next < m_jobs.size() && runningCount() < m_parallel)
        startJob(m_next++);
    checkDone();
}

void FleetRunner::startJob(int index)
{
    Job &job = m_jobs[index];
    job.outcome = Running;
    auto *process = new QProcess(this);
    auto *timer = new QTimer(this);
    job.process = process;
    job.timer = timer;
    process->setProgram(m_program);
    process->setArguments(
        arguments(m_command, m_file, m_target, job.printer, m_fast, m_includeUnique));
    process->setProcessChannelMode(QProcess::SeparateChannels);
    process->setStandardInputFile(QProcess::nullDevice());

    // Stdout is kept up to MaxStdoutBytes in all; later bytes are read and dropped so the pipe
    // does not fill.
    connect(process, &QProcess::readyReadStandardOutput, this, [this, index] {
        Job &j = m_jobs[index];
        const QByteArray bytes = j.process->readAllStandardOutput();
        if (j.out.size() < MaxStdoutBytes)
            j.out += bytes.left(MaxStdoutBytes - j.out.size());
    });
    connect(process, &QProcess::readyReadStandardError, this, [this, index] { readError(index); });
    connect(process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
            [this, index](int exitCode, QProcess::ExitStatus status) {
                finishJob(index, exitCode, status == QProcess::CrashExit);
            });
    // A program that cannot start emits no finished().
    connect(process, &QProcess::errorOccurred, this, [this, index](QProcess::ProcessError error) {
        // Other process errors are left to finished(); the Running check keeps a job from being
        // ended twice.
        if (error == QProcess::FailedToStart && m_jobs.at(index).outcome == Running)
            endJob(index, Failed,
                   tr("rureruvud-cli cannot be started: %1")
                       .arg(m_jobs.at(index).process->errorString()));
    });
    timer->setSingleShot(true);
    // Example: with no timeout set, a firmware load gets FirmwareTimeoutMs, 30 min = 1,800,000 ms,
    // and an apply gets 180,000 ms.
    timer->setInterval(m_timeoutMs > 0
                           ? m_timeoutMs
                           : (m_command == LoadFirmware ? FirmwareTimeoutMs : ApplyTimeoutMs));
    connect(timer, &QTimer::timeout, this, [this, index] {
        Job &j = m_jobs[index];
        // A job already ended by another path ignores its timer.
        if (j.outcome != Running || j.process == nullptr)
            return;
        j.timedOut = true;
        // Setting timedOut before the kill lets finishJob() report a time-out instead of a crash.
        j.process->kill(); // finished() follows and reports it
    });
    // The view sees the row running at 0% before the child exists.
    emit printerStarted(index);
    emit progressChanged(index, 0);
    // The timer starts first, so the child's start-up counts toward its time-out.
    timer->start();
    process->start();
}

void FleetRunner::readError(int index)
{
    Job &job = m_jobs[index];
    const QByteArray bytes = job.process->readAllStandardError();
    if (job.err.size() < MaxStderrBytes)
        job.err += bytes.left(MaxStderrBytes - job.err.size());
    // Lines end in '\n'; the progress bar redraws itself after a '\r'.
    job.partial += bytes;
    int percent = -1;
    QString status;
    for (;;) {
        // The line ends at the earlier of CR and LF; in "41%\r42%" the first line is "41%".
        const int end = [&job] {
            const int cr = job.partial.indexOf('\r');
            const int lf = job.partial.indexOf('\n');
            if (cr < 0)
                return lf;
            return lf < 0 ? cr : qMin(cr, lf);
        }();
        if (end < 0)
            break;
        const QString line = QString::fromLocal8Bit(job.partial.left(end)).trimmed();
        // end+1 drops the terminator only; a "\r\n" pair leaves an empty line, which neither sets
        // a percent nor a status.
        job.partial.remove(0, end + 1);
        // Of the lines complete in this chunk, only the last percent and the last other line are
        // emitted.
        const int value = progressOf(line);
        if (value >= 0)
            percent = value;
        else if (!line.isEmpty())
            status = line;
    }
    // The bar's line is complete before its '\r': a bar not yet ended counts too.
    const int pending = progressOf(QString::fromLocal8Bit(job.partial).trimmed());
    if (pending >= 0)
        percent = pending;
    // A line without an end stays bounded: a child cannot grow it without limit.
    if (job.partial.size() > MaxStderrBytes)
        job.partial.clear();
    if (percent >= 0)
        emit progressChanged(index, percent);
    if (!status.isEmpty())
        emit statusChanged(index, status);
}

int FleetRunner::progressOf(const QString &line)
{
    const QRegularExpressionMatch match = ProgressLine.match(line);
    // The bar's one to three digits are clamped: "999%" reads as 100.
    return match.hasMatch() ? qBound(0, match.captured(1).toInt(), 100) : -1;
}

QString FleetRunner::resultText(Command command, int exitCode, const QByteArray &out,
                                const QByteArray &err, bool *ok)
{
    *ok = false;
    // Success needs exit code 0 and a report; {"applied":{"a":1,"b":2}} gives "Applied 2
    // setting(s)", and an empty "applied" object gives "Unchanged".
    if (exitCode == 0) {
        const QJsonObject report = QJsonDocument::fromJson(out).object();
        if (command == ApplySettings && report.contains(QStringLiteral("applied"))) {
            *ok = true;
            const int applied = report.value(QStringLiteral("applied")).toObject().size();
            return applied > 0 ? tr("Applied %n setting(s)", "", applied) : tr("Unchanged");
        }
        if (command == LoadFirmware && report.value(QStringLiteral("transferred")).toBool()) {
            *ok = true;
            return tr("Firmware loaded");
        }
        // Exit code 0 without the expected report still counts as a failure.
        return tr("rureruvud-cli gave no report");
    }
    // The printer's failures in the window's own words (the child speaks English); the rest as
    // the child said it.
    if (exitCode > 0 && exitCode <= MaxDispatcherExitCode && ErrorTexts::isShown(exitCode) &&
        !ErrorTexts::text(exitCode).isEmpty())
        return ErrorTexts::text(exitCode);
    // A settings file the printer refused: the child reports which settings, by the printer's
    // own captions, so that the operator reads them in the window's language and not the
    // child's English reasons (kept for the log).
    if (command == ApplySettings) {
        const QJsonObject report = QJsonDocument::fromJson(out).object();
        // A missing "applies" reads as true, so only an explicit false gives this text.
        if (report.value(QStringLiteral("applies")).toBool(true) == false)
            return tr("Nothing was written: nothing in the file applies to this printer.");
        const QJsonArray refused = report.value(QStringLiteral("refused")).toArray();
        if (!refused.isEmpty()) {
            QStringList names;
            for (const QJsonValue &item : refused) {
                const QJsonObject value = item.toObject();
                const QString caption = value.value(QStringLiteral("setting")).toString();
                // A refused entry without a caption is named by its key.
                names.append(caption.isEmpty() ? value.value(QStringLiteral("key")).toString()
                                               : caption);
            }
            return tr("Nothing was written: the printer refuses %n setting(s) of the file: %1", "",
                      int(refused.size()))
                .arg(names.join(QStringLiteral(", ")));
        }
    }
    if (exitCode == ExitFirmwareFailed)
        return QCoreApplication::translate("MainWindow", "Firmware Update Error!");
    if (exitCode == ExitFirmwareUnreadable)
        return QCoreApplication::translate("MainWindow", "Firmware cannot be read!");
    const QStringList lines = messageLines(err);
    if (lines.isEmpty())
        return tr("rureruvud-cli ended with code %1").arg(exitCode);
    return lines.mid(qMax(0, lines.size() - MaxErrorLines)).join(QStringLiteral("; "));
}

void FleetRunner::finishJob(int index, int exitCode, bool crashed)
{
    Job &job = m_jobs[index];
    // A job already ended, such as one that failed to start, ignores a later finished().
    if (job.outcome != Running)
        return;
    // What the child wrote last may not have been announced before it ended.
    readError(index);
    job.out += job.process->readAllStandardOutput().left(MaxStdoutBytes - job.out.size());
    // Checked before the crash flag, since the kill that ends a timed-out child makes it exit as a
    // crash.
    if (job.timedOut) {
        endJob(index, TimedOut, tr("Timed out"));
        return;
    }
    if (crashed) {
        endJob(index, Failed, tr("rureruvud-cli crashed"));
        return;
    }
    bool ok = false;
    const QString text = resultText(m_command, exitCode, job.out, job.err, &ok);
    if (ok)
        emit progressChanged(index, 100);
    // A failure's detail is every non-progress stderr line; a success has none.
    endJob(index, ok ? Succeeded : Failed, text,
           ok ? QString() : messageLines(job.err).join(QLatin1Char('\n')));
}

void FleetRunner::endJob(int index, Outcome outcome, const QString &text, const QString &detail)
{
    Job &job = m_jobs[index];
    job.outcome = outcome;
    // The timer and process pointers are cleared, so the timer lambda, finishJob() and the
    // destructor see no child.
    if (job.timer) {
        job.timer->stop();
        job.timer->deleteLater();
        job.timer = nullptr;
    }
    if (job.process) {
        job.process->disconnect(this);
        // Deleted once its own signal has returned.
        job.process->deleteLater();
        job.process = nullptr;
    }
    emit printerFinished(index, outcome, text, detail);
    if (outcome != NotStarted)
        QTimer::singleShot(0, this, [this] { startMore(); });
}

void FleetRunner::checkDone()
{
    // A run ends only when nothing is Running and either stop() was called or every job has been
    // launched.
    if (!m_running || runningCount() > 0 || (!m_stopping && m_next < m_jobs.size()))
        return;
    m_running = false;
    m_stopping = false;
    emit allFinished();
}
