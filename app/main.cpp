// Rureruvud: configuration tool for label and receipt printers.

#include "commandline.h"
#include "configfile.h"
#include "filelog.h"
#include "language.h"
#include "logcategory.h"
#include "mainwindow.h"
#include "portsettings.h"
#include "rureruvudversion.h"
#include "singleinstance.h"
#include "tipwidget.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTextStream>
#include <QTranslator>

#include <memory>

namespace {

// Serial auto-connect takes the port and five numbers after it.
constexpr int SerialAutoConnectArgs = 8;

void setNames()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Rureruvud"));
    QCoreApplication::setApplicationName(QStringLiteral("Rureruvud"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(Rureruvud::Version));
}

} // namespace

int main(int argc, char *argv[])
{
    QStringList rawArguments;
    for (int i = 0; i < argc; ++i)
        rawArguments << QString::fromLocal8Bit(argv[i]);
    if (CommandLine::asksForHelpOrVersion(rawArguments)) {
        // Answered without a window, a display or a single-instance check.
        QCoreApplication core(argc, argv);
        setNames();
        QCommandLineParser parser;
        CommandLine::describe(parser);
        parser.process(core); // prints the help or the version and exits
        return 0;
    }

    QApplication app(argc, argv);
    // The fonts are read on a worker while the program reads its settings and log.
    MainWindow::readFontsAhead();
    setNames();
    // The installed desktop entry: the desktop shows its name and icon for the window.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.rureruvud.Rureruvud"));
    QCommandLineParser parser;
    CommandLine::describe(parser);
    // An unknown option ends here with its message; help and version (after Qt's own options
    // such as -platform) as well.
    parser.process(app);
    FileLog::setTerminalVerbose(parser.isSet(CommandLine::verboseOption()));
    // The operator's log folder, one file a day, so that a log can be sent to support.
    FileLog::install();

    // "Rureruvud.qm" beside the program wins; else the language chosen on the about page.
    auto translator = std::make_unique<QTranslator>();
    auto qtTranslator = std::make_unique<QTranslator>();
    Language::load(*translator, *qtTranslator, QCoreApplication::applicationDirPath(),
                   ConfigFile());
    app.installTranslator(qtTranslator.get());
    app.installTranslator(translator.get());

    qCDebug(lcDefault)
        << "==============================Mission Start==============================";
    // The command and its arguments, as if nothing came before them: only the command selects
    // what the window does.
    const QStringList args = QStringList{app.arguments().value(0)} + parser.positionalArguments();
    qCDebug(lcDefault) << "argc: " << argc;
    qCDebug(lcDefault) << "argv1: " << (args.size() > 1 ? args.at(1) : QString());
    // The arguments themselves: an address in memory would tell the reader of a log nothing.
    qCDebug(lcDefault) << "argvs: " << args.mid(1).join(QLatin1Char(' '));

    auto guard = std::make_unique<SingleInstanceGuard>();
    if (!guard->tryAcquire()) {
        // In the tool's own message box, as every other message (no window to centre it on).
        TipWidget tip;
        tip.setMessage(QCoreApplication::translate("QObject", "Program already running!"),
                       TipKind::Warning);
        tip.exec();
        return 0;
    }

    const QString command = args.size() > 1 ? args.at(1).trimmed() : QString();
    const bool autoConnect = command == QLatin1String("autoConnect");
    const QString printerIndex = autoConnect && args.size() > 3 ? args.at(3) : QStringLiteral("0");
    auto window = std::make_unique<MainWindow>(autoConnect, printerIndex);

    if (command == QLatin1String("autoConnectSerialPort")) {
        if (args.size() < SerialAutoConnectArgs) {
            // Never read past the arguments: without all six line settings nothing is guessed.
            QTextStream(stderr) << "Rureruvud: autoConnectSerialPort needs PORT BAUD PARITY "
                                   "DATABITS STOPBITS FLOWCONTROL; starting without connecting\n";
        } else {
            SerialLine line;
            line.portName = args.at(2);
            line.baudRate = args.at(3).toInt();
            line.parity = args.at(4).toInt();
            line.dataBits = args.at(5).toInt();
            line.stopBits = args.at(6).toInt();
            line.flowControl = args.at(7).toInt();
            window->connectSerial(line);
        }
    } else if (command == QLatin1String("autoConnectNetwork")) {
        if (args.size() < 3)
            QTextStream(stderr) << "Rureruvud: autoConnectNetwork needs HOST; starting without "
                                   "connecting\n";
        else
            window->connectNetwork(args.at(2));
    }

    window->show();
    const int result = app.exec();
    window.reset();
    guard.reset();
    translator.reset();
    qtTranslator.reset();
    FileLog::uninstall();
    return result;
}
