// Which settings belong to one printer, from the key alone, whatever a printer's way of writing
// its keys: every phrase below is spelled in many ways (camelCase, snake_case, kebab-case,
// dots, capitals, run together, with an interface before it or a number after it) and each
// spelling must get the phrase's verdict.

#include "deviceunique.h"

#include <QtTest>

using namespace TemplateModel;

namespace {

QString capitalised(const QString &word)
{
    return word.isEmpty() ? word : word.left(1).toUpper() + word.mid(1);
}

const QStringList &acronyms()
{
    static const QStringList list{"ip",   "mac", "ssid", "psk",  "sae", "wpa", "wep",
                                  "wlan", "sn",  "ipv4", "ipv6", "eap", "wps", "fqdn"};
    return list;
}

// The ways a printer writes a key of these words, each word apart.
QStringList styles(const QStringList &words)
{
    QStringList camel;
    QStringList pascal;
    QStringList upper;
    QStringList acronym; // "staticIPAddress"; two acronyms in a row ("WLANIP") read as one
    bool readable = true;
    for (int i = 0; i < words.size(); ++i) {
        const QString &w = words.at(i);
        camel.append(i == 0 ? w : capitalised(w));
        pascal.append(capitalised(w));
        upper.append(w.toUpper());
        const bool upperCase = acronyms().contains(w);
        readable = readable && !(upperCase && i > 0 && acronyms().contains(words.at(i - 1)));
        acronym.append(upperCase ? w.toUpper() : (i == 0 ? w : capitalised(w)));
    }
    // Two numbers in a row ("ipv4" then "2") read as one number without a separator.
    bool joinable = true;
    for (int i = 1; i < words.size(); ++i)
        joinable = joinable && !(words.at(i - 1).back().isDigit() && words.at(i).front().isDigit());
    QStringList out{words.join(QLatin1Char('_')), words.join(QLatin1Char('-')),
                    words.join(QLatin1Char('.')), upper.join(QLatin1Char('_')),
                    words.join(QLatin1Char(' '))};
    if (joinable)
        out << camel.join(QString()) << pascal.join(QString());
    if (joinable && readable)
        out.append(acronym.join(QString()));
    return out;
}

// A phrase with what stands around it: its words apart, and run together as one word (as
// "ipaddr" is written). A key written wholly as one word can only be read as a whole, so the
// phrase is run together with what stands around it only when nothing does.
QStringList spellings(const QStringList &before, const QStringList &phrase,
                      const QStringList &after)
{
    QStringList out = styles(before + phrase + after);
    out += styles(before + QStringList{phrase.join(QString())} + after);
    if (before.isEmpty() && after.isEmpty()) {
        out << phrase.join(QString()) << phrase.join(QString()).toUpper();
    }
    out.removeDuplicates();
    return out;
}

// What may stand before and after a phrase without changing what it names.
const QList<QStringList> &prefixes()
{
    static const QList<QStringList> list{{},       {"wifi"},    {"eth", "0"},
                                         {"wlan"}, {"printer"}, {"lan", "1"}};
    return list;
}
const QList<QStringList> &suffixes()
{
    static const QList<QStringList> list{{}, {"2"}, {"wifi"}};
    return list;
}

// Phrases of one printer's settings.
const QList<QStringList> &uniquePhrases()
{
    static const QList<QStringList> list{
        {"ip"},
        {"ip", "address"},
        {"ip", "addr"},
        {"ipv4", "address"},
        {"ipv6", "address"},
        {"static", "ip"},
        {"static", "address"},
        {"static", "ip", "address"},
        {"static", "ipv4"},
        {"host", "name"},
        {"hostname"},
        {"netbios", "name"},
        {"mac"},
        {"mac", "address"},
        {"hw", "addr"},
        {"hardware", "address"},
        {"serial", "number"},
        {"serial", "no"},
        {"serial", "num"},
        {"serial", "nr"},
        {"sn"},
        {"asset", "tag"},
        {"asset", "number"},
        {"inventory", "tag"},
        {"ssid"},
        {"essid"},
        {"wifi", "network", "name"},
        {"wifi", "password"},
        {"wifi", "passphrase"},
        {"wifi", "key"},
        {"wlan", "psk"},
        {"wpa", "passphrase"},
        {"wpa2", "psk"},
        {"wpa", "pre", "shared", "key"},
        {"wep", "key", "1"},
        {"sae", "password"},
        {"eap", "password"},
        {"wps", "pin"},
        {"wireless", "secret"},
        {"psk"},
    };
    return list;
}

// Phrases of a site or a model, some close to the ones above.
const QList<QStringList> &sharedPhrases()
{
    static const QList<QStringList> list{
        {"skip"},
        {"tip"},
        {"description"},
        {"ship", "address"},
        {"shipaddress"},
        {"zip", "code"},
        {"ip", "mode"},
        {"ip", "address", "mode"},
        {"ipv6", "enable"},
        {"ipv4"},
        {"subnet", "mask"},
        {"gateway"},
        {"gateway", "ip", "address"},
        {"default", "gateway"},
        {"dns", "server"},
        {"dns", "server", "ip"},
        {"ntp", "server", "address"},
        {"syslog", "host", "name"},
        {"proxy", "host", "name"},
        {"serial", "baud", "rate"},
        {"serial", "port"},
        {"serial", "number", "format"},
        {"admin", "password"},
        {"user", "pin"},
        {"darkness"},
        {"machine"},
        {"machine", "type"},
        {"mac", "filter"},
        {"mac", "os"},
        {"wifi", "band"},
        {"wifi", "channel"},
        {"wifi", "enable"},
        {"wpa", "key", "mgmt"},
        {"wep", "key", "index"},
        {"hide", "ssid"},
        {"ssid", "broadcast"},
        {"host", "name", "format"},
        {"snmp", "community"},
        {"sensor", "type"},
        {"assets", "path"},
        {"keyboard", "layout"},
        {"key", "lock"},
        {"pass", "through"},
        {"network", "name"},
        {"bssid"},
        {"print", "speed"},
    };
    return list;
}

} // namespace

