// Start-up pieces without widgets: the single-instance guard (also after a crashed copy), the
// pipe to the sibling template tool, and the file log.

#include "filelog.h"
#include "pipestubserver.h"
#include "siblingpipe.h"
#include "singleinstance.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLoggingCategory>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>
#include <QtTest>

namespace {

// A category of the test's own: the test run switches the program's debug lines off.
Q_LOGGING_CATEGORY(lcLogCheck, "test.logcheck")

QString uniqueName(const char *prefix)
{
    // Id128 yields 32 hex digits without braces or hyphens; keeping 12 of them gives each guard
    // key and pipe name its own suffix, so tests and repeated runs do not meet on the same name.
    return QString::fromLatin1(prefix) + QUuid::createUuid().toString(QUuid::Id128).left(12);
}

QString holderPath()
{
    // The holder program is expected beside the test binary; the tests start it with a key and a
    // mode word, "wait" or "crash".
    return QCoreApplication::applicationDirPath() + QStringLiteral("/instance_holder");
}

// The stand-in server runs on a thread of its own: the pipe client blocks the test thread.
class ServerThread
{
public:
    // The server has no parent, so moveToThread can take it, and deleteLater on finished removes
    // it on its own thread. listen runs there through a blocking queued call, so the constructor
    // returns only once the name is known to be taken or not; ok is still valid when the lambda
    // runs because the call blocks.
    explicit ServerThread(const QString &name, const QString &reply)
    {
        m_server = new PipeStubServer;
        m_server->setReply(reply);
        m_server->moveToThread(&m_thread);
        QObject::connect(&m_thread, &QThread::finished, m_server, &QObject::deleteLater);
        m_thread.start();
        bool ok = false;
        QMetaObject::invokeMethod(
            m_server, [&] { ok = m_server->listen(name); }, Qt::BlockingQueuedConnection);
        m_listening = ok;
    }
    // quit before wait: the thread's event loop must stop or wait would never return.
    ~ServerThread()
    {
        m_thread.quit();
        m_thread.wait();
    }
    bool listening() const { return m_listening; }
    // The list is read on the server's thread, through a blocking call, because the server records
    // messages on that thread; QTRY_COMPARE calls this again until the expected list appears.
    QStringList received() const
    {
        QStringList r;
        QMetaObject::invokeMethod(
            m_server, [&] { r = m_server->received(); }, Qt::BlockingQueuedConnection);
        return r;
    }

private:
    QThread m_thread;
    PipeStubServer *m_server = nullptr;
    bool m_listening = false;
};

} // namespace

class tst_AppCore : public QObject
{
    Q_OBJECT

private slots:
    // The second guard is refused while the first lives, then succeeds once the first is
    // destroyed, so destroying a guard frees its key.
    void secondGuardInTheSameProcessIsRefused()
    {
        const QString key = uniqueName("rrv_test_");
        auto first = std::make_unique<SingleInstanceGuard>(key);
        QVERIFY(first->tryAcquire());
        SingleInstanceGuard second(key);
        QVERIFY(!second.tryAcquire());
        first.reset();
        QVERIFY(second.tryAcquire());
    }

    void liveCopyBlocksAndReleases()
    {
        const QString key = uniqueName("rrv_test_");
        QProcess holder;
        holder.start(holderPath(), {key, QStringLiteral("wait")});
        QVERIFY(holder.waitForStarted());
        // The "held" line orders the check: the guard below is tried only after the holder has
        // acquired the key.
        QVERIFY(holder.waitForReadyRead(5000));
        QCOMPARE(holder.readLine().trimmed(), QByteArray("held"));
        SingleInstanceGuard guard(key);
        QVERIFY(!guard.tryAcquire());
        // A newline and a closed input end the holder's wait; it must finish within 5 s, and only
        // then does the key become free.
        holder.write("\n");
        holder.closeWriteChannel();
        QVERIFY(holder.waitForFinished(5000));
        QVERIFY(guard.tryAcquire());
    }

