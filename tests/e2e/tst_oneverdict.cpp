// One table of cases, three ways in: the same values entered in the window's form, given to
// `rureruvud-cli set` and applied by the Printers page to a printer with the same menu and
// values must get the same verdict: the same settings refused with the same reasons, or the
// same values written. The printer here names its settings its own way.

#include "adminsettingswidget.h"
#include "adoptioncombobox.h"
#include "clirun.h"
#include "fleetrunner.h"
#include "modalanswerer.h"
#include "printerspage.h"
#include "settingscontrol.h"
#include "settingsfile.h"
#include "simtcpserver.h"
#include "simulatedprinter.h"
#include "testfolders.h"
#include "uilanguage.h"
#include "widgetengine.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

#include <memory>

namespace {

const char *const kTemplate = R"({"template":[
 {"section":"Print","params":[
  {"key":"density","ctrl":"number","label":"Density","range":{"min":0,"max":30,"step":1}},
  {"key":"media_width","ctrl":"number","label":"Media Width","unit":"mm",
   "range":{"min":10,"max":120,"step":0.1}},
  {"key":"print_width","ctrl":"number","label":"Print Width","unit":"mm",
   "range":{"min":10,"max":120,"step":0.1},"refRange":{"max":"media_width"}},
  {"key":"location","ctrl":"text","label":"Location","strLen":{"max":10}}
 ]},
 {"section":"Wireless","params":[
  {"key":"wlan_auth","ctrl":"select","label":"Security","option":["Open","WPA2","WPA3"],
   "children":{"WPA2":[{"key":"wpa_pass","ctrl":"text","label":"Passphrase",
                        "strLen":{"min":8,"max":63}}],
               "WPA3":[{"key":"sae_pass","ctrl":"text","label":"SAE Password",
                        "strLen":{"min":8,"max":63}}]}}
 ]}
]})";

const char *const kValues = R"([
  {"key":"density","val":"12"},
  {"key":"media_width","val":"100.0"},
  {"key":"print_width","val":"100.0"},
  {"key":"location","val":"Shop"},
  {"key":"wlan_auth","val":"Open"},
  {"key":"wpa_pass","val":""},
  {"key":"sae_pass","val":""}
])";

// The verdict: what is refused ("key: reason", sorted) or, when nothing is, what is written.
struct Verdict
{
    QStringList refused;
    QJsonObject written;
};

QString describe(const Verdict &v)
{
    return QStringLiteral("refused [%1] written %2")
        .arg(v.refused.join(QStringLiteral(" | ")),
             QString::fromUtf8(QJsonDocument(v.written).toJson(QJsonDocument::Compact)));
}

// "key: reason" lines of a command's message, in key order.
QStringList refusedLines(const QString &text)
{
    QStringList lines;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (trimmed.contains(QStringLiteral(": ")) && !trimmed.contains(QStringLiteral("written")))
            lines.append(trimmed);
    }
    lines.sort();
    return lines;
}

// A simulated printer with the case's menu and values, on a loopback port of its own.
struct Printer
{
    std::shared_ptr<SimulatedPrinter> sim = std::make_shared<SimulatedPrinter>();
    std::unique_ptr<SimTcpServer> server;
    int port = 0;

    Printer()
    {
        QString error;
        if (!sim->setData(sim->deviceInfo(), QJsonDocument::fromJson(kTemplate).object(),
                          QJsonDocument::fromJson(kValues).array(), &error))
            qFatal("%s", qPrintable(error));
        server = std::make_unique<SimTcpServer>(sim);
        if (server->listen(QHostAddress::LocalHost, 0))
            port = server->port();
    }
    // The values the printer holds now that differ from what it held.
    QJsonObject changed() const
    {
        QJsonObject out;
        for (const QJsonValue &entry : QJsonDocument::fromJson(kValues).array()) {
            const QString key = entry.toObject().value(QStringLiteral("key")).toString();
            const QString before = entry.toObject().value(QStringLiteral("val")).toString();
            if (sim->value(key) != before)
                out.insert(key, sim->value(key));
        }
        return out;
    }
};

} // namespace

