// A history journal is a file on the user's disk that may be damaged, cut short or made by
// something else: opening any file as a journal, listing it, reading its versions, comparing
// them and filling the History page's model must end in a clear answer, never a crash.
//
// Input: the bytes of the journal file (an SQLite database, or anything at all).

#include "historymodel.h"
#include "journal.h"
#include "versiondiff.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QString>

#include <cstdint>
#include <cstdlib>
#include <memory>

#include <unistd.h>

namespace {

// A damaged journal may claim any number of versions: a bounded few are read in full.
constexpr int MaxVersionsRead = 8;

QString g_path;

void removeJournal()
{
    for (const char *suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(g_path + QLatin1String(suffix));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // Qt SQL finds its driver plugin through the application object.
    static std::unique_ptr<QCoreApplication> app(new QCoreApplication(*argc, *argv));
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false\ndefault.warning=false"));
    g_path = QDir::tempPath() + QStringLiteral("/fuzz_journal_%1.sqlite").arg(::getpid());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    removeJournal();
    {
        QFile file(g_path);
        if (!file.open(QIODevice::WriteOnly))
            std::abort();
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    {
        Journal journal;
        // No waiting: nothing else uses the file.
        if (journal.open(g_path, Journal::OpenMode::ExistingOnly, 0)) {
            journal.printers();
            const QList<Journal::Entry> entries = journal.entries();
            const int read = int(qMin<qsizetype>(entries.size(), MaxVersionsRead));
            for (int i = 0; i < read; ++i) {
                Journal::Version version;
                if (journal.version(entries.at(i).id, &version)) {
                    VersionDiff::Side side;
                    VersionDiff::readSide(version.values, &side);
                }
                if (i > 0) {
                    QList<VersionDiff::Row> rows;
                    Journal::Error error;
                    VersionDiff::between(journal, entries.at(i - 1).id, entries.at(i).id, &rows,
                                         &error);
                }
            }
            HistoryModel model;
            model.reload(journal);
            for (int row = 0; row < model.rowCount(); ++row)
                model.data(model.index(row, 0));
        }
    }
    removeJournal();
    return 0;
}
