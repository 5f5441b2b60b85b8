/*
 * Checks the parser of the hosts file used for fleet runs, in two ways. parse is given bytes from
 * a table of accepted and refused contents, and read is given a file path to check its size cap.
 * An accepted line becomes a host with its port, 9100 when none is given, and the number of the
 * line it came from. A refused content gives an error that names the line. The cap on host count
 * is checked one over and exactly at it.
 */
#include "hostsfile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The hosts file of fleet runs: what it accepts, and the line it names when it refuses.
class TestHostsFile : public QObject
{
    Q_OBJECT

private slots:
    void parse_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("hosts"); // "host port line" each
        QTest::addColumn<QString>("error");     // empty: accepted

        QTest::newRow("comments, blanks, default port")
            << QByteArray("# shop floor\n\n  10.0.0.5\n10.0.0.6:9101 # back room\n\t\n")
            << QStringList{"10.0.0.5 9100 3", "10.0.0.6 9101 4"} << QString();
        QTest::newRow("windows line ends")
            << QByteArray("printer-a.local\r\nprinter-b.local:9200\r\n")
            << QStringList{"printer-a.local 9100 1", "printer-b.local 9200 2"} << QString();
        // Brackets are dropped from the stored host, and [::1] with no port takes 9100.
        QTest::newRow("ipv6") << QByteArray("[fe80::1]:9101\n[::1]\n")
                              << QStringList{"fe80::1 9101 1", "::1 9100 2"} << QString();
        QTest::newRow("no final line end")
            << QByteArray("a:1") << QStringList{"a 1 1"} << QString();

        QTest::newRow("space inside") << QByteArray("a\nb c\n") << QStringList()
                                      << "hosts file line 2: not HOST or HOST:PORT: b c";
        QTest::newRow("port 0") << QByteArray("a:0\n") << QStringList() << "line 1: not HOST";
        QTest::newRow("port not a number")
            << QByteArray("\n\na:http\n") << QStringList() << "line 3: not HOST";
        // A colon always brings a port: an empty one is a slip, not the default port.
        QTest::newRow("empty port") << QByteArray("a\nprinter-b.local:\n") << QStringList()
                                    << "hosts file line 2: not HOST or HOST:PORT: printer-b.local:";
        QTest::newRow("empty port after brackets")
            << QByteArray("[fe80::1]:\n") << QStringList() << "line 1: not HOST";
        QTest::newRow("signed port")
            << QByteArray("a:+9100\n") << QStringList() << "line 1: not HOST";
        // More than one colon outside brackets: nobody can tell the port from the address.
        QTest::newRow("two colons")
            << QByteArray("a:9100:9101\n") << QStringList() << "line 1: not HOST";
        QTest::newRow("ipv6 without brackets, with a port")
            << QByteArray("fe80::1:9100\n") << QStringList() << "line 1: not HOST";
        QTest::newRow("ipv6 without brackets")
            << QByteArray("::1\n") << QStringList() << "line 1: not HOST";
        QTest::newRow("empty brackets")
            << QByteArray("[]:9100\n") << QStringList() << "line 1: not HOST";
        // The escape byte is shown in the error as the four characters \x1b, not as the raw byte.
        QTest::newRow("control character shown escaped")
            << QByteArray("a\x1b[2J\n") << QStringList()
            << "line 1: not HOST or HOST:PORT: a\\x1b[2J";
        QTest::newRow("not UTF-8") << QByteArray("ok\nh\xff\xfe\n") << QStringList() << "line 2";
        // Hosts compare without regard to case and with the default port filled in, so
        // Printer.local and printer.local:9100 clash.
        QTest::newRow("same printer twice, default port spelt out")
            << QByteArray("Printer.local\nprinter.local:9100\n") << QStringList()
            << "line 2: the same printer as line 1";
        // Comments and blank lines alone, or no bytes at all, name no host and are refused.
        QTest::newRow("only comments")
            << QByteArray("# none yet\n\n") << QStringList() << "names no host";
        QTest::newRow("empty") << QByteArray() << QStringList() << "names no host";
    }

    // An empty error column means the row must parse, and its hosts are compared in file order.
    void parse()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, hosts);
        QFETCH(QString, error);
        QList<HostsFile::Host> parsed;
        QString why;
        const bool ok = HostsFile::parse(content, &parsed, &why);
        if (!error.isEmpty()) {
            QVERIFY(!ok);
            QVERIFY2(why.contains(error), qPrintable(why));
            return;
        }
        QVERIFY2(ok, qPrintable(why));
        QStringList got;
        for (const HostsFile::Host &host : parsed)
            got << QStringLiteral("%1 %2 %3").arg(host.host).arg(host.port).arg(host.line);
        QCOMPARE(got, hosts);
    }

    // Writes MaxHosts + 1 lines, h0 up to hMaxHosts, so the error must name line MaxHosts + 1.
    // Then it cuts the content from the last h onward, leaving exactly MaxHosts lines, which must
    // parse.
    void hostCountIsBounded()
    {
        QByteArray content;
        for (int i = 0; i <= HostsFile::MaxHosts; ++i)
            content += "h" + QByteArray::number(i) + "\n";
        QList<HostsFile::Host> hosts;
        QString error;
        QVERIFY(!HostsFile::parse(content, &hosts, &error));
        QVERIFY2(error.contains(QStringLiteral("line %1: more than %2 hosts")
                                    .arg(HostsFile::MaxHosts + 1)
                                    .arg(HostsFile::MaxHosts)),
                 qPrintable(error));
        // The digits hold no h, so lastIndexOf finds the start of the last line.
        content.chop(content.size() - content.lastIndexOf('h'));
        QVERIFY2(HostsFile::parse(content, &hosts, &error), qPrintable(error));
        QCOMPARE(hosts.size(), HostsFile::MaxHosts);
    }

    // The size is checked before anything is read: a file over the cap is refused whole.
    void fileSizeIsBounded()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("hosts.txt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Each comment line is 1025 bytes: '#', 1023 x and a newline.
        const QByteArray comment = "#" + QByteArray(1023, 'x') + "\n";
        // Writes until the count passes MaxFileSize, so the file ends just over the cap. Being all
        // comments, it would otherwise be refused for naming no host; the 1 MiB text shows that
        // the size refused it.
        for (qint64 written = 0; written <= HostsFile::MaxFileSize; written += comment.size())
            QCOMPARE(file.write(comment), qint64(comment.size()));
        file.close();
        QList<HostsFile::Host> hosts;
        QString error;
        QVERIFY(!HostsFile::read(path, &hosts, &error));
        QVERIFY2(error.contains(QStringLiteral("1 MiB")), qPrintable(error));

        // Rewrites the same path small: a comment and two hosts with explicit ports, which must be
        // read as two hosts in order.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("# two\n127.0.0.1:9101\n127.0.0.1:9102\n");
        file.close();
        QVERIFY2(HostsFile::read(path, &hosts, &error), qPrintable(error));
        QCOMPARE(hosts.size(), 2);
        QCOMPARE(hosts.at(1).port, 9102);
    }
};

QTEST_GUILESS_MAIN(TestHostsFile)
#include "tst_hostsfile.moc"
