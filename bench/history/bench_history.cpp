// The history journal's costs against their goals:
//  - what journaling adds to a write: beginWrite and finishWrite of a 2000-value version (goal
//    at most 5 ms), and the first write with a template new to the journal, which keeps it;
//  - the History page opening on a journal of 100 printers with 100 versions each: the journal
//    opened and the page's model filled (goal under 200 ms);
//  - the difference of two 2000-item versions read from the journal (goal under 20 ms), as the
//    History page compares one pair after another, and the first on a template.
// The journal lives in a temporary folder on the build's disk, as a user's would.

#include "historymodel.h"
#include "journal.h"
#include "versiondiff.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int Items = 2000;
constexpr int ItemsPerPage = 50;
constexpr int Printers = 100;
constexpr int VersionsEach = 100;
// The listing's journal: versions small enough to fill it in seconds; the listing reads none of
// their values.
constexpr int ListingItems = 40;

QJsonObject item(const QString &key, const char *ctrl)
{
    return QJsonObject{{"key", key}, {"ctrl", QLatin1String(ctrl)}, {"label", "Caption " + key}};
}

// n items in blocks of five: a select with two groups of children, a number, a text, an address.
QString menu(int n)
{
    QJsonArray pages;
    QJsonArray params;
    for (int i = 0; i < n / 5; ++i) {
        const QString p = QStringLiteral("s%1").arg(i);
        QJsonObject select = item(p, "select");
        select.insert("option", QJsonArray{"X", "Y", "Z"});
        QJsonObject number = item(p + "n", "number");
        number.insert("range", QJsonObject{{"min", 0}, {"max", 100}, {"step", 0.5}});
        QJsonObject sub = item(p + "c", "select");
        sub.insert("option", QJsonArray{"On", "Off"});
        select.insert("children", QJsonObject{{"X", QJsonArray{number, item(p + "t", "text")}},
                                              {"Y", QJsonArray{item(p + "i", "ipv4"), sub}}});
        params.append(select);
        if ((i + 1) * 5 % ItemsPerPage == 0 || i + 1 == n / 5) {
            pages.append(QJsonObject{{"section", QStringLiteral("Page %1").arg(pages.size())},
                                     {"params", params}});
            params = QJsonArray();
        }
    }
    return QString::fromUtf8(QJsonDocument(QJsonObject{{"template", pages}}).toJson());
}

// The values of those n items; `variant` changes a tenth of them.
QString reply(int n, int variant)
{
    QJsonArray values;
    const auto add = [&values](const QString &key, const QString &val, const QString &dflt) {
        values.append(QJsonObject{{"key", key}, {"val", val}, {"dflt", dflt}});
    };
    for (int i = 0; i < n / 5; ++i) {
        const QString p = QStringLiteral("s%1").arg(i);
        const bool changed = i % 2 == 0;
        add(p, "X", "X");
        add(p + "n", changed ? QStringLiteral("%1.5").arg(variant % 100) : "12.5", "12.5");
        // A counter: every reply differs from the others.
        if (i == 0)
            add("printed", QString::number(variant), "0");
        add(p + "t", QStringLiteral("text %1").arg(i), "");
        add(p + "i", "192.168.0.1", "192.168.0.1");
        add(p + "c", "On", "On");
    }
    return QString::fromUtf8(QJsonDocument(values).toJson());
}

Journal::PrinterIdentity printer(int n)
{
    return {QStringLiteral("LX-400"), QStringLiteral("SN%1").arg(n, 5, 10, QLatin1Char('0')),
            QStringLiteral("10.0.%1.%2").arg(n / 250).arg(n % 250), QStringLiteral("tcp")};
}

