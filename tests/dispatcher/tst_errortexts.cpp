/*
 * Data-driven Qt tests check how ErrorTexts turns dispatcher error codes, run outcomes and link
 * failures into text for the operator. QTest runs each slot once per row of its matching _data
 * slot, and QFETCH reads each column by name and type, so those names and types must match
 * addColumn exactly. The error constants come from DataDispatcher itself, so the rows follow any
 * change to their values. Each row builds its input from scratch, and the slots share no state.
 */
#include "datadispatcher.h"
#include "dispatchresult.h"
#include "errortexts.h"

#include <QTest>

// QTest stores column values in QVariant, so the Step enum must be a registered metatype before
// addColumn<ErrorTexts::Step> and QFETCH can use it.
Q_DECLARE_METATYPE(ErrorTexts::Step)

namespace {

// The dispatcher's error codes under short names, for readable data rows.
constexpr int ErrOpenPort = DataDispatcher::ERR_OPEN_PORT;
constexpr int ErrWritePort = DataDispatcher::ERR_WRITE_PORT;
constexpr int ErrReadPort = DataDispatcher::ERR_READ_PORT;
constexpr int ErrReadTemplate = DataDispatcher::ERR_READ_TEMPLATE;
constexpr int ErrReadMenu = DataDispatcher::ERR_READ_MENU;
constexpr int ErrReadKey = DataDispatcher::ERR_READ_KEY;
constexpr int ErrReadData = DataDispatcher::ERR_READ_DATA;
constexpr int ErrTimeout = DataDispatcher::ERR_TIMEOUT;
constexpr int ErrNoPrinterChosen = DataDispatcher::ERR_NO_PRINTER_CHOSEN;
constexpr int ErrPrintToolBusy = DataDispatcher::ERR_PRINT_TOOL_BUSY;
// A code the dispatcher has no name for.
constexpr int UnnamedCode = 3;

} // namespace

