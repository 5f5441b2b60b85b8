#include <QProcess>
#include <QProcessEnvironment>
#include <QtTest>

// A case that cannot run on this machine (no root, no network namespaces) is a skip on a
// developer's machine and a failure under CI=true, which .ci/run sets: a CI run never passes
// over a case it did not run. Checked on a probe program whose one case can never run.
class TestCiSkip : public QObject
{
    Q_OBJECT

private slots:
    void skipFailsUnderCi_data()
    {
        QTest::addColumn<QString>("ci"); // the CI variable; null: not set
        QTest::addColumn<bool>("fails");
        QTest::newRow("not set") << QString() << false;
        QTest::newRow("CI=false") << QStringLiteral("false") << false;
        QTest::newRow("CI=true") << QStringLiteral("true") << true;
        QTest::newRow("CI=1") << QStringLiteral("1") << true;
    }
    void skipFailsUnderCi()
    {
        QFETCH(QString, ci);
        QFETCH(bool, fails);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("CI"));
        if (!ci.isNull())
            env.insert(QStringLiteral("CI"), ci);
        QProcess probe;
        probe.setProcessEnvironment(env);
        probe.setProcessChannelMode(QProcess::MergedChannels);
        probe.start(QStringLiteral(RRV_CISKIP_PROBE), QStringList());
        QVERIFY(probe.waitForFinished(30000));
        const QByteArray out = probe.readAll();
        QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
        QVERIFY2((probe.exitCode() != 0) == fails, out.constData());
        QVERIFY2(out.contains(fails ? "FAIL!" : "SKIP"), out.constData());
        QVERIFY2(out.contains("needs what no machine has"), out.constData());
        QVERIFY2(!out.contains("the case ran"), out.constData());
    }
};

QTEST_GUILESS_MAIN(TestCiSkip)
#include "tst_ciskip.moc"
