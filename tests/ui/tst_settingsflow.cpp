#include "adminsettingsoption.h"
#include "adminsettingswidget.h"
#include "errorcodes.h"
#include "filekinds.h"
#include "flowhost.h"
#include "keystore.h"
#include "printerinfo.h"
#include "sessionrig.h"
#include "settingsfile.h"
#include "settingsflow.h"
#include "widgetengine.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// The window's part of the settings flow, in small: messages are kept, pages are owned by a
// stand-in window.
class StandInHost : public FlowHost
{
public:
    QStringList tips;
    // Owns the pages added to it, as the window's page stack does.
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();

    // What the busy dialog was asked to do and the messages, in order.
    QStringList events;

    void showTip(int, const QString &text) override
    {
        tips.append(text);
        events.append(QStringLiteral("tip"));
    }
    QStringList questions;
    int askTip(int, const QString &text) override
    {
        questions.append(text);
        return 0;
    }
    void holdBusy(bool hold) override
    {
        events.append(hold ? QStringLiteral("hold") : QStringLiteral("release"));
    }
    void showBusyPhase(const QString &phase) override
    {
        events.append(QStringLiteral("phase: ") + phase);
    }
    bool connectedGuard(bool) override { return true; }
    QString portName() const override { return QStringLiteral("Network"); }
    QWidget *dialogParent() override { return window.get(); }
    void addPage(QWidget *page) override { page->setParent(window.get()); }
    QWidget *currentPage() const override { return m_current; }
    void showWorkPage(QWidget *page) override { m_current = page; }
    void showHomePage() override { m_current = nullptr; }
    void disconnectAfterRestart() override {}

private:
    QWidget *m_current = nullptr;
};

// The session rig with the real form engine, the printer information and the settings flow over
// the stand-in host. The engine may be told to report a failure once it has made its pages (an
// error reported while the form was being built).
struct FlowRig : SessionRig
{
    FlowRig()
    {
        flow = std::make_unique<SettingsFlow>(&host, session.get(), &engine, &printerInfo, nullptr);
        QObject::connect(&engine, &WidgetEngine::workCompleted, &engine, [this] {
            for (QWidget *page : qAsConst(engine.pageWidgetList))
                madePages.append(page);
            if (engineFails)
                emit engine.communicateError(ErrorCodes::ERR_READ_MENU);
        });
    }
    ~FlowRig() override { flow.reset(); }

    // Reads the settings into the form; whether the flow went on.
    bool readForm()
    {
        bool ended = false;
        bool ok = false;
        flow->readSettings([&](bool goOn) {
            ok = goOn;
            ended = true;
        });
        return QTest::qWaitFor([&ended] { return ended; }, 20000) && ok;
    }

    // Deletes the window the flow's pages live in, as closing the program does, and whatever
    // waits for a later deletion; true when no page the engine made outlives it.
    bool noPageOutlivesTheWindow()
    {
        host.window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (const QPointer<QWidget> &page : qAsConst(madePages)) {
            if (!page.isNull())
                return false;
        }
        return true;
    }

    bool engineFails = false;
    // Every page the engine made, watched until it is deleted.
    QList<QPointer<QWidget>> madePages;
    WidgetEngine engine;
    PrinterInfo printerInfo;
    StandInHost host;
    std::unique_ptr<SettingsFlow> flow;
};

} // namespace

// The settings flow's reading of the form: whatever becomes of a generation, every page the
// engine made has an owner that deletes it.
class TestSettingsFlow : public QObject
{
    Q_OBJECT

private slots:
    void init() { KeyStore::resetSession(); }