class TstDeviceUnique : public QObject
{
    Q_OBJECT

private slots:
    void keyWords_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("words");
        QTest::newRow("camel") << "wifiIpAddress" << QStringList{"wifi", "ip", "address"};
        QTest::newRow("acronym") << "MACAddress" << QStringList{"mac", "address"};
        QTest::newRow("digits") << "wlan0IPv6Address2"
                                << QStringList{"wlan", "0", "i", "pv", "6", "address", "2"};
        QTest::newRow("separators")
            << "serial_number-x.y z" << QStringList{"serial", "number", "x", "y", "z"};
        QTest::newRow("one word") << "IPADDR" << QStringList{"ipaddr"};
        QTest::newRow("empty") << "" << QStringList();
    }
    void keyWords()
    {
        QFETCH(QString, key);
        QFETCH(QStringList, words);
        QCOMPARE(TemplateModel::keyWords(key), words);
    }

    // Every spelling of every phrase, with what may stand around it, gets the phrase's verdict.
    void generatedSpellings_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("unique");
        QSet<QString> seen;
        const auto addAll = [&seen](const QList<QStringList> &phrases, bool unique) {
            for (const QStringList &phrase : phrases) {
                for (const QStringList &before : prefixes()) {
                    for (const QStringList &after : suffixes()) {
                        // A wireless word around a shared phrase may make it a secret of the
                        // wireless settings ("wifi" + "admin password"): shared phrases stand
                        // alone or after a number only.
                        if (!unique && (!before.isEmpty() || after == QStringList{"wifi"}))
                            continue;
                        for (const QString &key : spellings(before, phrase, after)) {
                            if (seen.contains(key))
                                continue;
                            seen.insert(key);
                            QTest::newRow(qPrintable(key)) << key << unique;
                        }
                    }
                }
            }
        };
        addAll(uniquePhrases(), true);
        addAll(sharedPhrases(), false);
    }
    void generatedSpellings()
    {
        QFETCH(QString, key);
        QFETCH(bool, unique);
        QCOMPARE(isDeviceUnique(key), unique);
    }

    // A secret names no wireless word itself; the setting it depends on does.
    void secretsOfTheWirelessSettings_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("context");
        QTest::addColumn<bool>("unique");
        QTest::newRow("under a wireless choice")
            << "passphrase" << QStringList{"wlanSecurity"} << true;
        QTest::newRow("two levels up") << "key_1" << QStringList{"auth", "Wi-Fi mode"} << true;
        QTest::newRow("under a wireless value of its parent")
            << "key_1" << QStringList{"WPA2-PSK", "security"} << true;
        QTest::newRow("under another choice")
            << "passphrase" << QStringList{"fileEncryption"} << false;
        QTest::newRow("alone") << "password" << QStringList() << false;
        QTest::newRow("no secret under a wireless choice")
            << "channelWidth" << QStringList{"wifiMode"} << false;
    }
    void secretsOfTheWirelessSettings()
    {
        QFETCH(QString, key);
        QFETCH(QStringList, context);
        QFETCH(bool, unique);
        QCOMPARE(isDeviceUnique(key, context), unique);
    }

    // A key from outside may be long: it is judged by its last words.
    void longKeys()
    {
        QVERIFY(!isDeviceUnique(QString(100000, QLatin1Char('a'))));
        QString many;
        for (int i = 0; i < 5000; ++i)
            many += QStringLiteral("_x");
        QVERIFY(isDeviceUnique(many + QStringLiteral("_ip_address")));
        QVERIFY(!isDeviceUnique(many + QStringLiteral("_ip_mode")));
    }
};

QTEST_GUILESS_MAIN(TstDeviceUnique)
#include "tst_deviceunique.moc"
