#pragma once

#include "datachannel.h"
#include "valuerule.h"

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <functional>

// The printer's side of the link as a plain state machine: bytes in, replies out, each reply
// with the delay after which the printer has it ready. No I/O and no clock of its own; the
// front ends (the in-process SimulatedTransport, the TCP server, the pseudo-terminals) deliver
// the bytes and honour the delays.
//
// Like a printer it keeps its state across channel reopens: configuration mode, session key,
// written values and download mode. It keeps its OWN keys and never touches the process-wide
// KeyStore, so a test can run the host and the simulated printer in one process.
//
// All public calls are thread-safe: a dispatcher may drive it on its worker thread while a test
// inspects it.
//
// Typical use:
//     auto printer = std::make_shared<SimulatedPrinter>();      // built-in sample printer
//     printer->setFault(SimulatedPrinter::Slow, 2000);           // optional
//     ... run operations through a front end ...
//     printer->value("darkness");  printer->capturedImage();  printer->commandLog();
class SimulatedPrinter
{
public:
    // Misbehaviours a test can switch on; the parameter's meaning is given per mode.
    enum Fault {
        NoFault,
        Silent,          // takes in nothing and never answers
        Slow,            // every reply comes parameter ms later than usual (default 2000)
        WrongEcho,       // the EnterConfigMode echo has its last byte changed
        BadCheckSum,     // data frames carry a wrong check sum
        TruncatedFrame,  // data frames lose their last parameter bytes (default: half the frame)
        OversizedLength, // data frames announce a length field far beyond the bytes sent
        BadKeyLength,    // the key reply carries parameter key bytes instead of 16 (default 8)
        DropLine,        // the line drops after the printer has received parameter bytes on
                         // one channel (default 64): nothing more is read or answered
        NoWriteAck,      // WriteSettings is answered with a last byte 00 and nothing is stored
        ResetMidFrame,   // a data frame stops after parameter bytes (default: half the frame) and
                         // the printer drops the line: nothing more is read or answered
    };

    // Which download mode the printer is in, or for which target an image was captured.
    enum DownloadTarget { NoDownload, FirmwareTarget, WifiTarget, EthernetTarget };

    // How the link delivers replies. Over a USB printer-class device the printer sends the key
    // reply in two transfers: all but its last N bytes, then the last N, where N is the
    // little-endian value of reply bytes 2 and 3 (4 for a well-formed reply). ExitConfigMode is
    // not echoed over USB, where the host never reads that echo.
    enum LinkKind { StreamLink, UsbLink };

    // One piece of output. Over a USB link every reply is one transfer: a read never returns
    // bytes of two replies at once.
    struct Reply
    {
        QByteArray bytes;
        int delayMs = 0;
        // The line drops once these bytes are out. The in-process transport delivers them and
        // then reports the end; a front end that cuts the line at once on lineDown() sends none.
        bool lineDropsAfter = false;
    };

    // Default reply delays, well inside the shortest wait of the host for each reply (150 ms
    // over USB, 150 ms for the key over TCP), so a well-behaved printer is always in time.
    static constexpr int DefaultEchoDelayMs = 20;
    static constexpr int DefaultKeyDelayMs = 30;
    static constexpr int DefaultFrameDelayMs = 80;
    static constexpr int DefaultAckDelayMs = 50;
    static constexpr int DefaultActionDelayMs = 100; // test page, label position
    static constexpr int DefaultSlowExtraMs = 2000;
    static constexpr int DefaultBadKeyLength = 8;
    static constexpr int DefaultDropAfterBytes = 64;
    // Input that cannot be a command is dropped beyond this size, and a WriteSettings frame may
    // announce at most this many bytes: a printer has a bounded receive buffer.
    static constexpr int MaxRequestSize = 1 << 20;

    // Loads the built-in sample printer (the data under tools/printer-sim/data, compiled in).
    SimulatedPrinter();

    // Replaces the printer's data with deviceinfo.json, template.json and values.json of a
    // folder. False with a reason when a file is missing or not the expected JSON.
    bool loadData(const QString &dir, QString *error = nullptr);
    bool setData(const QJsonObject &deviceInfo, const QJsonObject &menuTemplate,
                 const QJsonArray &values, QString *error = nullptr);

