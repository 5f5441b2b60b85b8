#include "clirun.h"
#include "journal.h"
#include "settingsfile.h"
#include "simtcpserver.h"
#include "simulatedprinter.h"
#include "testfolders.h"
#include "testpaths.h"

#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

// The Ansible role of deploy/ansible: ansible-playbook runs rureruvud-cli on this host for every
// printer of an inventory, here three simulated printers on loopback ports. Check mode writes
// nothing and reports what would change; a run writes the file's values where they differ, and
// a second run changes nothing.
class TestAnsible : public QObject
{
    Q_OBJECT

private:
    // The journal, the log and the file dialog's memory go to folders of the test's own.
    TemporaryUserFolders m_userFolders;

    static constexpr int Printers = 3;
    static constexpr int PlaybookTimeoutMs = 120000;

    struct Printer
    {
        std::shared_ptr<SimulatedPrinter> sim = std::make_shared<SimulatedPrinter>();
        std::unique_ptr<SimTcpServer> server;

        bool listening = false;

        // Each its own serial number: the history journal tells printers apart by it.
        explicit Printer(int index)
        {
            QJsonObject info = sim->deviceInfo();
            info.insert(QStringLiteral("serialNumber"), QStringLiteral("SN-ANSIBLE-%1").arg(index));
            sim->setData(info, sim->menuTemplate(), sim->values());
            server = std::make_unique<SimTcpServer>(sim);
            listening = server->listen(QHostAddress::LocalHost, 0);
        }
    };

    QString m_playbook;
    QTemporaryDir m_dir;
    std::vector<std::unique_ptr<Printer>> m_printers;
    QString m_inventory;
    QString m_settings;

    // ansible-playbook keeps its temporary files and state under HOME and its temp settings:
    // all of them inside the test's folder, and no ansible.cfg of the machine is read.
    CliRun playbook(const QStringList &extra)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        const QString home = m_dir.filePath(QStringLiteral("home"));
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("ANSIBLE_LOCAL_TEMP"), home + QStringLiteral("/tmp"));
        env.insert(QStringLiteral("ANSIBLE_REMOTE_TEMP"), home + QStringLiteral("/tmp"));
        env.insert(QStringLiteral("ANSIBLE_CONFIG"), m_dir.filePath(QStringLiteral("none.cfg")));
        env.insert(QStringLiteral("ANSIBLE_NOCOLOR"), QStringLiteral("1"));
        env.insert(QStringLiteral("ANSIBLE_RETRY_FILES_ENABLED"), QStringLiteral("0"));
        env.insert(QStringLiteral("ANSIBLE_HOST_KEY_CHECKING"), QStringLiteral("0"));
        const QStringList args =
            QStringList{QStringLiteral("-i"),
                        m_inventory,
                        m_playbook,
                        QStringLiteral("-e"),
                        QStringLiteral("rureruvud_settings_file=") + m_settings,
                        QStringLiteral("-e"),
                        QStringLiteral("rureruvud_cli=" RRV_CLI),
                        QStringLiteral("-e"),
                        QStringLiteral("rureruvud_fast=true")} +
            extra;
        return CliRun::runProgram(QStringLiteral("ansible-playbook"), args, PlaybookTimeoutMs, env,
                                  m_dir.path());
    }

    // The play recap's "changed" and "failed" counts per inventory host.
    static QMap<QString, QPair<int, int>> recap(const QByteArray &out)
    {
        QMap<QString, QPair<int, int>> counts;
        static const QRegularExpression line(
            QStringLiteral(
                R"(^(\S+)\s*:\s*ok=\d+\s+changed=(\d+)\s+unreachable=\d+\s+failed=(\d+))"),
            QRegularExpression::MultilineOption);
        auto it = line.globalMatch(QString::fromUtf8(out));
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            counts.insert(m.captured(1), {m.captured(2).toInt(), m.captured(3).toInt()});
        }
        return counts;
    }

    static QMap<QString, QPair<int, int>> expected(int changedFirst, int changedSecond,
                                                   int changedThird)
    {
        return {{QStringLiteral("printer0"), {changedFirst, 0}},
                {QStringLiteral("printer1"), {changedSecond, 0}},
                {QStringLiteral("printer2"), {changedThird, 0}}};
    }