    void everyPageHasAnOwner_data()
    {
        QTest::addColumn<bool>("earlierForm");
        QTest::addColumn<bool>("engineFails");
        QTest::newRow("form built") << false << false;
        QTest::newRow("generation failed") << false << true;
        QTest::newRow("generation failed, a form shown before") << true << true;
    }
    void everyPageHasAnOwner()
    {
        QFETCH(bool, earlierForm);
        QFETCH(bool, engineFails);
        FlowRig rig;
        QVERIFY(rig.server->port() != 0);
        QVERIFY(rig.connectPrinter().ok);
        if (earlierForm) {
            QVERIFY(rig.readForm());
            QVERIFY(!rig.engine.pageWidgetList.isEmpty());
        }
        rig.engineFails = engineFails;
        QCOMPARE(rig.readForm(), !engineFails);
        // The sample printer's menu has pages: the engine made them before the step ended.
        QVERIFY(rig.madePages.size() > (earlierForm ? 2 : 1));

        if (engineFails) {
            // Nothing is left of a form that failed, nor of the one before it, which the engine
            // forgot when it began the new one: it could neither be saved nor exported.
            QVERIFY(rig.engine.pageWidgetList.isEmpty());
            QCOMPARE(rig.engine.rowCount(), 0);
            if (earlierForm)
                QCOMPARE(rig.flow->pages()->sectionList()->count(), 0);
        } else {
            QCOMPARE(rig.flow->pages()->sectionList()->count(), rig.engine.pageWidgetList.size());
        }
        QVERIFY2(rig.noPageOutlivesTheWindow(), "a page of the form is owned by nobody");
    }

    // The busy dialog is held from the read through the building of the form, names that
    // phase, and is let go before any message (a message is never read under it).
    void busyDialogSpansTheFormBuild_data()
    {
        QTest::addColumn<bool>("readFails");
        QTest::addColumn<bool>("engineFails");
        QTest::addColumn<QStringList>("expected");
        const QString building = QStringLiteral("phase: Building the form...");
        QTest::newRow("form built") << false << false << QStringList{"hold", building, "release"};
        QTest::newRow("form fails")
            << false << true << QStringList{"hold", building, "tip", "release"};
        QTest::newRow("read fails") << true << false << QStringList{"hold", "release"};
    }
    void busyDialogSpansTheFormBuild()
    {
        QFETCH(bool, readFails);
        QFETCH(bool, engineFails);
        QFETCH(QStringList, expected);
        FlowRig rig;
        QVERIFY(rig.connectPrinter().ok);
        rig.engineFails = engineFails;
        if (readFails)
            rig.printer->setFault(SimulatedPrinter::BadCheckSum);
        QCOMPARE(rig.readForm(), !readFails && !engineFails);
        // The engine's own error message comes while the hold lasts: the window closes a
        // held busy dialog before any message, which the window's test shows.
        QCOMPARE(rig.host.events, expected);
    }

    // The reset question names what will change when the form is open: the printer's values
    // that differ from their defaults. Without the form it warns in general words only.
    void resetQuestionNamesTheChanges()
    {
        FlowRig rig;
        QVERIFY(rig.connectPrinter().ok);
        rig.flow->onResetSettings();
        QCOMPARE(rig.host.questions.size(), 1);
        QVERIFY(!rig.host.questions.first().contains(QStringLiteral("These values change:")));

        QVERIFY(rig.readForm());
        rig.host.questions.clear();
        // The printer's values are what a reset changes, not the operator's edits.
        const QList<FormModel::DefaultChange> changes = rig.engine.model().resetChanges();
        rig.flow->onResetSettings();
        QCOMPARE(rig.host.questions.size(), 1);
        const QString question = rig.host.questions.first();
        QVERIFY2(question.contains(QStringLiteral("the network settings too")),
                 qPrintable(question));
        // The simulated printer holds values off their defaults.
        QVERIFY(!changes.isEmpty());
        QVERIFY(question.contains(QStringLiteral("These values change:")));
        const FormModel::DefaultChange &first = changes.first();
        QVERIFY2(question.contains(first.place.label + QStringLiteral(" (") +
                                   first.place.pageTitle + QStringLiteral("): ")),
                 qPrintable(question));
        // Cancel (the stand-in answers 0) writes nothing.
        QCOMPARE(rig.session->state(), PrinterSession::State::ConfigurationMode);
    }

