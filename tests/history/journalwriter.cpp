// A program that writes versions to a journal the way a printer write does (begin, then finish),
// for the reliability tests: several run at once, one ends itself with SIGKILL at a chosen point
// of a write, one runs out of file space.
//
//   journal_writer FILE --serial S --versions N [--busy-timeout MS]
//                  [--kill-at STEP --kill-after K] [--file-size-limit BYTES] [--items N]
//
// Prints "committed ID" for every finished version (flushed at once), and "error KIND" on stderr
// and exit code 2 when the journal refuses a write.

#include "journal.h"
#include "journalfixture.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <sys/resource.h>

namespace {

const char *kindName(Journal::ErrorKind kind)
{
    switch (kind) {
    case Journal::ErrorKind::Locked:
        return "Locked";
    case Journal::ErrorKind::Full:
        return "Full";
    case Journal::ErrorKind::Damaged:
        return "Damaged";
    case Journal::ErrorKind::Failed:
        return "Failed";
    default:
        return "Other";
    }
}

int refused(const Journal &journal)
{
    std::fprintf(stderr, "error %s\n%s\n", kindName(journal.lastError().kind),
                 journal.lastError().text.toLocal8Bit().constData());
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption serial(QStringLiteral("serial"), QString(), QStringLiteral("S"));
    const QCommandLineOption versions(QStringLiteral("versions"), QString(), QStringLiteral("N"));
    const QCommandLineOption busy(QStringLiteral("busy-timeout"), QString(), QStringLiteral("MS"),
                                  QString::number(Journal::DefaultBusyTimeoutMs));
    const QCommandLineOption killAt(QStringLiteral("kill-at"), QString(), QStringLiteral("STEP"));
    const QCommandLineOption killAfter(QStringLiteral("kill-after"), QString(), QStringLiteral("K"),
                                       QStringLiteral("0"));
    const QCommandLineOption sizeLimit(QStringLiteral("file-size-limit"), QString(),
                                       QStringLiteral("BYTES"));
    const QCommandLineOption items(QStringLiteral("items"), QString(), QStringLiteral("N"),
                                   QStringLiteral("0"));
    parser.addOptions({serial, versions, busy, killAt, killAfter, sizeLimit, items});
    parser.addPositionalArgument(QStringLiteral("file"), QString());
    parser.process(app);
    if (parser.positionalArguments().size() != 1)
        return 1;

    Journal journal;
    if (!journal.open(parser.positionalArguments().first(), Journal::OpenMode::CreateIfMissing,
                      parser.value(busy).toInt()))
        return refused(journal);

    int committed = 0;
    const int killAfterCount = parser.value(killAfter).toInt();
    const QString killStep = parser.value(killAt);
    if (!killStep.isEmpty()) {
        journal.setStepHook([&](const char *step) {
            if (committed == killAfterCount && killStep == QLatin1String(step))
                std::raise(SIGKILL);
        });
    }
    if (parser.isSet(sizeLimit)) {
        // The disk is full from here on: a write past the limit fails instead of ending the
        // program with SIGXFSZ.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlim_t limit = parser.value(sizeLimit).toULongLong();
        const rlimit fsize{limit, limit};
        if (::setrlimit(RLIMIT_FSIZE, &fsize) != 0)
            return 1;
    }

    const QString printerSerial = parser.value(serial);
    const int count = parser.value(versions).toInt();
    const int extra = parser.value(items).toInt();
    for (int i = 0; i < count; ++i) {
        const QString speed = QStringLiteral("%1.0").arg(i);
        QMap<QString, QString> values = JournalFixture::values(speed);
        // Values that differ from every earlier version's: a write that needs room.
        for (int n = 0; n < extra; ++n)
            values.insert(QStringLiteral("item_%1").arg(n),
                          QStringLiteral("%1-%2-%3").arg(printerSerial).arg(i).arg(n * 7919));
        const qint64 id = journal.beginWrite(
            JournalFixture::printer(printerSerial), Journal::Operation::Set,
            Journal::Snapshot{JournalFixture::reply(values), JournalFixture::menu()});
        if (id <= 0)
            return refused(journal);
        if (!journal.finishWrite(id, QJsonObject{{QStringLiteral("Print-Speed"), speed}},
                                 Journal::Outcome::Succeeded))
            return refused(journal);
        ++committed;
        std::printf("committed %lld\n", static_cast<long long>(id));
        std::fflush(stdout);
    }
    return 0;
}
