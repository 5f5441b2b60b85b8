// Which printer a version belongs to, from device information whose keys each printer spells
// its own way.

#include "deviceidentity.h"

#include <QtTest>

// Checks DeviceIdentity on its own: how a key splits into words, which keys name a serial number
// or a model, and which identity and firmware version a whole device-information text gives.
class TstDeviceIdentity : public QObject
{
    Q_OBJECT

private slots:
    void words_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("words");
        QTest::newRow("camel") << "serialNumber" << QStringList{"serial", "number"};
        QTest::newRow("capitals") << "SERIAL_NO" << QStringList{"serial", "no"};
        QTest::newRow("dashes and a dot") << "Serial-No." << QStringList{"serial", "no"};
        // A separator such as a slash, dash, dot, underscore or space ends a word and is dropped,
        // so "S/N" gives two one-letter words.
        QTest::newRow("slash") << "S/N" << QStringList{"s", "n"};
        // A run of capitals ends before the capital that starts the next word, so "SNCode" splits
        // as sn and code, not s, n and code.
        QTest::newRow("acronym first") << "SNCode" << QStringList{"sn", "code"};
        // Digits end a word and are not kept as a word of their own.
        QTest::newRow("digits part") << "port2Serial" << QStringList{"port", "serial"};
        QTest::newRow("spaces") << "Serial Number" << QStringList{"serial", "number"};
    }

    void words()
    {
        QFETCH(QString, key);
        QFETCH(QStringList, words);
        QCOMPARE(DeviceIdentity::words(key), words);
    }

    void serialNumberKey_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("serial");
        // Serial-number keys in any case or separator style, spelled with no, nr, num, number or
        // nothing after serial, with a prefix such as printer or device, or as sn and s/n.
        for (const char *key : {"serialNumber", "serial_number", "SerialNo", "SERIAL-NUMBER",
                                "serial_num", "SerialNr", "sn", "SN", "S/N", "serial", "Serial",
                                "printer_serial", "deviceSerialNumber", "serial.no"})
            QTest::newRow(key) << QString::fromLatin1(key) << true;
        // Keys that hold serial but name a port setting, or hold sn only inside a longer word,
        // must not count; "port_serial" is refused although "printer_serial" counts.
        for (const char *key : {"serialPort", "serial_baud_rate", "serialBaud", "snmpCommunity",
                                "port_serial", "menuId", "printerName", "serialParity", "snap"})
            QTest::newRow(key) << QString::fromLatin1(key) << false;
    }

    void serialNumberKey()
    {
        QFETCH(QString, key);
        QFETCH(bool, serial);
        QCOMPARE(DeviceIdentity::isSerialNumberKey(key), serial);
    }

    void modelKey_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("model");
        for (const char *key : {"model", "Model", "modelName", "printer_model", "DEVICE-MODEL"})
            QTest::newRow(key) << QString::fromLatin1(key) << true;
        // A model key followed by a further word such as version or no names something else, and
        // "modem" only starts like model.
        for (const char *key : {"modelVersion", "model_no", "printerName", "menuId", "modem"})
            QTest::newRow(key) << QString::fromLatin1(key) << false;
    }

    void modelKey()
    {
        QFETCH(QString, key);
        QFETCH(bool, model);
        QCOMPARE(DeviceIdentity::isModelKey(key), model);
    }

    void fromDeviceInfo_data()
    {
        QTest::addColumn<QString>("info");
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("firmware");
        // The model comes from the Model key even though printerName is present, and FWVersion
        // gives the firmware.
        QTest::newRow("model and serial")
            << R"({"printerName":"Dock 3","Model":"LX-400","S/N":"A1B2","FWVersion":"2.1"})"
            << "LX-400"
            << "A1B2"
            << "2.1";
        // With no model key, the printer's name stands as the model; the firmware key is matched
        // in lower case too.
        QTest::newRow("name only, lower-case firmware key")
            << R"({"printerName":"LX-200","serial_no":"77","fwVersion":"1.0"})"
            << "LX-200"
            << "77"
            << "1.0";
        // A serial port's speed is no serial number; none is reported.
        QTest::newRow("no serial number") << R"({"printerName":"LX-200","serialBaud":9600})"
                                          << "LX-200"
                                          << ""
                                          << "";
        QTest::newRow("cut at a NUL")
            << QStringLiteral("{\"model\":\"LX\\u0000junk\",\"sn\":\"9\\u0000\"}") << "LX"
            << "9"
            << "";
        QTest::newRow("an empty serial number counts as none")
            << R"({"model":"LX","serialNumber":" "})"
            << "LX"
            << ""
            << "";
        // Text that is no JSON gives an empty model, serial and firmware, while the port kind and
        // address, checked in every row, still come from the arguments.
        QTest::newRow("not JSON") << "Dock 3"
                                  << ""
                                  << ""
                                  << "";
    }

    void fromDeviceInfo()
    {
        QFETCH(QString, info);
        QFETCH(QString, model);
        QFETCH(QString, serial);
        QFETCH(QString, firmware);
        const Journal::PrinterIdentity identity =
            DeviceIdentity::fromDeviceInfo(info, QStringLiteral("tcp"), QStringLiteral("10.0.0.1"));
        QCOMPARE(identity.model, model);
        QCOMPARE(identity.serialNumber, serial);
        QCOMPARE(identity.portKind, QStringLiteral("tcp"));
        QCOMPARE(identity.address, QStringLiteral("10.0.0.1"));
        QCOMPARE(DeviceIdentity::firmwareVersion(info), firmware);
    }
};

QTEST_GUILESS_MAIN(TstDeviceIdentity)
#include "tst_deviceidentity.moc"
