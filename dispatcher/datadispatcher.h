#pragma once

#include "datachannel.h"
#include "dispatchresult.h"
#include "errorcodes.h"
#include "firmwareoperations.h"
#include "handshakeoperations.h"
#include "linkcontext.h"
#include "linkpacer.h"
#include "printeractions.h"
#include "printerapi.h"
#include "settingsoperations.h"

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QSerialPort>
#include <QString>

#include <memory>

struct PortChoice;

// Runs every printer operation, one per run of its worker thread: the caller (the operation
// runner) selects the operation with setDispatchMode while the worker is idle, starts the
// thread, and takes what the run read and how it ended from operationCompleted() (a
// DispatchResult). Each operation opens the data channel, talks the printer protocol with its
// fixed waits, closes the channel and reports failures through communicateError(int).
//
// The dispatcher itself is the mode switch and its signals. The operations live in their groups
// (handshakeoperations.h, settingsoperations.h, firmwareoperations.h, printeractions.h) on one
// LinkContext; each port kind's waits and read sizes are a row of the port profile table
// (portprofile.h), and the replies are read by the ReplyReader (replyreader.h). It needs no
// widget: when several USB printers are attached and none is chosen, a connect ends with the
// printers' names, and the caller asks the operator and connects again with the choice.
//
// Every wait goes through a LinkPacer (a sleeping ThreadPacer unless one is injected) and every
// byte through a DataChannel (the process-wide one unless one is injected), so the exact pacing
// and the bytes on the wire can be checked against a virtual clock and a scripted printer.
class DataDispatcher : public QObject, public ErrorCodes
{
    Q_OBJECT
public:
    enum DISPATCH_MODE {
        CONNECT = 0,
        DISCONNECT = 1,
        READ_TEMPLATE = 2,
        READ_REAL_DATA = 3,
        WRITE = 4,
        WRITE_NO_TIPS = 5,
        RESET = 6,
        UPDATE_FIRMWARE = 10,
        UPDATE_WIFI = 11,
        UPDATE_ETHERNET = 12,
        ENTER_CONFIG_MODE = 32,
        TEST_PAGE = 34,
        LABEL_POSITION = 35,
        EXIT_CONFIG_MODE = 36,
    };
    Q_ENUM(DISPATCH_MODE)

    explicit DataDispatcher(QObject *parent = nullptr);
    // A channel and pacer of the caller's (neither is owned); null means the defaults.
    DataDispatcher(DataChannel *channel, LinkPacer *pacer, QObject *parent = nullptr);
    ~DataDispatcher() override;

    // The operation of the next run, and its data (a firmware image). Set while the worker is
    // idle.
    void setDispatchMode(DISPATCH_MODE mode);
    void setDispatchMode(DISPATCH_MODE mode, QByteArray data);
    // The values a write sends.
    void SetParameters(QJsonObject parameters);
    // Runs the chosen operation on the calling thread and returns what it read and how it
    // ended (also sent as operationCompleted()), then emits dispatchCompleted().
    DispatchResult dispatch();

    // The USB printer to use: its index in the list of attached printers, -1 for none (connect
    // then takes the only one, or asks for a choice when several are attached).
    void setDefaultPrinter(int index);
    void resetDefaultPrinter();
    int defaultPrinter() const { return m_link.chosenPrinter(); }

    // The whole port: the kind's transport and its settings.
    void setPort(const PortChoice &choice);
    void setPortType(DataChannel::Type type);
    void setSerialProperties(QString portName, QSerialPort::BaudRate baudRate,
                             QSerialPort::Parity parity, QSerialPort::DataBits dataBits,
                             QSerialPort::StopBits stopBits, QSerialPort::FlowControl flowControl);
    void setWificonfig(QString host, int port);
    void setLptDevice(const QString &device);
    // The fast link (off unless chosen): the protocol's fixed waits shrink to a short gap and
    // every read ends as soon as its reply is complete, for printers that answer at once. The
    // firmware transfer keeps its waits: they are its only flow control.
    void setFastLink(bool fast) { m_link.setFast(fast); }
    bool fastLink() const { return m_link.fast(); }
    void setFirstByteTimeout(int ms) { m_link.reader().setFirstByteTimeout(ms); }
    int firstByteTimeout() const { return m_link.reader().firstByteTimeout(); }

