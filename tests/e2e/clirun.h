#pragma once

#include <QByteArray>
#include <QEventLoop>
#include <QJsonDocument>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTimer>

// Runs rureruvud-cli (or another program) as a child process while this thread keeps serving its
// event loop (the simulated printer's front ends live on it).
struct CliRun
{
    int exitCode = -1;
    bool finished = false;
    QByteArray out;
    QByteArray err;

    QJsonDocument json() const { return QJsonDocument::fromJson(out); }

    static CliRun run(const QStringList &args, int timeoutMs = 60000,
                      const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
    {
        return runProgram(QStringLiteral(RRV_CLI), args, timeoutMs, env);
    }

    // Any program (one that runs rureruvud-cli itself, say), in `workingDir` when given.
    static CliRun runProgram(const QString &program, const QStringList &args, int timeoutMs,
                             const QProcessEnvironment &env, const QString &workingDir = QString())
    {
        CliRun result;
        QProcess process;
        process.setProcessEnvironment(env);
        process.setProgram(program);
        process.setArguments(args);
        if (!workingDir.isEmpty())
            process.setWorkingDirectory(workingDir);
        QEventLoop loop;
        QObject::connect(&process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished),
                         &loop, &QEventLoop::quit);
        QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        process.start();
        loop.exec();
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
            return result;
        }
        result.finished = process.exitStatus() == QProcess::NormalExit;
        result.exitCode = process.exitCode();
        result.out = process.readAllStandardOutput();
        result.err = process.readAllStandardError();
        return result;
    }
};
