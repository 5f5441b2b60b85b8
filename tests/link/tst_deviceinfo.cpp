// The device information as the panel and the window read it: the facts in name order, the
// extra buttons, a fact cut at its padding, and text that is no JSON object.

#include "deviceinfo.h"

#include <QTest>

// Each row gives a text and the expected validity, member names, extra buttons and firmware
// version read from it.
class TestDeviceInfo : public QObject
{
    Q_OBJECT

private slots:
    void fromJson_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<QString>("firmware");

        // Members come out in key order, upper case before lower; the number 7 among the buttons
        // is dropped, leaving the two strings.
        QTest::newRow("facts and buttons")
            << R"({"printerName":"LP-4T","FWVersion":"V2.31.7","extraBtns":["RFID",7,"Wi-Fi"]})"
            << true << QStringList{"FWVersion", "extraBtns", "printerName"}
            << QStringList{"RFID", "Wi-Fi"} << "V2.31.7";
        // Firmware is read from the lower-case key as well, and the trailing NUL padding is cut
        // from it.
        QTest::newRow("lower-case firmware, padded with NULs")
            << QStringLiteral("{\"fwVersion\":\"V1.0\\u0000\\u0000\"}") << true
            << QStringList{"fwVersion"} << QStringList() << "V1.0";
        // A string in place of the button list gives no buttons but leaves the object valid.
        QTest::newRow("buttons that are no list")
            << R"({"extraBtns":"RFID"})" << true << QStringList{"extraBtns"} << QStringList() << "";
        // An array parses, so it counts as valid with no parse error, yet has no members.
        QTest::newRow("an array") << "[1,2]" << true << QStringList() << QStringList() << "";
        // Text that is no JSON is invalid and carries a parse error.
        QTest::newRow("no JSON") << "model=LP-4T" << false << QStringList() << QStringList() << "";
    }

    void fromJson()
    {
        QFETCH(QString, json);
        QFETCH(bool, valid);
        QFETCH(QStringList, names);
        QFETCH(QStringList, buttons);
        QFETCH(QString, firmware);

        const DeviceInfo info = DeviceInfo::fromJson(json);
        QCOMPARE(info.isValid(), valid);
        QCOMPARE(info.parseError().isEmpty(), valid);
        QStringList got;
        for (const auto &member : info.members())
            got << member.first;
        QCOMPARE(got, names);
        QCOMPARE(info.extraButtons(), buttons);
        QCOMPARE(info.firmwareVersion(), firmware);
    }
};

QTEST_GUILESS_MAIN(TestDeviceInfo)
#include "tst_deviceinfo.moc"
