// Form generation cost against a reference measured in the same run: the same widgets, bare
// (no style sheets, no engine, no form model), placed in a grid. Prints the time ratio per size,
// the growth exponent from 250 to 2000 items, and the memory ratio of a 2000-item form with every
// page shown against the same items as bare widgets (each measured in a process of its own).

#include "adminsettingsoption.h"
#include "adminsettingswidget.h"
#include "widgetengine.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QGridLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLoggingCategory>
#include <QProcess>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr int ItemsPerPage = 50;
// A memory measurement runs in a process of its own; it takes seconds.
constexpr int MemoryRunTimeoutMs = 5 * 60 * 1000;
constexpr int Sizes[] = {250, 500, 1000, 2000};

struct Fixture
{
    QString values;
    QString menu;
};

QJsonObject item(const QString &key, const char *ctrl)
{
    return QJsonObject{
        {"key", key}, {"ctrl", QLatin1String(ctrl)}, {"label", key}, {"tip", "tip of " + key}};
}

// n items in blocks of five: a select with two groups of children (two items each), so that a
// fifth of the items are selects with children and half of the children are hidden.
Fixture makeFixture(int n)
{
    QJsonArray pages;
    QJsonArray values;
    QJsonArray params;
    auto addValue = [&values](const QString &key, const QString &val) {
        values.append(QJsonObject{{"key", key}, {"val", val}, {"dflt", val}});
    };
    for (int i = 0; i < n / 5; ++i) {
        const QString p = QStringLiteral("s%1").arg(i);
        QJsonObject select = item(p, "select");
        select.insert("option", QJsonArray{"X", "Y", "Z"});
        QJsonObject num = item(p + "n", "number");
        num.insert("range", QJsonObject{{"min", 0}, {"max", 100}, {"step", 0.5}});
        num.insert("unit", "mm");
        QJsonObject sub = item(p + "c", "select");
        sub.insert("option", QJsonArray{"On", "Off"});
        select.insert("children", QJsonObject{{"X", QJsonArray{num, item(p + "t", "text")}},
                                              {"Y", QJsonArray{item(p + "i", "ipv4"), sub}}});
        params.append(select);
        addValue(p, "X");
        addValue(p + "n", "12.5");
        addValue(p + "t", "text");
        addValue(p + "i", "192.168.0.1");
        addValue(p + "c", "On");
        if ((i + 1) * 5 % ItemsPerPage == 0 || i + 1 == n / 5) {
            pages.append(QJsonObject{{"section", QStringLiteral("Page %1").arg(pages.size())},
                                     {"params", params}});
            params = QJsonArray();
        }
    }
    Fixture f;
    f.values = QString::fromUtf8(QJsonDocument(values).toJson(QJsonDocument::Compact));
    f.menu = QString::fromUtf8(
        QJsonDocument(QJsonObject{{"template", pages}}).toJson(QJsonDocument::Compact));
    return f;
}

// Lays every page out, which polishes every widget (style sheets included).
void layOut(const QList<QWidget *> &pages)
{
    for (QWidget *page : pages) {
        page->adjustSize();
    }
}