class TestOneVerdict : public QObject
{
    Q_OBJECT

private:
    // The journal, the log and the file dialog's memory go to folders of the test's own.
    TemporaryUserFolders m_userFolders;

    // Each way in runs a child process or a form against a fresh printer; a run takes a second.
    static constexpr int RunWaitMs = 120000;
    QTemporaryDir m_dir;
    QTranslator m_english;

    // The window: each value entered in its control as the operator would, then a save.
    Verdict throughTheForm(const QStringList &edits)
    {
        Verdict verdict;
        AdminSettingsWidget pages;
        auto *engine = new WidgetEngine(&pages);
        engine->SetadminSetWidget(&pages);
        engine->analysisSettingsAndDefault(QString::fromUtf8(kValues));
        engine->analysisReadMenu(QString::fromUtf8(kTemplate));
        engine->clearOptions();
        engine->setEngineMode(GENERATE_OPTIONS);
        engine->startEngine();
        pages.setSectionList(engine->pageTitleList);
        pages.setPages(&engine->pageWidgetList);
        pages.show();
        for (const QString &edit : edits) {
            const QString key = edit.section(QLatin1Char('='), 0, 0);
            const QString value = edit.section(QLatin1Char('='), 1);
            QWidget *box = engine->findControlByKey(key);
            if (box == nullptr)
                qFatal("no control for %s", qPrintable(key));
            if (auto *combo = qobject_cast<AdOptionCombobox *>(box)) {
                combo->setCurrentIndex(combo->findValue(value));
                continue;
            }
            // Typed, on the page that holds it.
            for (int row = 0; row < pages.sectionList()->count(); ++row) {
                pages.sectionList()->setCurrentRow(row);
                if (pages.pageArea()->widget()->isAncestorOf(box))
                    break;
            }
            box->setFocus(Qt::OtherFocusReason);
            if (auto *line = qobject_cast<QLineEdit *>(box))
                line->selectAll();
            else if (auto *spin = qobject_cast<QAbstractSpinBox *>(box))
                spin->selectAll();
            QTest::keyClick(box, Qt::Key_Delete);
            QTest::keyClicks(box, value);
        }
        // The save's own check: a message naming each refused setting, or the values written.
        ModalAnswerer answerer(ModalAnswerer::pressButton(QStringLiteral("Confirm(0)")));
        if (engine->CheckOptions()) {
            engine->getCurrentOptions(verdict.written, false);
            return verdict;
        }
        const QString message = answerer.texts().value(0);
        const FormModel &model = engine->model();
        for (const FormModel::Problem &p : model.problems()) {
            // The window names a setting by page and caption: the message must hold it.
            if (!message.contains(p.line()))
                qWarning("the message does not name %s: %s", qPrintable(p.line()),
                         qPrintable(message));
            else
                verdict.refused.append(p.key + QStringLiteral(": ") + p.reason);
        }
        verdict.refused.sort();
        return verdict;
    }

    Verdict throughTheCommandLine(const QStringList &edits)
    {
        Verdict verdict;
        Printer printer;
        const CliRun run =
            CliRun::run(QStringList{QStringLiteral("--fast"),
                                    QStringLiteral("--tcp=127.0.0.1:%1").arg(printer.port),
                                    QStringLiteral("set")} +
                        edits);
        if (run.exitCode != 0) {
            verdict.refused = refusedLines(QString::fromUtf8(run.err));
            return verdict;
        }
        // What the printer holds now; the report names the same keys (secrets masked).
        verdict.written = printer.changed();
        if (run.json().object().value(QStringLiteral("written")).toObject().keys() !=
            verdict.written.keys())
            verdict.refused.append(QStringLiteral("the report names other keys"));
        return verdict;
    }