// QTest calls each private slot in turn, and calls its _data slot first when one exists.
class TestErrorTexts : public QObject
{
    Q_OBJECT

private slots:
    void message_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        // Each known code gives the same prefix, followed by that code's own text.
        QTest::newRow("open port") << ErrOpenPort << "communicate Error: Open Port Error";
        QTest::newRow("write port") << ErrWritePort << "communicate Error: Write Port Error";
        QTest::newRow("read port")
            << ErrReadPort << "communicate Error: Read Port Error Or\nThe Port Is Occupied";
        QTest::newRow("read template")
            << ErrReadTemplate << "communicate Error: Read TEMPLATE Error";
        QTest::newRow("read menu") << ErrReadMenu << "communicate Error: Read MENU Error";
        QTest::newRow("read key") << ErrReadKey << "communicate Error: Read Key Error";
        QTest::newRow("read data") << ErrReadData << "communicate Error: Read Data Error";
        QTest::newRow("time-out") << ErrTimeout << "communicate Error: Operate Timeout";
        QTest::newRow("print tool busy")
            << ErrPrintToolBusy
            << "communicate Error: The Dozavuzoz printing tool is currently in use";
        // A code without a text shows the prefix alone; no printer chosen shows nothing at all.
        QTest::newRow("unnamed code") << UnnamedCode << "communicate Error: ";
        // A negative code also falls back to the bare prefix, just like an unnamed positive code.
        QTest::newRow("-1") << -1 << "communicate Error: ";
        // A null string is expected here, and isShown must be false for this code alone.
        QTest::newRow("no printer chosen") << ErrNoPrinterChosen << QString();
    }

    void message()
    {
        QFETCH(int, code);
        QFETCH(QString, message);
        QCOMPARE(ErrorTexts::message(code), message);
        // Only the no-printer-chosen code is hidden, so the unnamed code and -1 rows must still
        // count as shown.
        QCOMPARE(ErrorTexts::isShown(code), code != ErrNoPrinterChosen);
    }

    // One place turns how a run ended into the operator's words: the code's text with its own
    // reason on a line of its own, nothing for a success or a choice of printer, and a notice,
    // not an error, for a job the printer did not confirm.
    void describe_data()
    {
        using Outcome = DispatchResult::Outcome;
        QTest::addColumn<int>("outcome");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        // One reason string is shared by two rows, so it also checks that a silent code drops a
        // reason it was given.
        const QString refused = QStringLiteral("The printer refused the settings.");
        // The title is the code's text without the prefix, and the message adds the reason after a
        // newline.
        QTest::newRow("failure with its reason")
            << int(Outcome::Failed) << ErrWritePort << refused << true << "Write Port Error"
            << "communicate Error: Write Port Error\nThe printer refused the settings.";
        QTest::newRow("failure without a reason")
            << int(Outcome::Failed) << ErrOpenPort << QString() << true << "Open Port Error"
            << "communicate Error: Open Port Error";
        // With no text for the code, the title is empty, but the result still counts as shown.
        QTest::newRow("a code without a text") << int(Outcome::Failed) << UnnamedCode << QString()
                                               << true << QString() << "communicate Error: ";
        QTest::newRow("no printer chosen: nothing")
            << int(Outcome::Failed) << ErrNoPrinterChosen << refused << false << QString() << "";
        // Code 0 goes with the outcomes that need no error, so only the outcome decides these
        // rows.
        QTest::newRow("success: nothing")
            << int(Outcome::Done) << 0 << QString() << false << QString() << QString();
        QTest::newRow("a choice of printer: nothing")
            << int(Outcome::ChoiceNeeded) << 0 << QString() << false << QString() << QString();
        // This outcome is shown with its own title and notice even though its code is 0.
        QTest::newRow("not confirmed")
            << int(Outcome::NotConfirmed) << 0 << QString() << true
            << "Not confirmed by the printer"
            << "The printer did not confirm the command. It may have been carried out: look at "
               "the printer before trying again.";
    }

    void describe()
    {
        QFETCH(int, outcome);
        QFETCH(int, code);
        QFETCH(QString, reason);
        QFETCH(bool, shown);
        QFETCH(QString, title);
        QFETCH(QString, message);
        DispatchResult result;
        // Outcomes travel through the table as int and are cast back here, so the column needs no
        // registered enum type.
        result.outcome = DispatchResult::Outcome(outcome);
        result.errorCode = code;
        result.reason = reason;
        // Only outcome, errorCode and reason are set, so describe is expected to need no other
        // field of the result.
        const ErrorTexts::Description said = ErrorTexts::describe(result);
        QCOMPARE(said.shown, shown);
        QCOMPARE(said.title, title);
        QCOMPARE(said.message, message);
    }

    // The reason follows the code's message on a line of its own; no printer chosen stays
    // silent.
    void messageWithReason_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("message");
        QTest::newRow("write refused") << ErrWritePort << "The printer refused the settings."
                                       << "communicate Error: Write Port Error\n"
                                          "The printer refused the settings.";
        // A null reason adds no newline, so the text equals the one-argument message.
        QTest::newRow("no reason")
            << ErrOpenPort << QString() << "communicate Error: Open Port Error";
        // Even a non-empty reason gives a null string for this code.
        QTest::newRow("no printer chosen") << ErrNoPrinterChosen << "anything" << QString();
    }

    void messageWithReason()
    {
        QFETCH(int, code);
        QFETCH(QString, reason);
        QFETCH(QString, message);
        // This two-argument overload is checked separately from describe, which relies on the same
        // joining rule.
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
        // Without a failure the result is empty whatever step is given.
        QTest::newRow("no failure")
            << LinkError::None << Step::KeyExchange << QString() << QString();
        // Step::None leaves no step name in front of the cause's sentence.
        QTest::newRow("no reply") << LinkError::TimeOut << Step::None << QString()
                                  << "No reply came from the printer.";
        // Here the step name leads, followed by a colon, a space and the cause.
        QTest::newRow("device information, check sum")
            << LinkError::CheckSum << Step::DeviceInformation << QString()
            << "Device information: The check sum of the printer's reply is wrong.";
        // The same TimeOut as in the no-reply row gives a different sentence at this step, so the
        // step can replace the cause's wording entirely.
        QTest::newRow("the operator chose no printer")
            << LinkError::TimeOut << Step::DeviceChoice << QString()
            << "No printer was chosen in time.";
        // The transport's detail goes after the cause, in parentheses and preceded by a space.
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

// This creates a QCoreApplication and runs every slot; the moc include is needed because the
// Q_OBJECT class lives in this .cpp file.
QTEST_GUILESS_MAIN(TestErrorTexts)
#include "tst_errortexts.moc"