void BM_JournalWrite(benchmark::State &state)
{
    QTemporaryDir dir;
    Journal journal;
    if (!journal.open(dir.filePath("journal.sqlite"))) {
        state.SkipWithError("journal cannot be opened");
        return;
    }
    const QString menuText = menu(Items);
    // The template is kept once, on the printer's first version.
    journal.beginWrite(printer(0), Journal::Operation::Save, {reply(Items, 0), menuText});
    int n = 1;
    for (auto _ : state) {
        // Every write has values the journal has not seen: their text is made outside the
        // measure, as a write has them at hand when it begins.
        state.PauseTiming();
        const QString values = reply(Items, n++);
        state.ResumeTiming();
        const qint64 id =
            journal.beginWrite(printer(0), Journal::Operation::Save, {values, menuText});
        if (id <= 0 || !journal.finishWrite(id, {{"s0n", "50.5"}}, Journal::Outcome::Succeeded)) {
            state.SkipWithError("write failed");
            return;
        }
    }
}
BENCHMARK(BM_JournalWrite)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The first write with a template the journal has not seen (a printer model or firmware new to
// it): the template is made compact and kept as well, once.
void BM_JournalWriteNewTemplate(benchmark::State &state)
{
    QTemporaryDir dir;
    Journal journal;
    if (!journal.open(dir.filePath("journal.sqlite"))) {
        state.SkipWithError("journal cannot be opened");
        return;
    }
    const QString base = menu(Items);
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QString menuText = base;
        menuText.replace(QStringLiteral("Page 0"), QStringLiteral("Page 0 of model %1").arg(n));
        const QString values = reply(Items, n++);
        state.ResumeTiming();
        const qint64 id =
            journal.beginWrite(printer(n), Journal::Operation::Save, {values, menuText});
        if (id <= 0 || !journal.finishWrite(id, {{"s0n", "50.5"}}, Journal::Outcome::Succeeded)) {
            state.SkipWithError("write failed");
            return;
        }
    }
}
BENCHMARK(BM_JournalWriteNewTemplate)->Unit(benchmark::kMillisecond)->MinTime(2.0);

std::unique_ptr<QTemporaryDir> g_listing;

// Filled on first use only: a run that leaves the listing out does not wait for it.
QString listingJournal()
{
    if (!g_listing) {
        g_listing = std::make_unique<QTemporaryDir>();
        Journal journal;
        journal.open(g_listing->filePath("journal.sqlite"));
        const QString menuText = menu(ListingItems);
        for (int v = 0; v < VersionsEach; ++v) {
            for (int p = 0; p < Printers; ++p) {
                const qint64 id =
                    journal.beginWrite(printer(p), Journal::Operation::Apply,
                                       {reply(ListingItems, v * Printers + p), menuText});
                journal.finishWrite(id, {}, Journal::Outcome::Succeeded);
            }
        }
    }
    return g_listing->filePath("journal.sqlite");
}

void BM_HistoryPageOpens(benchmark::State &state)
{
    const QString path = listingJournal();
    for (auto _ : state) {
        Journal journal;
        HistoryModel model;
        if (!journal.open(path, Journal::OpenMode::ExistingOnly) || !model.reload(journal) ||
            model.rowCount() != Printers) {
            state.SkipWithError("listing failed");
            return;
        }
        benchmark::DoNotOptimize(model.rowCount(model.index(0, 0)));
    }
}
BENCHMARK(BM_HistoryPageOpens)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_DiffOfTwoVersions(benchmark::State &state)
{
    QTemporaryDir dir;
    Journal journal;
    journal.open(dir.filePath("journal.sqlite"));
    const QString menuText = menu(Items);
    const qint64 a =
        journal.beginWrite(printer(0), Journal::Operation::Save, {reply(Items, 1), menuText});
    const qint64 b =
        journal.beginWrite(printer(0), Journal::Operation::Save, {reply(Items, 2), menuText});
    QList<VersionDiff::Row> rows;
    Journal::Error error;
    for (auto _ : state) {
        if (!VersionDiff::between(journal, a, b, &rows, &error)) {
            state.SkipWithError("diff failed");
            return;
        }
        benchmark::DoNotOptimize(rows.size());
    }
}
BENCHMARK(BM_DiffOfTwoVersions)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The first comparison on a template: it is read as well.
void BM_FirstDiffOnATemplate(benchmark::State &state)
{
    QTemporaryDir dir;
    Journal journal;
    journal.open(dir.filePath("journal.sqlite"));
    const QString menuText = menu(Items);
    const qint64 a =
        journal.beginWrite(printer(0), Journal::Operation::Save, {reply(Items, 1), menuText});
    const qint64 b =
        journal.beginWrite(printer(0), Journal::Operation::Save, {reply(Items, 2), menuText});
    QList<VersionDiff::Row> rows;
    Journal::Error error;
    for (auto _ : state) {
        // Forgetting frees what the last round read: not part of a first comparison.
        state.PauseTiming();
        VersionDiff::forgetTemplates();
        state.ResumeTiming();
        if (!VersionDiff::between(journal, a, b, &rows, &error)) {
            state.SkipWithError("diff failed");
            return;
        }
        benchmark::DoNotOptimize(rows.size());
    }
}
BENCHMARK(BM_FirstDiffOnATemplate)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_listing.reset();
    return 0;
}
