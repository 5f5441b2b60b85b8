/*
 * Checks CliDiff, which compares two sets of printer settings and turns their differences into
 * rows. A side is either a printer, whose values pass through a TemplateModel form built from the
 * small two-page template, or a settings file that holds only the keys it lists. parseSource turns
 * command-line text into a source, and sameValue decides equality under an item's number rule.
 * compare yields rows in order, and masked, toJson and toTable shape those rows for output.
 */
#include "clidiff.h"
#include "valuerule.h"

#include <QJsonArray>
#include <QTest>

// Lets Side be used as a QTest data column type in compare_data.
Q_DECLARE_METATYPE(CliDiff::Side)

// The diff's comparison and its two outputs, on a small template of two pages whose form order
// is not the keys' alphabetical order.
class TestCliDiff : public QObject
{
    Q_OBJECT

private:
    // Speed's step of 0.1 fixes it to one decimal. Counter is read-only ('rw': 'r'), which is why
    // it stays out of the defaults side. Media comes before System, and within each page the form
    // order is not alphabetical.
    static constexpr const char *Template = R"({"template": [
        {"section": "Media", "params": [
            {"key": "speed", "ctrl": "number", "label": "Speed",
             "range": {"min": 0, "max": 20, "step": 0.1}},
            {"key": "mode", "ctrl": "select", "label": "Mode", "option": ["A", "B"]}]},
        {"section": "System", "params": [
            {"key": "alias", "ctrl": "text", "label": "Alias"},
            {"key": "wifiPassphrase", "ctrl": "text", "label": "Passphrase"},
            {"key": "counter", "ctrl": "text", "label": "Counter", "rw": "r"}]}]})";

    // "key=value;key=value"
    static TemplateModel::ValueTable table(const QString &text)
    {
        TemplateModel::ValueTable values;
        // Splits on ';' and then at the first '='. A pair with no '=' gets an empty value, and a
        // value may itself contain '=' because section(…, 1) keeps everything after the first one.
        for (const QString &pair : text.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            values.insert(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
        return values;
    }

    static CliDiff::Side printer(const QString &values, const QString &defaults = QString())
    {
        CliDiff::Side side;
        side.name = QStringLiteral("printer");
        side.hasTemplate = true;
        // Every item is kept, whatever values this side reports.
        const TemplateModel::ValueTable all =
            table(QStringLiteral("speed=0;mode=A;alias=;wifiPassphrase=;counter=0"));
        TemplateModel::SectionTable sections;
        TemplateModel::ItemTable items;
        // readMenu is given a table that holds every key, so no item is left out of the form. The
        // side's own values are set only afterwards, through setTables.
        TemplateModel::readMenu(QString::fromLatin1(Template), sections, items, all);
        side.form.setTables(sections, items, table(values), table(defaults), {}, {});
        // The values are read back from the form, so compare sees whatever shaping the form
        // applies to printer values.
        side.values = side.form.printerValues();
        return side;
    }

    static CliDiff::Side file(const QString &values)
    {
        CliDiff::Side side;
        side.name = QStringLiteral("file.cfg");
        // partial marks a file that may list only some keys, which is why compare shows just the
        // keys a file holds.
        side.partial = true;
        side.values = table(values);
        return side;
    }

    // "key page label a b" per row, absent values as "-".
    static QStringList rowsText(const QList<CliDiff::Row> &rows)
    {
        QStringList out;
        for (const CliDiff::Row &row : rows) {
            // A missing value is a JSON null and shows as '-'. No row in these tests uses '-' as
            // real text, so the two cannot be confused here.
            const auto text = [](const QJsonValue &v) {
                return v.isNull() ? QStringLiteral("-") : v.toString();
            };
            // File-only keys have an empty page and label, which gives rows such as 'aaa|||-|2'.
            out << QStringLiteral("%1|%2|%3|%4|%5")
                       .arg(row.key, row.page, row.label, text(row.a), text(row.b));
        }
        return out;
    }

    static ValueRule numberRule(const QString &step)
    {
        // A bare number item whose range sets only a step, with min and max left empty. The step
        // decides how many decimals sameValue compares.
        ControlType item;
        item.setctrl(QStringLiteral("number"));
        item.setkey(QStringLiteral("n"));
        item.setRange(_Range{QString(), QString(), step});
        return ValueRule::forItem(item);
    }

private slots:
    void parseSource_data()
    {
        QTest::addColumn<QString>("text");
        // "printer transport host port where usb", or the error
        QTest::addColumn<QString>("parsed");
        // As these rows show, the transport numbers are 3 for tcp, 1 for serial, 2 for lpt and 0
        // for usb. A missing port becomes 9100, and usbIndex stays -1 for sources that are not
        // USB.
        QTest::newRow("tcp, default port") << "tcp:10.0.0.5"
                                           << "printer 3 10.0.0.5 9100 10.0.0.5:9100 -1";
        QTest::newRow("tcp, port") << "tcp:printer.local:9101"
                                   << "printer 3 printer.local 9101 printer.local:9101 -1";
        // An IPv6 host is written in brackets. host keeps it without them, and where() puts them
        // back before the port.
        QTest::newRow("tcp, ipv6") << "tcp:[fe80::1]:9101"
                                   << "printer 3 fe80::1 9101 [fe80::1]:9101 -1";
        QTest::newRow("serial") << "serial:/dev/ttyUSB0"
                                << "printer 1  9100 /dev/ttyUSB0 -1";
        QTest::newRow("lpt") << "lpt:/dev/lp0"
                             << "printer 2  9100 /dev/lp0 -1";
        // For usb:2, host and where are empty, which is why the line has double spaces.
        QTest::newRow("usb") << "usb:2"
                             << "printer 0  9100  2";
        QTest::newRow("defaults") << "defaults"
                                  << "defaults";
        QTest::newRow("file") << "shop.cfg"
                              << "file shop.cfg";
        // The './' in front keeps the text from being read as the tcp prefix, so it is treated as
        // a file path.
        QTest::newRow("file named like a source") << "./tcp:x"
                                                  << "file ./tcp:x";
        QTest::newRow("tcp without host") << "tcp:"
                                          << "error: diff: tcp: needs HOST";
        // Port 0 is rejected with the same message as a missing host.
        QTest::newRow("tcp port out of range") << "tcp:10.0.0.5:0"
                                               << "error: diff: tcp: needs HOST";
        QTest::newRow("serial without port") << "serial:"
                                             << "error: diff: serial: needs a device";
        QTest::newRow("usb, negative") << "usb:-1"
                                       << "error: diff: usb: needs a printer number";
        QTest::newRow("usb, no number") << "usb:x"
                                        << "error: diff: usb: needs a printer number";
        QTest::newRow("empty") << ""
                               << "error: diff: an empty source";
    }

    void parseSource()
    {
        QFETCH(QString, text);
        QFETCH(QString, parsed);
        CliDiff::Source source;
        QString error;
        QString got;
        if (!CliDiff::parseSource(text, SerialLine(), &source, &error))
            got = QStringLiteral("error: ") + error;
        else if (source.kind == CliDiff::Source::Defaults)
            got = QStringLiteral("defaults");
        else if (source.kind == CliDiff::Source::File)
            got = QStringLiteral("file ") + source.path;
        else
            got = QStringLiteral("printer %1 %2 %3 %4 %5")
                      .arg(source.port.transport())
                      .arg(source.port.host)
                      .arg(source.port.tcpPort)
                      .arg(source.port.where())
                      .arg(source.port.usbIndex);
        // startsWith rather than equality, so the expected text may be just the start of the real
        // line, such as the opening of a longer error message.
        QVERIFY2(got.startsWith(parsed), qPrintable(got));
        // Whatever the outcome, the source keeps the text it came from, and this holds for the
        // error rows too.
        QCOMPARE(source.text, text);
    }

    void sameValue_data()
    {
        QTest::addColumn<QString>("step"); // "none": no template knows the item
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("same");
        QTest::newRow("equal text") << "none"
                                    << "Gap"
                                    << "Gap" << true;
        QTest::newRow("text case counts") << "none"
                                          << "Gap"
                                          << "gap" << false;
        // Without a rule, two values that both parse as numbers compare by value, so '1.50' equals
        // '1.5', but at full precision. Other text compares exactly, case included.
        QTest::newRow("no template: equal numbers") << "none"
                                                    << "1.50"
                                                    << "1.5" << true;
        QTest::newRow("no template: every digit counts") << "none"
                                                         << "1.5"
                                                         << "1.51" << false;
        QTest::newRow("number: trailing zeros") << "0.1"
                                                << "1.50"
                                                << "1.5" << true;
        // Step 0.1 rounds both sides to one decimal, so 2.04 becomes 2.0 and the two are equal.
        // Under step 0.01 the value stays 2.04 and differs from 2.0.
        QTest::newRow("number: beyond the step's decimals") << "0.1"
                                                            << "2.04"
                                                            << "2.0" << true;
        QTest::newRow("number: within them") << "0.01"
                                             << "2.04"
                                             << "2.0" << false;
        QTest::newRow("number: integer step") << "1"
                                              << "7"
                                              << "7.0" << true;
        QTest::newRow("number against text") << "0.1"
                                             << "1.5"
                                             << "abc" << false;
        // An empty value is not zero, even under a number rule.
        QTest::newRow("empty against zero") << "0.1"
                                            << ""
                                            << "0" << false;
    }

    void sameValue()
    {
        QFETCH(QString, step);
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, same);
        const ValueRule rule = numberRule(step);
        const ValueRule *r = step == QLatin1String("none") ? nullptr : &rule;
        QCOMPARE(CliDiff::sameValue(r, a, b), same);
        // Checked both ways round, because the result must not depend on argument order.
        QCOMPARE(CliDiff::sameValue(r, b, a), same);
    }

    void compare_data()
    {
        QTest::addColumn<CliDiff::Side>("a");
        QTest::addColumn<CliDiff::Side>("b");
        QTest::addColumn<QStringList>("rows");
        // Sets all five template keys, counter included.
        const QString full = QStringLiteral("speed=3.0;mode=A;alias=x;wifiPassphrase=s;counter=5");
        QTest::newRow("equal printers") << printer(full) << printer(full) << QStringList();
        // '3.00' and '3.0' agree at speed's one decimal, so no row appears.
        QTest::newRow("a number at the item's decimals")
            << printer(full) << printer(QString(full).replace("3.0", "3.00")) << QStringList();
        // Speed from Media comes before alias from System, following template order even though
        // 'alias' sorts first by name.
        QTest::newRow("in form order, not by name")
            << printer(full) << printer(QString(full).replace("x", "y").replace("3.0", "3.5"))
            << QStringList{"speed|Media|Speed|3.0|3.5", "alias|System|Alias|x|y"};
        // When both sides are printers, a key present on only one side still appears, with '-' for
        // the other side.
        QTest::newRow("two printers: a key one lacks")
            << printer(full) << printer(QStringLiteral("speed=3.0;mode=A;alias=x;counter=5"))
            << QStringList{"wifiPassphrase|System|Passphrase|s|-"};
        // Against a file, only the file's keys are compared: known keys in form order, then
        // unknown keys by name with an empty page and label.
        QTest::newRow("file: only its keys, its unknown keys last")
            << printer(full) << file(QStringLiteral("mode=B;zzz=1;aaa=2"))
            << QStringList{"mode|Media|Mode|A|B", "aaa|||-|2", "zzz|||-|1"};
        // speed=3 matches the printer's 3.0 under speed's rule, and the keys the file lacks are
        // not listed, with the file on either side.
        QTest::newRow("file on the left")
            << file(QStringLiteral("speed=3")) << printer(full) << QStringList();
        // With no template, numbers still compare as numbers, and all of both sides' keys are
        // listed.
        QTest::newRow("two files: every key, numbers as numbers")
            << file(QStringLiteral("speed=1.50;mode=A")) << file(QStringLiteral("speed=1.5"))
            << QStringList{"mode|||A|-"};
    }

    void compare()
    {
        QFETCH(CliDiff::Side, a);
        QFETCH(CliDiff::Side, b);
        QFETCH(QStringList, rows);
        QCOMPARE(rowsText(CliDiff::compare(a, b)), rows);
    }

    // The defaults side holds the writable items only: a reset changes no counter.
    void defaultsAreTheWritableItems()
    {
        // Speed and mode differ from their defaults, alias equals its default, and counter differs
        // but is read-only, so the comparison gives just two rows.
        const CliDiff::Side side = printer(QStringLiteral("speed=3.0;mode=B;alias=x;counter=5"),
                                           QStringLiteral("speed=2.0;mode=A;alias=x;counter=0"));
        const CliDiff::Side defaults = CliDiff::defaultsOf(side);
        QCOMPARE(rowsText(CliDiff::compare(side, defaults)),
                 (QStringList{"speed|Media|Speed|3.0|2.0", "mode|Media|Mode|B|A"}));
    }

    void secretsAreMaskedUnlessShown()
    {
        // Only the passphrase row sets the last two fields, 0 and true; toJson writes the second
        // of these as deviceUnique.
        const QList<CliDiff::Row> rows{
            {QStringLiteral("wifiPassphrase"), QStringLiteral("System"),
             QStringLiteral("Passphrase"), QStringLiteral("old-secret"), QJsonValue::Null, 0, true},
            {QStringLiteral("alias"), QStringLiteral("System"), QStringLiteral("Alias"),
             QStringLiteral("x"), QStringLiteral("y")}};
        const QJsonObject json =
            CliDiff::toJson(QStringLiteral("A"), QStringLiteral("B"), CliDiff::masked(rows));
        const QJsonArray differences = json.value(QStringLiteral("differences")).toArray();
        // masked turns the passphrase's present value into '***' and leaves the null side null.
        QCOMPARE(differences.at(0).toObject(), (QJsonObject{{"key", "wifiPassphrase"},
                                                            {"page", "System"},
                                                            {"label", "Passphrase"},
                                                            {"a", "***"},
                                                            {"b", QJsonValue::Null},
                                                            {"deviceUnique", true}}));
        QCOMPARE(differences.at(1).toObject().value(QStringLiteral("a")).toString(),
                 QStringLiteral("x"));
        // Only items of one printer carry the mark.
        QVERIFY(!differences.at(1).toObject().contains(QStringLiteral("deviceUnique")));
        // toBool(true) falls back to true, so this check fails if 'equal' is missing instead of
        // passing by default.
        QCOMPARE(json.value(QStringLiteral("equal")).toBool(true), false);
        // Without masked, the secret goes out as it is, so masking is a step the caller must take.
        QCOMPARE(CliDiff::toJson("A", "B", rows)
                     .value(QStringLiteral("differences"))
                     .toArray()
                     .at(0)
                     .toObject()
                     .value(QStringLiteral("a"))
                     .toString(),
                 QStringLiteral("old-secret"));
    }

    // Columns as wide as their widest cell, absent values named, and a printer's control
    // characters escaped rather than sent to the terminal.
    void table()
    {
        const QList<CliDiff::Row> rows{{QStringLiteral("speed"), QStringLiteral("Media"),
                                        QStringLiteral("Speed"), QStringLiteral("3.0"),
                                        QStringLiteral("3.5")},
                                       {QStringLiteral("hostName"), QString(), QString(),
                                        QStringLiteral("lp\x1b[2Jx"), QJsonValue::Null}};
        // Every column except the last is padded to its widest cell plus two spaces. KEY is 10
        // wide because of the 8-character 'hostName', so 'speed' is followed by 5 spaces. The
        // escape byte is printed as the text \x1b, and the null value is shown as (none).
        QCOMPARE(CliDiff::toTable(QStringLiteral("tcp:10.0.0.5"), QStringLiteral("a.cfg"), rows),
                 QStringLiteral("A: tcp:10.0.0.5\n"
                                "B: a.cfg\n"
                                "KEY       PAGE   LABEL  A           B\n"
                                "speed     Media  Speed  3.0         3.5\n"
                                "hostName                lp\\x1b[2Jx  (none)\n"));
        // An empty row list gives an empty string, without even the A and B header lines.
        QCOMPARE(CliDiff::toTable(QStringLiteral("x"), QStringLiteral("y"), {}), QString());
    }
};

QTEST_GUILESS_MAIN(TestCliDiff)
#include "tst_clidiff.moc"
