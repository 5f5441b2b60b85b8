// The difference of two versions: pages and captions from the versions' own templates, values
// compared as the form compares them, secrets masked only when asked, and settings of one
// printer marked.

#include "journalfixture.h"
#include "versiondiff.h"

#include <QRandomGenerator>
#include <QTemporaryDir>

#include <QtTest>
#include <functional>

using namespace JournalFixture;

using ValueMap = QMap<QString, QString>;

namespace {

// "key|page|label|older|newer" per row, absent values as "-".
QStringList rowsText(const QList<VersionDiff::Row> &rows)
{
    // Each row becomes one string, so a whole diff compares in one QCOMPARE; a null side prints as
    // "-", so a setting only the older version has reads like "gap_len|Media|Gap length|3|-".
    QStringList out;
    for (const VersionDiff::Row &row : rows) {
        // A null value is the absent side; a non-string value would print empty, since
        // QJsonValue::toString gives an empty string for anything but a string.
        const auto text = [](const QJsonValue &v) {
            return v.isNull() ? QStringLiteral("-") : v.toString();
        };
        out << QStringLiteral("%1|%2|%3|%4|%5")
                   .arg(row.key, row.pageTitle, row.label, text(row.older), text(row.newer));
    }
    return out;
}

// Builds one side of a diff from a value map, by way of the fixture's reply text, with the
// fixture's menu as its template unless another text is given.
VersionDiff::Side side(const QMap<QString, QString> &values, const QString &menuText = menu())
{
    VersionDiff::Side side;
    // The result of readSide is not checked here; unreadableValueIsNoValue calls it directly where
    // that result matters.
    VersionDiff::readSide(Journal::Snapshot{reply(values), menuText}, &side);
    return side;
}

} // namespace

// Every side is built from JournalFixture's values, reply and menu, so expected pages and labels
// such as Media and Network are those of the fixture's template.
class TstVersionDiff : public QObject
{
    Q_OBJECT

private slots:
    // Each row pairs an older and a newer value map with the expected rows text; both sides use
    // the default fixture menu, so only the values differ.
    void compare_data()
    {
        QTest::addColumn<ValueMap>("older");
        QTest::addColumn<ValueMap>("newer");
        QTest::addColumn<QStringList>("rows");
        const QMap<QString, QString> base = values();
        // Equal maps give no rows at all.
        QTest::newRow("equal") << base << base << QStringList();

        QMap<QString, QString> number = base;
        // The base holds Print-Speed as 4.0; 4 is the same number written otherwise, so it must
        // give no row.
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
        // gap_len is taken away and zz_new added, a key the fixture template does not place, so
        // its row has empty page and label.
        gone.remove("gap_len");
        gone.insert("zz_new", "1");
        // A setting only one version has, and one no template places (after the rest).
        QTest::newRow("a setting came and one went")
            << base << gone << QStringList{"gap_len|Media|Gap length|3|-", "zz_new|||-|1"};
    }

    // The rows are read back as text, which checks order, page, label and both values at once.
    void compare()
    {
        QFETCH(ValueMap, older);
        QFETCH(ValueMap, newer);
        QFETCH(QStringList, rows);
        QCOMPARE(rowsText(VersionDiff::compare(side(older), side(newer))), rows);
    }