    void crashedCopyDoesNotBlock()
    {
        const QString key = uniqueName("rrv_test_");
        QProcess holder;
        // In "crash" mode the holder prints "held" and then ends with CrashExit, so no orderly
        // release runs; the key must still be acquirable afterwards.
        holder.start(holderPath(), {key, QStringLiteral("crash")});
        QVERIFY(holder.waitForFinished(5000));
        QCOMPARE(holder.readAllStandardOutput().trimmed(), QByteArray("held"));
        QCOMPARE(holder.exitStatus(), QProcess::CrashExit);
        SingleInstanceGuard guard(key);
        QVERIFY(guard.tryAcquire());
    }

    void pipeEncoding()
    {
        // Each character becomes two bytes, its code followed by a zero here: "Bussy" gives 10
        // bytes. Decoding stops at the first zero unit, so "O\0K\0\0\0x\0" gives "OK", and an odd
        // trailing byte is dropped, so "O\0K" gives "O".
        QCOMPARE(SiblingPipe::encode("Bussy"), QByteArray("B\0u\0s\0s\0y\0", 10));
        QCOMPARE(SiblingPipe::decode(QByteArray("O\0K\0\0\0x\0", 8)), QString("OK"));
        QCOMPARE(SiblingPipe::decode(QByteArray("O\0K", 3)), QString("O"));
        QCOMPARE(SiblingPipe::decode(SiblingPipe::encode("打印")), QString("打印"));
    }

