#pragma once

#include "replyqueue.h"
#include "simulatedprinter.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>

class QSocketNotifier;

// The simulated printer behind a pseudo-terminal: the host opens slavePath() as its serial
// port (SerialMode) or as a USB printer-class node (UsbMode). In UsbMode every reply is one
// transfer: the next one is written only after the host has read the previous one, so the key
// reply reaches the host in its two parts as from a real printer.
//
// createUsbTree() builds a fake sysfs tree and /dev folder for the USB stand-in, for the USB
// printer lister (UsbPrinterLister with those roots, or RRV_USB_SYSFS_ROOT / RRV_USB_DEV_DIR).
//
// A pseudo-terminal does not tell when the host closes it, so a download in progress is taken
// as complete once no image byte has come for downloadIdleMs().
class SimPtyPort : public QObject
{
    Q_OBJECT

public:
    enum Mode { SerialMode, UsbMode };

    // Longer than the longest pause between firmware packets (3 s).
    static constexpr int DefaultDownloadIdleMs = 5000;
    static constexpr int ReadChunkSize = 65536;
    // A pseudo-terminal hands written bytes to the reading side asynchronously; a transfer
    // that was never seen waiting is taken as read after this settling time.
    static constexpr int UsbSettleMs = 20;

    SimPtyPort(std::shared_ptr<SimulatedPrinter> printer, Mode mode, QObject *parent = nullptr);
    ~SimPtyPort() override;

    bool open(QString *error = nullptr);
    void close();
    QString slavePath() const { return m_slavePath; }

    // The reply queue (see ReplyQueue: a host that does not read its replies is not read from
    // either, until it does).
    qint64 queuedBytes() const { return m_replies.queuedBytes(); }
    qint64 peakQueuedBytes() const { return m_replies.peakQueuedBytes(); }
    bool isInputPaused() const { return m_inputPaused; }

    void setDownloadIdleMs(int ms) { m_downloadIdle.setInterval(ms); }
    int downloadIdleMs() const { return m_downloadIdle.interval(); }

    // Under dir: sys/class/usbmisc/<node>/device -> sys/devices/.../<interface> with
    // ieee1284_id ("MFG:...;MDL:...;"), the USB device's serial file above it, and
    // dev/usb/<node> -> slavePath(). Returns false with a reason on failure.
    bool createUsbTree(const QString &dir, const QString &node, const QString &manufacturer,
                       const QString &model, const QString &serial, QString *error = nullptr);

private:
    void onReadable();
    void takeInput();
    qint64 send(const QByteArray &bytes);
    bool hostHasReadAll();

    std::shared_ptr<SimulatedPrinter> m_printer;
    Mode m_mode = SerialMode;
    int m_master = -1;
    int m_slave = -1; // held open so the pseudo-terminal stays up between host opens
    QString m_slavePath;
    QSocketNotifier *m_notifier = nullptr;
    ReplyQueue m_replies;
    // Read from the pseudo-terminal but not yet taken by the printer.
    QByteArray m_pending;
    bool m_inputPaused = false;
    QTimer m_downloadIdle;
    QElapsedTimer m_sinceSend;
    bool m_seenQueued = false;
};