void BM_Form(benchmark::State &state)
{
    const int n = int(state.range(0));
    const Fixture f = makeFixture(n);
    for (auto _ : state) {
        WidgetEngine engine;
        engine.analysisSettingsAndDefault(f.values);
        engine.analysisReadMenu(f.menu);
        engine.clearOptions();
        engine.setEngineMode(GENERATE_OPTIONS);
        engine.startEngine();
        QList<QWidget *> pages;
        for (AdminSettingsOption *page : engine.pageWidgetList) {
            pages.append(page);
        }
        layOut(pages);
        state.PauseTiming();
        qDeleteAll(pages);
        // Events the widgets posted (layout requests and the like) would pile up from one
        // iteration to the next and slow every later one: deliver them outside the timing.
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.SetComplexityN(n);
}

// The window's whole path for a new form: generation, then the settings pages take the pages
// (section list, counts of settings that differ from their default, the first page shown).
void BM_FormOnPages(benchmark::State &state)
{
    const int n = int(state.range(0));
    const Fixture f = makeFixture(n);
    AdminSettingsWidget screen;
    screen.resize(1440, 810);
    screen.show();
    for (auto _ : state) {
        auto *engine = new WidgetEngine;
        engine->SetadminSetWidget(&screen);
        engine->analysisSettingsAndDefault(f.values);
        engine->analysisReadMenu(f.menu);
        engine->clearOptions();
        engine->setEngineMode(GENERATE_OPTIONS);
        engine->startEngine();
        screen.setSectionList(engine->pageTitleList);
        screen.setPages(&engine->pageWidgetList);
        state.PauseTiming();
        // The next form replaces these pages; the engine goes with its form.
        QList<AdminSettingsOption *> none;
        screen.setPages(&none);
        delete engine;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

// What the settings pages add to a new form: the per-page counts of settings that differ from
// their default, counted from the values (not the widgets).
void BM_DefaultCounts(benchmark::State &state)
{
    const Fixture f = makeFixture(int(state.range(0)));
    WidgetEngine engine;
    engine.analysisSettingsAndDefault(f.values);
    engine.analysisReadMenu(f.menu);
    engine.clearOptions();
    engine.setEngineMode(GENERATE_OPTIONS);
    engine.startEngine();
    for (auto _ : state)
        benchmark::DoNotOptimize(engine.defaultDifferenceCounts());
    qDeleteAll(engine.pageWidgetList);
}

// Showing a page styles it (page style sheet, control looks): the cost of one 50-item page,
// paid when the operator first turns to it.
void BM_StylePage(benchmark::State &state)
{
    const Fixture f = makeFixture(ItemsPerPage);
    for (auto _ : state) {
        state.PauseTiming();
        WidgetEngine engine;
        engine.analysisSettingsAndDefault(f.values);
        engine.analysisReadMenu(f.menu);
        engine.setEngineMode(GENERATE_OPTIONS);
        engine.startEngine();
        AdminSettingsOption *page = engine.pageWidgetList.value(0);
        state.ResumeTiming();
        page->ensureStyled();
        page->adjustSize();
        state.PauseTiming();
        delete page;
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

// The same widgets per item (caption, value control of the same kind, default label), bare:
// no style sheets, no engine, placed in a grid of 50 rows a page.
QList<QWidget *> bareForm(int n)
{
    QList<QWidget *> pages;
    QGridLayout *grid = nullptr;
    QWidget *page = nullptr;
    for (int i = 0; i < n; ++i) {
        if (i % ItemsPerPage == 0) {
            page = new QWidget;
            auto *box = new QVBoxLayout(page);
            grid = new QGridLayout;
            box->addLayout(grid);
            for (int c = 0; c < 4; ++c) {
                grid->addWidget(new QLabel(QStringLiteral("h"), page), 0, c);
            }
            pages.append(page);
        }
        const int row = grid->rowCount();
        QWidget *value = nullptr;
        switch (i % 5) {
        case 0:
        case 4: {
            auto *combo = new QComboBox(page);
            combo->addItems({"X", "Y", "Z"});
            value = combo;
            break;
        }
        case 1: {
            auto *spin = new QDoubleSpinBox(page);
            spin->setValue(12.5);
            value = spin;
            break;
        }
        default:
            value = new QLineEdit(QStringLiteral("text"), page);
            break;
        }
        grid->addWidget(new QLabel(QStringLiteral("caption"), page), row, 0);
        grid->addWidget(value, row, 1);
        grid->addWidget(new QLabel(QStringLiteral("default"), page), row, 3);
    }
    return pages;
}

void BM_Bare(benchmark::State &state)
{
    const int n = int(state.range(0));
    for (auto _ : state) {
        const QList<QWidget *> pages = bareForm(n);
        layOut(pages);
        state.PauseTiming();
        qDeleteAll(pages);
        // Events the widgets posted (layout requests and the like) would pile up from one
        // iteration to the next and slow every later one: deliver them outside the timing.
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.SetComplexityN(n);
}

// Resident set size in kB from /proc (0 where there is none).
long readStatus(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    const QList<QByteArray> lines = status.readAll().split('\n');
    for (const QByteArray &line : lines) {
        if (line.startsWith(field)) {
            return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toLong();
        }
    }
    return 0;
}

class Collector : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.run_type == Run::RT_Iteration) {
                times[run.benchmark_name()] = run.GetAdjustedCPUTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

// Memory of 2000 items in a process of their own (a process that has run the timed
// benchmarks reuses the memory they freed), after one page of each: "bare" the same widgets
// without the engine, "form" a form put on settings pages already shown, as the window shows it,
// every page turned to once.
int measureMemory(const std::string &what)
{
    constexpr int Items = 2000;
    // One page of each first, so that what every process pays once (fonts, styles, the
    // resources) is not counted against the 2000 items.
    {
        const QList<QWidget *> pages = bareForm(ItemsPerPage);
        layOut(pages);
        qDeleteAll(pages);
        const Fixture f = makeFixture(ItemsPerPage);
        AdminSettingsWidget screen;
        screen.show();
        WidgetEngine engine;
        engine.analysisSettingsAndDefault(f.values);
        engine.analysisReadMenu(f.menu);
        engine.setEngineMode(GENERATE_OPTIONS);
        engine.startEngine();
        screen.setSectionList(engine.pageTitleList);
        screen.setPages(&engine.pageWidgetList);
        QCoreApplication::processEvents();
    }
    // The settings pages, empty, already shown at their size: the window owns them and their
    // backing store (1440 x 810 x 4 bytes, some 4.5 MB) whether a form is on them or not, so
    // they are not counted against the form.
    std::unique_ptr<AdminSettingsWidget> screen;
    if (what != "bare") {
        screen = std::make_unique<AdminSettingsWidget>();
        screen->resize(1440, 810);
        screen->show();
    }
    QCoreApplication::processEvents();
    const long before = readStatus("VmRSS:");
    if (what == "bare") {
        const QList<QWidget *> pages = bareForm(Items);
        layOut(pages);
        std::printf("%ld\n", readStatus("VmRSS:") - before);
        qDeleteAll(pages);
        return 0;
    }
    const Fixture f = makeFixture(Items);
    WidgetEngine engine;
    engine.analysisSettingsAndDefault(f.values);
    engine.analysisReadMenu(f.menu);
    engine.setEngineMode(GENERATE_OPTIONS);
    engine.startEngine();
    screen->setSectionList(engine.pageTitleList);
    screen->setPages(&engine.pageWidgetList);
    QCoreApplication::processEvents();
    const long shown = readStatus("VmRSS:");
    for (int row = 0; row < engine.pageWidgetList.size(); ++row) {
        screen->sectionList()->setCurrentRow(row);
        QCoreApplication::processEvents();
    }
    std::printf("%ld %ld\n", shown - before, readStatus("VmRSS:") - before);
    return 0;
}

} // namespace

BENCHMARK(BM_Form)->Arg(250)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormOnPages)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DefaultCounts)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StylePage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bare)->Arg(250)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    qputenv("QT_LOGGING_RULES", "default.debug=false;default.warning=false");
    QApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("default.*=false"));
    if (argc > 1 && std::strncmp(argv[1], "--memory=", 9) == 0)
        return measureMemory(argv[1] + 9);
    benchmark::Initialize(&argc, argv);
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);

    std::printf("\nform / bare widgets, time to build (goal <= 1.5):\n");
    for (int n : Sizes) {
        const double form = collector.times["BM_Form/" + std::to_string(n)];
        const double bare = collector.times["BM_Bare/" + std::to_string(n)];
        if (form > 0 && bare > 0) {
            std::printf("  %5d items: %.2f\n", n, form / bare);
        }
    }
    const double t250 = collector.times["BM_Form/250"];
    const double t2000 = collector.times["BM_Form/2000"];
    if (t250 > 0 && t2000 > 0) {
        std::printf("growth exponent 250 -> 2000 items (goal <= 1.15): %.3f\n",
                    std::log(t2000 / t250) / std::log(2000.0 / 250.0));
    }

    // Memory, each side in a process of its own (see measureMemory).
    const auto measured = [](const char *what) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--memory=") + QLatin1String(what)});
        if (!child.waitForFinished(MemoryRunTimeoutMs))
            return QList<QByteArray>();
        return child.readAllStandardOutput().trimmed().split(' ');
    };
    const QList<QByteArray> bareKb = measured("bare");
    const QList<QByteArray> formKb = measured("form");
    if (!bareKb.isEmpty() && formKb.size() == 2 && bareKb.first().toDouble() > 0) {
        const double bare = bareKb.first().toDouble();
        const double form = formKb.at(1).toDouble();
        std::printf("2000-item form, every page shown / bare widgets, memory (goal <= 1.5): %.2f "
                    "(+%.0f kB against +%.0f kB; +%s kB with the first page shown)\n",
                    form / bare, form, bare, formKb.first().constData());
    }

    const double style = collector.times["BM_StylePage"];
    const double bare250 = collector.times["BM_Bare/250"];
    if (style > 0 && bare250 > 0) {
        std::printf("styling one %d-item page when first shown: %.1f ms (bare 50 items: %.1f ms)\n",
                    ItemsPerPage, style, bare250 / 5.0);
    }

    return 0;
}
