// The History page opening on a journal of 100 printers with 100 versions each, as the operator
// waits for it: from the page's reload() to its list shown (the journal read on the page's
// worker, the model filled, the time line opened and its columns fitted on the GUI thread).
// The goal is under 200 ms. The journal lives in a temporary folder on the build's disk.

#include "historypage.h"
#include "journal.h"

#include <QApplication>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int Printers = 100;
constexpr int VersionsEach = 100;
constexpr int Items = 40;
// A read that takes longer than this counts as failed.
constexpr int LoadLimitMs = 30000;

QString menu()
{
    QJsonArray params;
    for (int i = 0; i < Items; ++i)
        params.append(QJsonObject{
            {"key", QStringLiteral("k%1").arg(i)}, {"ctrl", "text"}, {"label", "Caption"}});
    const QJsonArray pages{QJsonObject{{"section", "Page"}, {"params", params}}};
    return QString::fromUtf8(QJsonDocument(QJsonObject{{"template", pages}}).toJson());
}

QString reply(int variant)
{
    QJsonArray values;
    for (int i = 0; i < Items; ++i)
        values.append(QJsonObject{{"key", QStringLiteral("k%1").arg(i)},
                                  {"val", QStringLiteral("v%1").arg(i == 0 ? variant : i)},
                                  {"dflt", ""}});
    return QString::fromUtf8(QJsonDocument(values).toJson());
}

std::unique_ptr<QTemporaryDir> g_dir;

QString journalPath()
{
    if (!g_dir) {
        g_dir = std::make_unique<QTemporaryDir>();
        Journal journal;
        journal.open(g_dir->filePath("journal.sqlite"));
        const QString menuText = menu();
        for (int v = 0; v < VersionsEach; ++v) {
            for (int p = 0; p < Printers; ++p) {
                const Journal::PrinterIdentity printer{
                    QStringLiteral("LX-400"), QStringLiteral("SN%1").arg(p),
                    QStringLiteral("10.0.0.%1").arg(p), QStringLiteral("tcp")};
                const qint64 id = journal.beginWrite(printer, Journal::Operation::Apply,
                                                     {reply(v * Printers + p), menuText});
                journal.finishWrite(id, {}, Journal::Outcome::Succeeded);
            }
        }
    }
    return g_dir->filePath("journal.sqlite");
}

void BM_HistoryPageShown(benchmark::State &state)
{
    const QString path = journalPath();
    HistoryPage page;
    page.setJournalPath(path);
    page.resize(1024, 720);
    for (auto _ : state) {
        QEventLoop loop;
        bool ok = false;
        const QMetaObject::Connection done =
            QObject::connect(&page, &HistoryPage::loaded, &loop, [&](bool loaded) {
                ok = loaded;
                loop.quit();
            });
        QTimer::singleShot(LoadLimitMs, &loop, &QEventLoop::quit);
        page.reload();
        loop.exec();
        QObject::disconnect(done);
        if (!ok || page.model()->rowCount() != Printers) {
            state.SkipWithError("the page did not show the journal");
            return;
        }
    }
}
BENCHMARK(BM_HistoryPageShown)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_dir.reset();
    return 0;
}
