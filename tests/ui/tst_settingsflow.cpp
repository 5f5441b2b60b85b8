#include "adminsettingsoption.h"
#include "adminsettingswidget.h"
#include "datachannel.h"
#include "datadispatcher.h"
#include "filekinds.h"
#include "flowhost.h"
#include "keystore.h"
#include "linkpacer.h"
#include "operationrunner.h"
#include "printerinfo.h"
#include "settingsfile.h"
#include "settingsflow.h"
#include "simtcpserver.h"
#include "simulatedprinter.h"
#include "widgetengine.h"

#include <QListWidget>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// The protocol's waits at a tenth, so that a settings read takes about a second.
constexpr double FastPace = 0.1;

// The window's part of the settings flow, in small: the operations run for real against a
// simulated printer, the form is built by the real engine, and a step may be told to fail after
// the engine has made its pages (an error reported while the form was being built, or the
// generation itself giving up half-way).
class StandInHost : public FlowHost
{
public:
    StandInHost(OperationRunner *runner, WidgetEngine *engine) : m_runner(runner), m_engine(engine)
    {
    }

    bool engineFails = false;
    // Every page the engine made, watched until it is deleted.
    QList<QPointer<QWidget>> madePages;
    QStringList tips;
    // Owns the pages added to it, as the window's page stack does.
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();

    bool runOperation(DataDispatcher::DISPATCH_MODE mode, const QByteArray &data) override
    {
        m_error = !m_runner->run(mode, data).isEmpty();
        return !m_error;
    }
    bool runWithProgress(DataDispatcher::DISPATCH_MODE, const QByteArray &,
                         const std::function<void()> &) override
    {
        m_error = true;
        return false;
    }
    bool runEngine(int mode) override
    {
        m_engine->setEngineMode(mode);
        m_engine->startEngine();
        for (QWidget *page : qAsConst(m_engine->pageWidgetList))
            madePages.append(page);
        m_error = engineFails;
        return !m_error;
    }
    bool errorFlag() const override { return m_error; }
    void markFailed() override { m_error = true; }
    void showTip(int, const QString &text) override { tips.append(text); }
    int askTip(int, const QString &) override { return 0; }
    bool connectedGuard(bool) override { return true; }
    QString portName() const override { return QStringLiteral("Network"); }
    QWidget *dialogParent() override { return window.get(); }
    void addPage(QWidget *page) override { page->setParent(window.get()); }
    QWidget *currentPage() const override { return m_current; }
    void showWorkPage(QWidget *page) override { m_current = page; }
    void showHomePage() override { m_current = nullptr; }
    void disconnectAfterRestart() override {}
    void forgetConnection() override {}

private:
    OperationRunner *m_runner = nullptr;
    WidgetEngine *m_engine = nullptr;
    QWidget *m_current = nullptr;
    bool m_error = false;
};

// A simulated printer on loopback, a runner whose dispatcher talks to it at the fast pace, the
// engine, the printer information and the settings flow over the stand-in host.
struct FlowRig
{
    FlowRig()
    {
        server.listen(QHostAddress::LocalHost, 0);
        dispatcher = std::make_unique<DataDispatcher>(&channel, &pacer);
        dispatcher->setPortType(DataChannel::WIFI);
        dispatcher->setWificonfig(QStringLiteral("127.0.0.1"), server.port());
        runner = std::make_unique<OperationRunner>(dispatcher.get());
        host = std::make_unique<StandInHost>(runner.get(), &engine);
        flow = std::make_unique<SettingsFlow>(host.get(), runner.get(), &engine, &printerInfo,
                                              nullptr);
    }
    ~FlowRig()
    {
        flow.reset();
        host.reset();
        // The runner owns the worker thread; the dispatcher goes after it has stopped.
        runner.reset();
        dispatcher.reset();
    }

    // Deletes the window the flow's pages live in, as closing the program does, and whatever
    // waits for a later deletion; true when no page the engine made outlives it.
    bool noPageOutlivesTheWindow()
    {
        host->window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (const QPointer<QWidget> &page : qAsConst(host->madePages)) {
            if (!page.isNull())
                return false;
        }
        return true;
    }

    ScaledPacer pacer{FastPace};
    DataChannel channel;
    std::shared_ptr<SimulatedPrinter> printer = std::make_shared<SimulatedPrinter>();
    SimTcpServer server{printer};
    std::unique_ptr<DataDispatcher> dispatcher;
    std::unique_ptr<OperationRunner> runner;
    WidgetEngine engine;
    PrinterInfo printerInfo;
    std::unique_ptr<StandInHost> host;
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
        QVERIFY(rig.server.port() != 0);
        QVERIFY(rig.host->runOperation(DataDispatcher::CONNECT, QByteArray()));
        if (earlierForm) {
            rig.flow->readSettings();
            QVERIFY(!rig.host->errorFlag());
            QVERIFY(!rig.engine.pageWidgetList.isEmpty());
        }
        rig.host->engineFails = engineFails;
        rig.flow->readSettings();
        QCOMPARE(rig.host->errorFlag(), engineFails);
        // The sample printer's menu has pages: the engine made them before the step ended.
        QVERIFY(rig.host->madePages.size() > (earlierForm ? 2 : 1));

        if (engineFails) {
            // Nothing is left of a form that failed, nor of the one before it, which the engine
            // forgot when it began the new one: it could neither be saved nor exported.
            QVERIFY(rig.engine.pageWidgetList.isEmpty());
            QVERIFY(rig.engine.pageControls.isEmpty());
            if (earlierForm)
                QCOMPARE(rig.flow->pages()->sectionList()->count(), 0);
        } else {
            QCOMPARE(rig.flow->pages()->sectionList()->count(), rig.engine.pageWidgetList.size());
        }
        QVERIFY2(rig.noPageOutlivesTheWindow(), "a page of the form is owned by nobody");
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
        QVERIFY(rig.host->runOperation(DataDispatcher::CONNECT, QByteArray()));
        rig.flow->readSettings();
        QVERIFY(!rig.host->errorFlag());
        QTemporaryDir dir;
        const QString path = dir.filePath("printer.cfg");
        const QString made = FileKinds::make(kind, path);
        QVERIFY2(made.isEmpty(), qPrintable(made));
        const mode_t typeBefore = FileKinds::typeAt(path);
        rig.flow->setSaveFileChooser([&path] { return path; });
        rig.host->tips.clear();
        rig.flow->onExportSettings();
        QCOMPARE(rig.host->tips.size(), 1);
        const QString tip = rig.host->tips.first();
        QCOMPARE(FileKinds::typeAt(path), typeBefore);
        if (reason.isEmpty()) {
            QVERIFY2(tip.startsWith("Export Successfully"), qPrintable(tip));
            QJsonObject back;
            QVERIFY(SettingsFile::read(path, back));
            QVERIFY(!back.isEmpty());
        } else {
            QVERIFY2(tip.startsWith("Export fail\n"), qPrintable(tip));
            QVERIFY2(tip.contains(reason), qPrintable(tip));
        }
    }
};

QTEST_MAIN(TestSettingsFlow)
#include "tst_settingsflow.moc"