    void pipeAnswers_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<int>("answer");
        // Only the exact reply "Bussy" means Busy; any other reply, "bussy" included, counts as
        // agreement.
        QTest::newRow("busy") << "Bussy" << int(SiblingPipe::Answer::Busy);
        QTest::newRow("free") << "Free" << int(SiblingPipe::Answer::Agreed);
        QTest::newRow("busy is case-sensitive") << "bussy" << int(SiblingPipe::Answer::Agreed);
    }
    void pipeAnswers()
    {
        QFETCH(QString, reply);
        QFETCH(int, answer);
        const QString name = uniqueName("rrv_pipe_");
        ServerThread server(name, reply);
        QVERIFY(server.listening());
        SiblingPipe pipe(name);
        // The reply is kept as lastReply whatever answer it produced.
        QCOMPARE(int(pipe.requestConnect()), answer);
        QCOMPARE(pipe.lastReply(), reply);
        // The server records on its own thread, so the message may arrive after requestConnect
        // returns; QTRY_COMPARE polls. The disconnect notice is then appended after it, in order.
        QTRY_COMPARE(server.received(), QStringList{"RequestConnect"});
        QVERIFY(pipe.notifyDisconnected());
        QTRY_COMPARE(server.received(), (QStringList{"RequestConnect", "Disconnected"}));
    }

    void absentToolIsNoObstacle()
    {
        // With nothing listening under the name, the answer is Absent, not Failed, and the
        // disconnect notice reports false.
        SiblingPipe pipe(uniqueName("rrv_absent_"));
        QCOMPARE(pipe.requestConnect(), SiblingPipe::Answer::Absent);
        QVERIFY(!pipe.notifyDisconnected());
    }

    void silentToolFailsWithinBoundedTime()
    {
        // A server that accepts but never answers.
        const QString name = uniqueName("rrv_silent_");
        QThread thread;
        // A plain QLocalServer accepts the connection but never writes, so requestConnect has to
        // give up on its own and report Failed rather than block the test.
        QLocalServer *server = new QLocalServer;
        server->moveToThread(&thread);
        QObject::connect(&thread, &QThread::finished, server, &QObject::deleteLater);
        thread.start();
        bool ok = false;
        QMetaObject::invokeMethod(
            server, [&] { ok = server->listen(name); }, Qt::BlockingQueuedConnection);
        QVERIFY(ok);
        SiblingPipe pipe(name);
        QCOMPARE(pipe.requestConnect(), SiblingPipe::Answer::Failed);
        thread.quit();
        thread.wait();
    }

    void logLineFormat_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("line");
        // Debug and warning lines carry a level word between time and message; info lines carry
        // none. The message's double space passes through unchanged.
        QTest::newRow("debug") << int(QtDebugMsg) << "09:05:03: Debug: write:  true";
        QTest::newRow("warning") << int(QtWarningMsg) << "09:05:03: Warning: write:  true";
        QTest::newRow("info has no level word") << int(QtInfoMsg) << "09:05:03: write:  true";
    }
    void logLineFormat()
    {
        QFETCH(int, type);
        QFETCH(QString, line);
        QCOMPARE(FileLog::formatLine(QtMsgType(type), "write:  true", QTime(9, 5, 3)), line);
    }

    void logPruning()
    {
        QTemporaryDir dir;
        const QDate today(2026, 12, 12);
        const QStringList names{FileLog::dayFileName(today),
                                FileLog::dayFileName(today.addDays(-28)),
                                FileLog::dayFileName(today.addDays(-29)),
                                FileLog::dayFileName(today.addDays(-400)), "notes.txt"};
        for (const QString &n : names) {
            QFile f(dir.filePath(n));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        // With 28 days kept, today and today minus 28 stay, minus 29 and minus 400 go: 2 removed.
        // notes.txt is not a day file name and is left, so 3 files remain.
        QCOMPARE(FileLog::prune(dir.path(), 28, today), 2);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 3);
        QVERIFY(QFile::exists(dir.filePath("notes.txt")));
    }

    void logInstallWritesTheDayFile()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath("Log");
        // The Log folder does not exist yet; install must create it.
        QVERIFY(FileLog::install(folder));
        qWarning("file log check %d", 42);
        // The file is read only after uninstall, once the log has let go of it; lines end in CRLF.
        FileLog::uninstall();
        QFile f(folder + '/' + FileLog::dayFileName(QDate::currentDate()));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray content = f.readAll();
        QVERIFY(content.contains("Warning: file log check 42\r\n"));
    }

    // The file keeps every line; the terminal (the handler before the file log's) gets warnings
    // and worse, and information and debug lines only when verbose.
    void logTerminalGetsWarningsUnlessVerbose_data()
    {
        QTest::addColumn<bool>("verbose");
        QTest::addColumn<QStringList>("onTerminal");
        QTest::newRow("quiet") << false << QStringList{"warning 3", "critical 4"};
        QTest::newRow("verbose") << true
                                 << QStringList{"debug 1", "info 2", "warning 3", "critical 4"};
    }
    void logTerminalGetsWarningsUnlessVerbose()
    {
        QFETCH(bool, verbose);
        QFETCH(QStringList, onTerminal);
        QTemporaryDir dir;
        const QString folder = dir.filePath("Log");
        s_terminal.clear();
        // The test's handler is installed first, so it is the handler the file log finds already
        // in place and passes terminal output to.
        const QtMessageHandler testHandler = qInstallMessageHandler(terminal);
        FileLog::setTerminalVerbose(verbose);
        const bool installed = FileLog::install(folder);
        qCDebug(lcLogCheck, "debug %d", 1);
        qCInfo(lcLogCheck, "info %d", 2);
        qCWarning(lcLogCheck, "warning %d", 3);
        qCCritical(lcLogCheck, "critical %d", 4);
        // Everything is restored before the first QVERIFY, so a failing row leaves no file log,
        // verbose flag or foreign handler behind for later tests.
        FileLog::uninstall();
        FileLog::setTerminalVerbose(false);
        qInstallMessageHandler(testHandler);
        QVERIFY(installed);
        // Quiet: only warning and critical reach the terminal. Verbose: all four. The file gets
        // all four either way.
        QCOMPARE(s_terminal, onTerminal);
        QFile f(folder + '/' + FileLog::dayFileName(QDate::currentDate()));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray content = f.readAll();
        for (const char *line : {"debug 1", "info 2", "warning 3", "critical 4"})
            QVERIFY2(content.contains(line), line);
    }

private:
    // Static because a QtMessageHandler is a plain function pointer and cannot capture state; it
    // is cleared at the start of each row.
    static QStringList s_terminal;
    static void terminal(QtMsgType, const QMessageLogContext &, const QString &message)
    {
        s_terminal << message;
    }
};

QStringList tst_AppCore::s_terminal;

// No widgets are created, so the test runs under a QCoreApplication.
QTEST_GUILESS_MAIN(tst_AppCore)
#include "tst_appcore.moc"