private slots:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("ansible-playbook")).isEmpty())
            QSKIP("ansible-playbook is not installed");
        QVERIFY(m_dir.isValid());
        m_playbook = testSourceDir() + QStringLiteral("/deploy/ansible/playbook.yml");
        QVERIFY(QFile::exists(m_playbook));

        QByteArray inventory = "[printers]\n";
        for (int i = 0; i < Printers; ++i) {
            m_printers.push_back(std::make_unique<Printer>(i));
            QVERIFY(m_printers.back()->listening);
            inventory += QStringLiteral("printer%1 ansible_host=127.0.0.1 "
                                        "rureruvud_printer_port=%2\n")
                             .arg(i)
                             .arg(m_printers.back()->server->port())
                             .toUtf8();
        }
        inventory += "[printers:vars]\nansible_connection=local\n"
                     "ansible_python_interpreter=\"{{ ansible_playbook_python }}\"\n";
        m_inventory = m_dir.filePath(QStringLiteral("inventory.ini"));
        QFile file(m_inventory);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(inventory), qint64(inventory.size()));
        file.close();

        m_settings = m_dir.filePath(QStringLiteral("shop.cfg"));
        // The host name is one printer's own: the role leaves it out, in check mode as well. A
        // key these printers do not have is skipped by a run, and check mode says the same (a
        // check that compared the file with the printer once called that a change).
        QVERIFY(SettingsFile::write(m_settings, QJsonObject{{"darkness", "26"},
                                                            {"gapLength", "4.5"},
                                                            {"hostName", "shop-printer"},
                                                            {"noSuchSetting", "x"}}));
        // The third printer holds the file's values already, but for its own host name.
        m_printers[2]->sim->setValue(QStringLiteral("darkness"), QStringLiteral("26"));
        m_printers[2]->sim->setValue(QStringLiteral("gapLength"), QStringLiteral("4.50"));
    }

    void checkModeWritesNothing()
    {
        const CliRun run = playbook({QStringLiteral("--check")});
        QVERIFY(run.finished);
        QVERIFY2(run.exitCode == 0, run.out.right(2000).constData());
        QCOMPARE(recap(run.out), expected(1, 1, 0));
        for (const auto &printer : m_printers)
            QCOMPARE(printer->sim->stats().writes, 0);
        QCOMPARE(m_printers[0]->sim->value(QStringLiteral("darkness")) == QLatin1String("26"),
                 false);
    }

    void applyThenNothingToDo()
    {
        const CliRun run = playbook({});
        QVERIFY(run.finished);
        QVERIFY2(run.exitCode == 0, run.out.right(2000).constData());
        QCOMPARE(recap(run.out), expected(1, 1, 0));
        for (const auto &printer : m_printers) {
            QCOMPARE(printer->sim->value(QStringLiteral("darkness")), QStringLiteral("26"));
            QVERIFY(!printer->sim->stats().inConfigMode);
        }
        QCOMPARE(m_printers[0]->sim->value(QStringLiteral("gapLength")), QStringLiteral("4.5"));
        QCOMPARE(m_printers[2]->sim->stats().writes, 0);
        for (const auto &printer : m_printers)
            QVERIFY(printer->sim->value(QStringLiteral("hostName")) !=
                    QLatin1String("shop-printer"));

        const CliRun again = playbook({});
        QVERIFY2(again.exitCode == 0, again.out.right(2000).constData());
        QCOMPARE(recap(again.out), expected(0, 0, 0));
        QCOMPARE(m_printers[0]->sim->stats().writes, 1);
    }

    // rureruvud_backup: a version of every printer in the control host's journal, "changed"
    // where one was kept; none in check mode, and none again while nothing changed on a
    // printer. Without a settings file nothing is applied.
    void backupIntoTheJournal()
    {
        const QString journal = m_dir.filePath(QStringLiteral("backup/journal.sqlite"));
        const QStringList backupOnly{
            QStringLiteral("-e"), QStringLiteral("rureruvud_backup=true"),
            QStringLiteral("-e"), QStringLiteral("rureruvud_settings_file="),
            QStringLiteral("-e"), QStringLiteral("rureruvud_journal=") + journal};
        QList<int> writes;
        for (const auto &printer : m_printers)
            writes.append(printer->sim->stats().writes);

        const CliRun check = playbook(backupOnly + QStringList{QStringLiteral("--check")});
        QVERIFY2(check.exitCode == 0, check.out.right(2000).constData());
        QCOMPARE(recap(check.out), expected(0, 0, 0));
        QVERIFY(!QFile::exists(journal));

        const CliRun first = playbook(backupOnly);
        QVERIFY2(first.exitCode == 0, first.out.right(2000).constData());
        QCOMPARE(recap(first.out), expected(1, 1, 1));
        Journal kept;
        QVERIFY(kept.open(journal, Journal::OpenMode::ExistingOnly));
        QCOMPARE(kept.entries().size(), Printers);
        for (const Journal::Entry &entry : kept.entries())
            QCOMPARE(entry.operation, Journal::operationName(Journal::Operation::Backup));

        m_printers[1]->sim->setValue(QStringLiteral("darkness"), QStringLiteral("9"));
        const CliRun second = playbook(backupOnly);
        QVERIFY2(second.exitCode == 0, second.out.right(2000).constData());
        QCOMPARE(recap(second.out), expected(0, 1, 0));
        QCOMPARE(kept.entries().size(), Printers + 1);
        // A backup writes nothing to a printer.
        for (int i = 0; i < Printers; ++i)
            QCOMPARE(m_printers[i]->sim->stats().writes, writes.at(i));
    }
};

QTEST_MAIN(TestAnsible)
#include "tst_ansible.moc"
