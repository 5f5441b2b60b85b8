// The difference of two versions: pages and captions from the versions' own templates, values
// compared as the form compares them, secrets masked only when asked, and settings of one
// printer marked.

#include "journalfixture.h"
#include "versiondiff.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace JournalFixture;

using ValueMap = QMap<QString, QString>;

namespace {

// "key|page|label|older|newer" per row, absent values as "-".
QStringList rowsText(const QList<VersionDiff::Row> &rows)
{
    QStringList out;
    for (const VersionDiff::Row &row : rows) {
        const auto text = [](const QJsonValue &v) {
            return v.isNull() ? QStringLiteral("-") : v.toString();
        };
        out << QStringLiteral("%1|%2|%3|%4|%5")
                   .arg(row.key, row.pageTitle, row.label, text(row.older), text(row.newer));
    }
    return out;
}

VersionDiff::Side side(const QMap<QString, QString> &values, const QString &menuText = menu())
{
    VersionDiff::Side side;
    VersionDiff::readSide(Journal::Snapshot{reply(values), menuText}, &side);
    return side;
}

} // namespace

class TstVersionDiff : public QObject
{
    Q_OBJECT

private slots:
    void compare_data()
    {
        QTest::addColumn<ValueMap>("older");
        QTest::addColumn<ValueMap>("newer");
        QTest::addColumn<QStringList>("rows");
        const QMap<QString, QString> base = values();
        QTest::newRow("equal") << base << base << QStringList();

        QMap<QString, QString> number = base;
        number.insert("Print-Speed", "4");
        QTest::newRow("the same number written otherwise") << base << number << QStringList();

        QMap<QString, QString> changed = base;
        changed.insert("Print-Speed", "6.5");
        changed.insert("media_kind", "Continuous");
        changed.insert("HostIpAddr", "10.1.2.4");
        // Form order: the media choice, its child, the speed; then the network page.
        QTest::newRow("values changed on two pages")
            << base << changed
            << QStringList{"media_kind|Media|Media|Gap|Continuous",
                           "Print-Speed|Media|Speed|4.0|6.5",
                           "HostIpAddr|Network|Address|10.1.2.3|10.1.2.4"};

        QMap<QString, QString> gone = base;
        gone.remove("gap_len");
        gone.insert("zz_new", "1");
        // A setting only one version has, and one no template places (after the rest).
        QTest::newRow("a setting came and one went")
            << base << gone << QStringList{"gap_len|Media|Gap length|3|-", "zz_new|||-|1"};
    }

    void compare()
    {
        QFETCH(ValueMap, older);
        QFETCH(ValueMap, newer);
        QFETCH(QStringList, rows);
        QCOMPARE(rowsText(VersionDiff::compare(side(older), side(newer))), rows);
    }

    void newerTemplateNamesTheSettings()
    {
        QMap<QString, QString> changed = values();
        changed.insert("Print-Speed", "6.5");
        const QList<VersionDiff::Row> rows =
            VersionDiff::compare(side(values(), menu("Media")), side(changed, menu("Paper")));
        QCOMPARE(rowsText(rows), QStringList{"Print-Speed|Paper|Speed|4.0|6.5"});
        // Without templates the keys alone.
        VersionDiff::Side bare = side(values(), QString());
        VersionDiff::Side bareChanged = side(changed, QString());
        QCOMPARE(rowsText(VersionDiff::compare(bare, bareChanged)),
                 QStringList{"Print-Speed|||4.0|6.5"});
    }

    void secretsAndSettingsOfOnePrinter()
    {
        QMap<QString, QString> changed = values();
        changed.insert("wlan.passphrase", "battery staple");
        changed.insert("HostIpAddr", "10.9.9.9");
        const QList<VersionDiff::Row> rows = VersionDiff::compare(side(values()), side(changed));
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(0).key, QStringLiteral("HostIpAddr"));
        QVERIFY(rows.at(0).deviceUnique);
        QVERIFY(!rows.at(0).secret);
        QCOMPARE(rows.at(1).key, QStringLiteral("wlan.passphrase"));
        QVERIFY(rows.at(1).secret);
        QCOMPARE(rows.at(1).newer.toString(), QStringLiteral("battery staple"));
        const QList<VersionDiff::Row> shown = VersionDiff::masked(rows);
        QCOMPARE(shown.at(0).newer.toString(), QStringLiteral("10.9.9.9"));
        QCOMPARE(shown.at(1).older.toString(), QStringLiteral("***"));
        QCOMPARE(shown.at(1).newer.toString(), QStringLiteral("***"));
    }

    void unreadableValueIsNoValue()
    {
        VersionDiff::Side older;
        QVERIFY(VersionDiff::readSide(
            {QStringLiteral(R"([{"key":"gap_len","val":null},{"key":"a","val":"1"}])"), QString()},
            &older));
        VersionDiff::Side newer;
        QVERIFY(VersionDiff::readSide(
            {QStringLiteral(R"([{"key":"gap_len","val":""},{"key":"a","val":"1"}])"), QString()},
            &newer));
        QCOMPARE(rowsText(VersionDiff::compare(older, newer)), QStringList{"gap_len|||-|"});
    }

    void betweenVersionsOfTheJournal()
    {
        QTemporaryDir dir;
        Journal journal;
        QVERIFY(journal.open(dir.filePath("journal.sqlite")));
        const qint64 a = journal.beginWrite(printer(), Journal::Operation::Save, snapshot("4.0"));
        const qint64 b = journal.beginWrite(printer(), Journal::Operation::Save, snapshot("5.0"));
        QList<VersionDiff::Row> rows;
        QVERIFY(VersionDiff::between(journal, a, b, &rows));
        QCOMPARE(rowsText(rows), QStringList{"Print-Speed|Media|Speed|4.0|5.0"});
        QVERIFY(!VersionDiff::between(journal, a, b + 1, &rows));
        QCOMPARE(journal.lastError().kind, Journal::ErrorKind::NotFound);
        QVERIFY(rows.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TstVersionDiff)
#include "tst_versiondiff.moc"