    // The older side's template calls the page Media and the newer's calls it Paper; the expected
    // row shows Paper, so the newer template names the settings when both sides have one.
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
        // With empty template text nothing is placed, yet 4.0 against 6.5 still makes a row and
        // unchanged numbers still make none.
        QCOMPARE(rowsText(VersionDiff::compare(bare, bareChanged)),
                 QStringList{"Print-Speed|||4.0|6.5"});
    }

    // Only the address and the passphrase change, so exactly two rows come back, the address first
    // in form order.
    void secretsAndSettingsOfOnePrinter()
    {
        QMap<QString, QString> changed = values();
        changed.insert("wlan.passphrase", "battery staple");
        changed.insert("HostIpAddr", "10.9.9.9");
        const QList<VersionDiff::Row> rows = VersionDiff::compare(side(values()), side(changed));
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(0).key, QStringLiteral("HostIpAddr"));
        // The address is marked as one printer's setting but not secret; the passphrase is secret
        // and, before masking, compare keeps it in clear.
        QVERIFY(rows.at(0).deviceUnique);
        QVERIFY(!rows.at(0).secret);
        QCOMPARE(rows.at(1).key, QStringLiteral("wlan.passphrase"));
        QVERIFY(rows.at(1).secret);
        QCOMPARE(rows.at(1).newer.toString(), QStringLiteral("battery staple"));
        // masked puts *** on both sides of the secret row and leaves the address row's values as
        // they were.
        const QList<VersionDiff::Row> shown = VersionDiff::masked(rows);
        QCOMPARE(shown.at(0).newer.toString(), QStringLiteral("10.9.9.9"));
        QCOMPARE(shown.at(1).older.toString(), QStringLiteral("***"));
        QCOMPARE(shown.at(1).newer.toString(), QStringLiteral("***"));
    }

    // Marked by the form model's one rule, whatever the printer calls the setting, with what the
    // template says of the items a setting depends on.
    void settingsOfOnePrinter_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("placed"); // under "mode" = "WPA2-PSK" in the template
        QTest::addColumn<bool>("unique");
        // Address, asset tag and serial keys count as one printer's without any template, a
        // gateway's address does not, and key1 counts only when the template places it under the
        // WPA2-PSK option of mode.
        QTest::newRow("station_ip") << "station_ip" << false << true;
        QTest::newRow("asset_tag") << "asset_tag" << false << true;
        QTest::newRow("serial_number") << "serial_number" << false << true;
        QTest::newRow("a gateway's address") << "gatewayIpAddress" << false << false;
        QTest::newRow("a key under a wireless choice") << "key1" << true << true;
        QTest::newRow("the same key on its own") << "key1" << false << false;
    }

    // Both sides share one template and mode is WPA2-PSK on both, so only the key's value differs
    // and exactly one row comes back, whose mark is checked.
    void settingsOfOnePrinter()
    {
        QFETCH(QString, key);
        QFETCH(bool, placed);
        QFETCH(bool, unique);
        const QJsonObject child{{"key", key}, {"ctrl", "text"}, {"label", "Key"}};
        // A select named mode whose WPA2-PSK option holds the key as its child; with placed false
        // the Network page has no params, so nothing places the key.
        const QJsonObject mode{{"key", "mode"},
                               {"ctrl", "select"},
                               {"label", "Mode"},
                               {"option", QJsonArray{"Open", "WPA2-PSK"}},
                               {"children", QJsonObject{{"WPA2-PSK", QJsonArray{child}}}}};
        const QJsonArray params = placed ? QJsonArray{mode} : QJsonArray{};
        const QString menuText = QString::fromUtf8(
            QJsonDocument(QJsonObject{{"template", QJsonArray{QJsonObject{{"section", "Network"},
                                                                          {"params", params}}}}})
                .toJson());
        const QList<VersionDiff::Row> rows =
            VersionDiff::compare(side({{key, "a"}, {"mode", "WPA2-PSK"}}, menuText),
                                 side({{key, "b"}, {"mode", "WPA2-PSK"}}, menuText));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.at(0).deviceUnique, unique);
    }

    // A null val on the older side is read as no value and printed "-", while an empty string on
    // the newer side is a value, so gap_len gets a row; a, equal on both sides, gets none.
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
        // No template is given, so the row has no page or label.
        QCOMPARE(rowsText(VersionDiff::compare(older, newer)), QStringList{"gap_len|||-|"});
    }

    // Each row gives a newer reply text, whether the fixture menu goes with it, and whether
    // sameSettings should find it equal to the fixture's own reply.
    void sameSettings_data()
    {
        QTest::addColumn<QString>("newer");
        QTest::addColumn<bool>("withTemplate");
        QTest::addColumn<bool>("same");
        const ValueMap base = values();
        QTest::newRow("identical") << reply(base) << true << true;
        // The reply is reversed entry by entry; order alone must not make the settings differ.
        QJsonArray entries = QJsonDocument::fromJson(reply(base).toUtf8()).array();
        QJsonArray reordered;
        for (auto it = entries.end(); it != entries.begin();)
            reordered.append(*--it);
        QTest::newRow("another order")
            << QString::fromUtf8(QJsonDocument(reordered).toJson()) << true << true;
        // The second argument of values changes a reading: with the template it is known as a
        // reading and passed over, without one it counts like any setting, so the two rows expect
        // opposite results.
        QTest::newRow("a reading changed") << reply(values("4.0", "1301")) << true << true;
        QTest::newRow("a reading changed, no template")
            << reply(values("4.0", "1301")) << false << false;
        QTest::newRow("a setting changed") << reply(values("5.5")) << true << false;
        QTest::newRow("the same number written otherwise") << reply(values("4")) << true << true;
        // A changed default counts for a setting, as 3.0 for Print-Speed does, but not for a
        // reading such as print_count.
        QTest::newRow("a setting's default changed")
            << reply(base, {{"Print-Speed", "3.0"}}) << true << false;
        QTest::newRow("a reading's default changed")
            << reply(base, {{"print_count", "7"}}) << true << true;
        ValueMap more = base;
        more.insert("gap_offset", "1");
        QTest::newRow("a setting came") << reply(more) << true << false;
        // A showOption list on the first entry changes only the choices offered, not a setting.
        QJsonArray offered = entries;
        QJsonObject first = offered.at(0).toObject();
        first.insert("showOption", QJsonArray{"A", "B"});
        offered.replace(0, first);
        QTest::newRow("other choices offered")
            << QString::fromUtf8(QJsonDocument(offered).toJson()) << true << true;
        // {} is an object, not a reply's list of entries, so it is never the same.
        QTest::newRow("not a reply") << QStringLiteral("{}") << true << false;
    }

    // The older reply is the fixture's own values in every row; withTemplate picks the fixture
    // menu or empty template text.
    void sameSettings()
    {
        QFETCH(QString, newer);
        QFETCH(bool, withTemplate);
        QFETCH(bool, same);
        QCOMPARE(
            VersionDiff::sameSettings(reply(values()), newer, withTemplate ? menu() : QString()),
            same);
    }

    // The order, pages and captions read from a template's JSON are those of the form's own
    // tables, for templates of every shape.
    void placesFollowTheForm()
    {
        // A fixed seed makes the 200 random templates the same on each run, so a failure repeats.
        QRandomGenerator random(20261213);
        for (int round = 0; round < 200; ++round) {
            int next = 0;
            // next counts fresh keys; keys gathers every key used, the empty one included from the
            // start, for the value table below.
            QSet<QString> keys{QString()};
            std::function<QJsonObject(int)> makeItem = [&](int depth) {
                // Now and then a key seen before, or none.
                const int pick = int(random.bounded(20));
                // pick 0 (one time in 20) gives an empty key, pick 1 one of k0 to k{next},
                // possibly seen before, anything else a fresh key.
                const QString key = pick == 0 ? QString()
                                    : pick == 1
                                        ? QStringLiteral("k%1").arg(random.bounded(next + 1))
                                        : QStringLiteral("k%1").arg(next++);
                keys.insert(key);
                QJsonObject item{{"label", QStringLiteral("L%1").arg(random.bounded(1000))}};
                // An empty key is written as "key":"" only half the time, so items with an empty
                // key and items with none both occur.
                if (!key.isEmpty() || random.bounded(2))
                    item.insert("key", key);
                // Below depth 3, one item in three is a choice; each of b, a, c may be offered and
                // may get one to three children, so children can hang under values not offered and
                // options come out of alphabetical order.
                if (depth < 3 && random.bounded(3) == 0) {
                    QJsonArray options;
                    QJsonObject groups;
                    for (const char *value : {"b", "a", "c"}) {
                        if (random.bounded(2))
                            options.append(QLatin1String(value));
                        if (random.bounded(2)) {
                            QJsonArray children;
                            for (int c = int(random.bounded(3)); c >= 0; --c)
                                children.append(makeItem(depth + 1));
                            groups.insert(QLatin1String(value), children);
                        }
                    }
                    item.insert("option", options);
                    item.insert("children", groups);
                }
                return item;
            };
            QJsonArray pages;
            // One to four pages, about one in five without a section title and one in six without
            // params; a page with params has one to six items.
            for (int p = int(random.bounded(4)); p >= 0; --p) {
                QJsonObject page;
                if (random.bounded(5))
                    page.insert("section", QStringLiteral("Page %1").arg(p));
                if (random.bounded(6)) {
                    QJsonArray params;
                    for (int i = int(random.bounded(6)); i >= 0; --i)
                        params.append(makeItem(0));
                    page.insert("params", params);
                }
                pages.append(page);
            }
            const QString text =
                QString::fromUtf8(QJsonDocument(QJsonObject{{"template", pages}}).toJson());
            // Every key the template may name is in the value table, each with an empty value, for
            // readMenu to read against.
            TemplateModel::ValueTable all;
            for (const QString &key : std::as_const(keys))
                all.insert(key, QString());
            TemplateModel::SectionTable sections;
            TemplateModel::ItemTable items;
            QVERIFY(TemplateModel::readMenu(text, sections, items, all));
            // placesByKey gives what the form places; VersionDiff::places reads the same text on
            // its own, and both must agree on keys, order, pages, titles and labels.
            const auto form = TemplateModel::placesByKey(sections, items);
            const auto read = VersionDiff::places(text);
            QCOMPARE(read.keys().size(), form.keys().size());
            QStringList formOrder = form.keys();
            QStringList readOrder = read.keys();
            // Only the ranking that order gives must match, not its numbers, so each key list is
            // sorted by its own order values before the lists are compared.
            std::sort(formOrder.begin(), formOrder.end(),
                      [&form](const QString &a, const QString &b) {
                          return form[a].order < form[b].order;
                      });
            std::sort(readOrder.begin(), readOrder.end(),
                      [&read](const QString &a, const QString &b) {
                          return read[a].order < read[b].order;
                      });
            QCOMPARE(readOrder, formOrder);
            for (const QString &key : formOrder) {
                QCOMPARE(read[key].page, form[key].page);
                QCOMPARE(read[key].pageTitle, form[key].pageTitle);
                QCOMPARE(read[key].label, form[key].label);
            }
        }
    }

    // Three saved versions in a fresh journal: a and b with the fixture menu, c with a menu whose
    // page is Paper.
    void betweenVersionsOfTheJournal()
    {
        QTemporaryDir dir;
        Journal journal;
        QVERIFY(journal.open(dir.filePath("journal.sqlite")));
        const qint64 a = journal.beginWrite(printer(), Journal::Operation::Save, snapshot("4.0"));
        const qint64 b = journal.beginWrite(printer(), Journal::Operation::Save, snapshot("5.0"));
        QList<VersionDiff::Row> rows;
        Journal::Error error;
        QVERIFY(VersionDiff::between(journal, a, b, &rows, &error));
        QCOMPARE(rowsText(rows), QStringList{"Print-Speed|Media|Speed|4.0|5.0"});
        // Another template after it, then the first again: each pair is named by its own.
        const qint64 c = journal.beginWrite(printer(), Journal::Operation::Save,
                                            {reply(values("6.0")), menu("Paper")});
        QVERIFY(VersionDiff::between(journal, b, c, &rows, &error));
        QCOMPARE(rowsText(rows), QStringList{"Print-Speed|Paper|Speed|5.0|6.0"});
        QVERIFY(VersionDiff::between(journal, a, b, &rows, &error));
        QCOMPARE(rowsText(rows), QStringList{"Print-Speed|Media|Speed|4.0|5.0"});
        // c + 1 names no version, so between fails with NotFound and rows, which held the last
        // pair's result, comes back empty.
        QVERIFY(!VersionDiff::between(journal, a, c + 1, &rows, &error));
        QCOMPARE(error.kind, Journal::ErrorKind::NotFound);
        QVERIFY(rows.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TstVersionDiff)
#include "tst_versiondiff.moc"