    // key1 of the key exchange; KeyStore::defaultKey1() unless set. False unless 16 bytes.
    bool setKey1(const QByteArray &key);

    void setFault(Fault fault, int parameter = -1);
    Fault fault() const;
    static bool faultFromName(const QString &name, Fault *fault);
    static QStringList faultNames();

    // Reply delay of one command (PrinterCommand id), in ms.
    void setReplyDelay(int command, int delayMs);
    int replyDelay(int command) const;

    // The front ends call these. receive() takes any piece of the host's byte stream (commands
    // may be split or joined) and returns the replies it causes, in order.
    QList<Reply> receive(const QByteArray &bytes, LinkKind link = StreamLink);
    // A new channel began (resets the DropLine counter and any half-received command).
    void channelOpened();
    // The host closed the channel. A download that received bytes is complete: the printer
    // keeps the image and restarts (leaves download and configuration mode, forgets the
    // session key).
    void channelClosed();
    // True once the DropLine fault has cut the current channel.
    bool lineDown() const;

    // State, for tests and the command-line tool.
    bool inConfigMode() const;
    bool hasSessionKey() const;
    QByteArray sessionKey() const;
    QByteArray lastPrinterKey() const;
    int keyExchangeCount() const;
    QJsonObject deviceInfo() const;
    QJsonObject menuTemplate() const;
    QJsonArray values() const; // as sent for ReadCurrentSettings
    // The value as text: a number given in the data as its plain text, null as empty text.
    QString value(const QString &key) const;
    QString defaultValue(const QString &key) const;
    void setValue(const QString &key, const QString &value);
    QJsonObject lastWrite() const; // the last values object received, accepted or not
    int writeCount() const;        // accepted writes
    int resetCount() const;
    int testPageCount() const;
    int labelPositionCount() const;
    DownloadTarget downloadMode() const;
    QByteArray capturedImage() const; // the image of the current or last download
    DownloadTarget capturedTarget() const;
    int completedDownloads() const;
    QStringList commandLog() const; // one name per command received, e.g. "EnterConfigMode"
    void clearCommandLog();

    // A USB printer list entry for this printer at the given device path.
    USBDeviceInfo usbDeviceInfo(const QString &devicePath) const;

    // One line per command received (the command-line tool's --trace); written values are
    // given with secrets masked. The handler runs with the printer locked: it must not call
    // back into the printer.
    void setTraceHandler(std::function<void(const QString &)> handler);

private:
    QList<Reply> process(LinkKind link);
    QList<Reply> handleCommand(int command, const QByteArray &request, LinkKind link);
    QList<Reply> frameReply(int command, const QByteArray &json);
    QList<Reply> keyReply(LinkKind link);
    QList<Reply> handleWrite(const QByteArray &frame);
    QJsonArray reportedValues() const;
    int delayFor(int command) const;
    void trace(const QString &line);

    mutable QMutex m_mutex;
    QJsonObject m_deviceInfo;
    QJsonObject m_template;
    QJsonArray m_valueList;
    QHash<QString, QString> m_current;
    QHash<QString, QString> m_default;
    // Values the data gives as something other than a string (a number, null): reported just
    // so until the key is written, because a real printer may report them that way. The text
    // tables above hold their plain text (empty for null).
    QHash<QString, QJsonValue> m_reportedCurrent;
    QHash<QString, QJsonValue> m_reportedDefault;
    // What a written value must satisfy: the rule of its template item, as the host judges it.
    QHash<QString, ValueRule> m_rules;
    QByteArray m_key1;
    QByteArray m_sessionKey;
    QByteArray m_printerKey;
    bool m_hasSessionKey = false;
    bool m_configMode = false;
    int m_keyExchanges = 0;
    Fault m_fault = NoFault;
    int m_faultParameter = -1;
    QHash<int, int> m_delays;
    QByteArray m_input;
    qint64 m_sessionBytesIn = 0;
    bool m_lineDown = false;
    DownloadTarget m_download = NoDownload;
    QByteArray m_image;
    DownloadTarget m_imageTarget = NoDownload;
    int m_completedDownloads = 0;
    QJsonObject m_lastWrite;
    int m_writes = 0;
    int m_resets = 0;
    int m_testPages = 0;
    int m_labelPositions = 0;
    QStringList m_log;
    std::function<void(const QString &)> m_traceHandler;
};