    // The session key of the last key exchange (all zero before one). Read or set only while
    // the worker is idle; tests use the setter to stand in for an exchange.
    QByteArray sessionKey() const { return m_link.sessionKey(); }
    void setSessionKey(const QByteArray &key) { m_link.setSessionKey(key); }

    DataChannel *channel() const { return m_channel; }
    LinkPacer *pacer() const { return m_pacer; }
    // Not owned; null restores the dispatcher's own ThreadPacer.
    void setPacer(LinkPacer *pacer);

    // Why the last reported failure happened, in the operator's words, when there is more to
    // say than the code's text; empty otherwise. Cleared as each run starts. Read it on the
    // worker's thread or while the worker is idle: a reader on another thread takes the reason
    // from communicateErrorReason instead.
    QString lastErrorReason() const { return m_lastErrorReason; }
    // The link's own name for why the last reported failure happened; None when it was no
    // failure of the link (or none happened). Same rules as lastErrorReason().
    LinkError lastLinkError() const { return m_lastLinkError; }

public slots:
    void startDispatch();

signals:
    void dispatchCompleted();
    // Once per run, right before its dispatchCompleted(): what the run read and how it ended,
    // as a copy that crosses to the receiver's thread.
    void operationCompleted(const DispatchResult &result);
    void communicateError(int err_code);
    // Emitted right before communicateError(err_code) when the failure has a reason (every
    // failure of the link has one: the step that failed and why, see ErrorTexts::reason). The
    // reason travels as the signal's own copy: a receiver on another thread needs no lock, nor
    // can a later failure of the same run overwrite it before it is shown.
    void communicateErrorReason(int err_code, QString reason);
    void transferDataCount(int count);
    // A firmware load entered its next step (LinkContext::FirmwarePhase); `ms` is how long the
    // step is known to take, 0 when that is not known.
    void firmwarePhase(int phase, int ms);
    void signalSaveEdsSucceedTips();
    void signalResetEdsSucceedTips();
    // Declared by the printer's interface; no operation emits them.
    void lackOfPaperToContinue();
    void deviceTestResult(int result);
    void compensationsClicked();
    void brokenCheckClicked();

private:
    // Every failure goes out here: the reason (possibly none) is recorded and sent first, then
    // the code. Within one run only the first failure goes out.
    void reportError(int code, const QString &reason = QString());
    // A failure of the link: the code, and the reason in the operator's words.
    void reportLinkError(int code, LinkError why, ErrorTexts::Step step = ErrorTexts::Step::None,
                         const QString &detail = QString());
    // The run of one mode; fills the result's outcome and what was read.
    void runMode(DispatchResult &result);
    bool update(FirmwareOperations::Target target);

    DataChannel *m_channel = nullptr;
    std::unique_ptr<LinkPacer> m_ownPacer;
    LinkPacer *m_pacer = nullptr;
    DISPATCH_MODE m_mode = CONNECT;
    QByteArray m_modeData;
    QJsonObject m_parameters;
    QString m_lastErrorReason;
    LinkError m_lastLinkError = LinkError::None;
    int m_firstErrorCode = 0; // of the current run
    bool m_running = false;   // a run is under way: only its first failure goes out
    bool m_failed = false;
    LinkContext m_link;
    HandshakeOperations m_handshake{m_link};
    SettingsOperations m_settings{m_link, m_handshake};
    FirmwareOperations m_firmware{m_link};
    PrinterActions m_actions{m_link};
};