    // The window's export writes only in place of a regular file: whatever else stands at the
    // chosen name is left as it was, and the operator is told why nothing was written.
    void exportReplacesRegularFilesOnly_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason"); // empty: exported
        QTest::newRow("regular file") << "regular file" << QString();
        QTest::newRow("named pipe") << "named pipe"
                                    << "not a regular file";
        QTest::newRow("socket") << "socket"
                                << "not a regular file";
        QTest::newRow("folder") << "folder"
                                << "a folder, not a file";
        QTest::newRow("symbolic link loop") << "symbolic link loop"
                                            << "a symbolic link loop";
    }
    void exportReplacesRegularFilesOnly()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        FlowRig rig;
        QVERIFY(rig.connectPrinter().ok);
        QVERIFY(rig.readForm());
        QTemporaryDir dir;
        const QString path = dir.filePath("printer.cfg");
        const QString made = FileKinds::make(kind, path);
        QVERIFY2(made.isEmpty(), qPrintable(made));
        const mode_t typeBefore = FileKinds::typeAt(path);
        rig.flow->setSaveFileChooser([&path] { return path; });
        rig.host.tips.clear();
        rig.flow->onExportSettings();
        QCOMPARE(rig.host.tips.size(), 1);
        const QString tip = rig.host.tips.first();
        QCOMPARE(FileKinds::typeAt(path), typeBefore);
        if (reason.isEmpty()) {
            QVERIFY2(tip.startsWith("Export Successfully"), qPrintable(tip));
            // It names the file written.
            QVERIFY2(tip.contains(QDir::toNativeSeparators(path)), qPrintable(tip));
            QJsonObject back;
            QVERIFY(SettingsFile::read(path, back));
            QVERIFY(!back.isEmpty());
        } else {
            QVERIFY2(tip.startsWith("Export fail\n"), qPrintable(tip));
            QVERIFY2(tip.contains(reason), qPrintable(tip));
        }
    }

    // An import of a file that is not a settings file says why nothing was written (it used to
    // end without a word), and the printer hears nothing of it.
    void importSaysWhyNothingWasWritten_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("content"); // empty: no such file
        QTest::addColumn<QString>("reason");
        QTest::newRow("not a .cfg")
            << "values.txt" << QByteArray("darkness=3") << "is not a settings file (.cfg)";
        QTest::newRow("missing") << "gone.cfg" << QByteArray() << "cannot be read";
        QTest::newRow("damaged") << "damaged.cfg" << QByteArray(64, 'x') << "";
        QTest::newRow("readable copy") << "copy.json" << QByteArray("{}") << "(.json)";
    }
    void importSaysWhyNothingWasWritten()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        FlowRig rig;
        QVERIFY(rig.connectPrinter().ok);
        QVERIFY(rig.readForm());
        QTemporaryDir dir;
        const QString path = dir.filePath(file);
        if (!content.isEmpty()) {
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(content);
        }
        const int writes = rig.printer->stats().writes;
        rig.flow->setOpenFileChooser([&path] { return path; });
        rig.host.tips.clear();
        rig.flow->onImportSettings();
        QCOMPARE(rig.host.tips.size(), 1);
        const QString tip = rig.host.tips.first();
        QVERIFY2(tip.startsWith(QString::fromUtf8("Import error！\n")), qPrintable(tip));
        QVERIFY2(tip.contains(reason), qPrintable(tip));
        // Something after the first line says why.
        QVERIFY2(tip.section(QLatin1Char('\n'), 1).trimmed().size() > 0, qPrintable(tip));
        QCOMPARE(rig.printer->stats().writes, writes);
    }
};

QTEST_MAIN(TestSettingsFlow)
#include "tst_settingsflow.moc"