    // The Printers page applies a settings file of the values; the settings of one printer are
    // included, as the form of the printer itself writes them.
    Verdict throughThePrintersPage(const QStringList &edits)
    {
        Verdict verdict;
        Printer printer;
        QJsonObject values;
        for (const QString &edit : edits)
            values.insert(edit.section(QLatin1Char('='), 0, 0), edit.section(QLatin1Char('='), 1));
        const QString file = m_dir.filePath(QStringLiteral("case.cfg"));
        if (!SettingsFile::write(file, values))
            qFatal("cannot write the case's file");
        PrintersPage page;
        page.runner()->setProgram(QStringLiteral(RRV_CLI));
        page.runner()->setFastLink(true);
        page.setConfirmer([](const QString &) { return true; });
        page.includeUniqueBox()->setChecked(true);
        page.addPrinter(QStringLiteral("127.0.0.1"), printer.port);
        QSignalSpy done(page.runner(), &FleetRunner::allFinished);
        if (!page.applySettingsFile(file) || !done.wait(RunWaitMs))
            qFatal("the run did not end");
        if (page.runner()->outcome(0) == FleetRunner::Succeeded) {
            verdict.written = printer.changed();
        } else {
            // The row's tool tip holds what the command said.
            verdict.refused =
                refusedLines(page.table()->item(0, PrintersPage::ResultColumn)->toolTip());
        }
        return verdict;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(UiLanguage::loadEmbedded(m_english, QStringLiteral("en")));
        QCoreApplication::installTranslator(&m_english);
    }

    void sameVerdictEverywhere_data()
    {
        QTest::addColumn<QStringList>("edits");
        QTest::addColumn<QStringList>("refused");
        QTest::addColumn<QJsonObject>("written");
        QTest::newRow("acceptable") << QStringList{"density=20", "location=Back"} << QStringList()
                                    << QJsonObject{{"density", "20"}, {"location", "Back"}};
        QTest::newRow("beyond the maximum")
            << QStringList{"density=45"} << QStringList{"density: must be at most 30"}
            << QJsonObject();
        QTest::newRow("beyond a bound that follows another setting")
            << QStringList{"print_width=105"}
            << QStringList{"print_width: must be at most 100.0, the value of \"Media Width\""}
            << QJsonObject();
        QTest::newRow("a bound that follows the edit")
            << QStringList{"media_width=50"}
            << QStringList{"print_width: must be at most 50, the value of \"Media Width\""}
            << QJsonObject();
        QTest::newRow("more decimals than the step")
            << QStringList{"media_width=99.55"}
            << QStringList{"media_width: must have at most 1 decimal"} << QJsonObject();
        QTest::newRow("too long") << QStringList{"location=Back office 2"}
                                  << QStringList{"location: must be at most 10 characters long"}
                                  << QJsonObject();
        QTest::newRow("a choice that shows an empty child")
            << QStringList{"wlan_auth=WPA3"}
            << QStringList{"sae_pass: must be at least 8 characters long (shown by the new value "
                           "of \"Security\")"}
            << QJsonObject();
        QTest::newRow("the child filled in")
            << QStringList{"wlan_auth=WPA3", "sae_pass=long enough"} << QStringList()
            << QJsonObject{{"wlan_auth", "WPA3"}, {"sae_pass", "long enough"}};
        QTest::newRow("both widths, the print within the media")
            << QStringList{"media_width=60", "print_width=58.5"} << QStringList()
            << QJsonObject{{"media_width", "60.0"}, {"print_width", "58.5"}};
    }

    void sameVerdictEverywhere()
    {
        QFETCH(QStringList, edits);
        QFETCH(QStringList, refused);
        QFETCH(QJsonObject, written);
        const Verdict expected{refused, written};
        const Verdict form = throughTheForm(edits);
        QVERIFY2(describe(form) == describe(expected), qPrintable("form: " + describe(form)));
        const Verdict cli = throughTheCommandLine(edits);
        QVERIFY2(describe(cli) == describe(expected), qPrintable("cli: " + describe(cli)));
        const Verdict page = throughThePrintersPage(edits);
        QVERIFY2(describe(page) == describe(expected), qPrintable("page: " + describe(page)));
    }
};

QTEST_MAIN(TestOneVerdict)
#include "tst_oneverdict.moc"
