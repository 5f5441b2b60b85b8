#pragma once

#include "simfaults.h"
#include "simprinterdata.h"
#include "usbdeviceinfo.h"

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
//     printer->value("darkness");  printer->stats().capturedImage;
//
// Its parts: SimPrinterData (what it knows and stores), SimFaults (how it misbehaves on
// request) and, here, the protocol and the session.
class SimulatedPrinter : public SimFaultKinds
{
public:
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
    static constexpr int DefaultSlowExtraMs = SimFaults::DefaultSlowExtraMs;
    static constexpr int DefaultBadKeyLength = SimFaults::DefaultBadKeyLength;
    static constexpr int DefaultDropAfterBytes = SimFaults::DefaultDropAfterBytes;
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

    // What the printer went through, taken at one instant (one lock), for tests and the
    // command-line tool.
    struct Stats
    {
        bool inConfigMode = false;
        bool hasSessionKey = false;
        QByteArray sessionKey;
        QByteArray lastPrinterKey;
        int keyExchanges = 0;
        QJsonObject lastWrite; // the last values object received, accepted or not
        int writes = 0;        // accepted writes
        int resets = 0;
        int testPages = 0;
        int labelPositions = 0;
        DownloadTarget downloadMode = NoDownload;
        QByteArray capturedImage; // the image of the current or last download
        DownloadTarget capturedTarget = NoDownload;
        int completedDownloads = 0;
        QStringList commandLog; // one name per command received, e.g. "EnterConfigMode"
    };
    Stats stats() const;
    void clearCommandLog();

    // Its data.
    QJsonObject deviceInfo() const;
    QJsonObject menuTemplate() const;
    QJsonArray values() const; // as sent for ReadCurrentSettings
    // The value as text: a number given in the data as its plain text, null as empty text.
    QString value(const QString &key) const;
    QString defaultValue(const QString &key) const;
    void setValue(const QString &key, const QString &value);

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
    int delayFor(int command) const;
    void trace(const QString &line);

    mutable QMutex m_mutex;
    SimPrinterData m_data;
    SimFaults m_faults;
    Stats m_stats;
    QByteArray m_key1;
    QHash<int, int> m_delays;
    QByteArray m_input;
    qint64 m_sessionBytesIn = 0;
    bool m_lineDown = false;
    std::function<void(const QString &)> m_traceHandler;
};
