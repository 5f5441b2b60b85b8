// rureruvud-pipe-stub: a stand-in for the sibling template tool, for trying the window's pipe
// exchange by hand and for tests. It answers "RequestConnect" with --reply (default "Free";
// "Bussy" refuses the connect) and prints every message it receives.

#include "pipestubserver.h"
#include "rureruvudversion.h"
#include "siblingpipe.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include <csignal>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("rureruvud-pipe-stub"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(Rureruvud::Version));
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Stand-in for the sibling template tool on its local pipe."));
    parser.addHelpOption();
    parser.addVersionOption();
    // Both options have defaults, so value() yields a text even when the option is omitted.
    QCommandLineOption reply(QStringLiteral("reply"),
                             QStringLiteral("Answer to \"RequestConnect\" (\"Bussy\" refuses)."),
                             QStringLiteral("TEXT"), QStringLiteral("Free"));
    QCommandLineOption name(QStringLiteral("name"), QStringLiteral("Pipe (server) name."),
                            QStringLiteral("NAME"),
                            QString::fromLatin1(SiblingPipe::DefaultServerName));
    parser.addOption(reply);
    parser.addOption(name);
    // process() handles --help, --version and unknown options itself and exits on them, before any
    // pipe is opened.
    parser.process(app);

    PipeStubServer server;
    server.setReply(parser.value(reply));
    // If listening fails, the stub prints the pipe name to stderr and exits with 1.
    if (!server.listen(parser.value(name))) {
        QTextStream(stderr) << "rureruvud-pipe-stub: cannot listen on " << parser.value(name)
                            << '\n';
        return 1;
    }
    // Each message is printed on its own line, and endl flushes it, so a reader of stdout sees it
    // at once.
    QObject::connect(&server, &PipeStubServer::messageReceived,
                     [](const QString &text) { QTextStream(stdout) << text << Qt::endl; });
    // SIGINT and SIGTERM end the event loop, so exec() returns and the server goes out of scope
    // with main.
    std::signal(SIGINT, [](int) { QCoreApplication::quit(); });
    std::signal(SIGTERM, [](int) { QCoreApplication::quit(); });
    // Printed only after listening succeeded, so a reader can take this line as the sign that the
    // pipe is ready.
    QTextStream(stdout) << "listening on " << parser.value(name) << Qt::endl;
    return app.exec();
}
