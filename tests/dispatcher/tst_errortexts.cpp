#include "errortexts.h"

#include <QTest>

Q_DECLARE_METATYPE(ErrorTexts::Step)

class TestErrorTexts : public QObject
{
    Q_OBJECT

private slots:
    void message_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("2") << 2 << "communicate Error: Open Port Error";
        QTest::newRow("4") << 4 << "communicate Error: Write Port Error";
        QTest::newRow("5") << 5 << "communicate Error: Read Port Error Or\nThe Port Is Occupied";
        QTest::newRow("6") << 6 << "communicate Error: Read TEMPLATE Error";
        QTest::newRow("7") << 7 << "communicate Error: Read MENU Error";
        QTest::newRow("8") << 8 << "communicate Error: Read Key Error";
        QTest::newRow("9") << 9 << "communicate Error: Read Data Error";
        QTest::newRow("10") << 10 << "communicate Error: Operate Timeout";
        QTest::newRow("10010")
            << 10010 << "communicate Error: The Dozavuzoz printing tool is currently in use";
        // A code without a text shows the prefix alone; 13 shows nothing at all.
        QTest::newRow("3") << 3 << "communicate Error: ";
        QTest::newRow("-1") << -1 << "communicate Error: ";
        QTest::newRow("13") << 13 << QString();
    }

    void message()
    {
        QFETCH(int, code);
        QFETCH(QString, message);
        QCOMPARE(ErrorTexts::message(code), message);
        QCOMPARE(ErrorTexts::isShown(code), code != 13);
    }

    // The reason follows the code's message on a line of its own; 13 stays silent.
    void messageWithReason_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("message");
        QTest::newRow("4 refused") << 4 << "The printer refused the settings."
                                   << "communicate Error: Write Port Error\n"
                                      "The printer refused the settings.";
        QTest::newRow("no reason") << 2 << QString() << "communicate Error: Open Port Error";
        QTest::newRow("13") << 13 << "anything" << QString();
    }

    void messageWithReason()
    {
        QFETCH(int, code);
        QFETCH(QString, reason);
        QFETCH(QString, message);
        QCOMPARE(ErrorTexts::message(code, reason), message);
    }

    // The reason of a link failure: the step where the code's text names something else, the
    // cause, and the transport's own words when it has any.
    void reason_data()
    {
        QTest::addColumn<LinkError>("why");
        QTest::addColumn<ErrorTexts::Step>("step");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QString>("reason");
        using Step = ErrorTexts::Step;
        QTest::newRow("no failure")
            << LinkError::None << Step::KeyExchange << QString() << QString();
        QTest::newRow("no reply") << LinkError::TimeOut << Step::None << QString()
                                  << "No reply came from the printer.";
        QTest::newRow("device information, check sum")
            << LinkError::CheckSum << Step::DeviceInformation << QString()
            << "Device information: The check sum of the printer's reply is wrong.";
        QTest::newRow("the operator chose no printer")
            << LinkError::TimeOut << Step::DeviceChoice << QString()
            << "No printer was chosen in time.";
        QTest::newRow("open failed, with the transport's words")
            << LinkError::OpenFailed << Step::None << "10.0.0.9:9100: connect timed out"
            << "The port could not be opened. (10.0.0.9:9100: connect timed out)";
    }

    void reason()
    {
        QFETCH(LinkError, why);
        QFETCH(ErrorTexts::Step, step);
        QFETCH(QString, detail);
        QFETCH(QString, reason);
        QCOMPARE(ErrorTexts::reason(why, step, detail), reason);
    }
};

QTEST_GUILESS_MAIN(TestErrorTexts)
#include "tst_errortexts.moc"
