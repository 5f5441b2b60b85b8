#pragma once

#include "datachannel.h"
#include "devicechoice.h"
#include "dispatchresult.h"
#include "firmwareoperations.h"
#include "handshakeoperations.h"
#include "linkcontext.h"
#include "linkpacer.h"
#include "printeractions.h"
#include "printerapi.h"
#include "settingsoperations.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QSerialPort>
#include <QString>
#include <QStringList>

#include <memory>

class DeviceListSink;
class QDialog;

// Runs every printer operation, one per run of its worker thread: the window (or the command
// line) selects the operation with setDispatchMode, starts the thread, and takes the results
// from operationCompleted() (the command line) or from the members below once the thread has
// finished (the window). Each operation opens the data channel, talks the printer protocol with
// its fixed waits, closes the channel and reports failures through communicateError(int).
//
// The dispatcher itself is the mode switch and its signals. The operations live in their groups
// (handshakeoperations.h, settingsoperations.h, firmwareoperations.h, printeractions.h) on one
// LinkContext; each port kind's waits and read sizes are a row of the port profile table
// (portprofile.h), and the replies are read by the ReplyReader (replyreader.h).
//
// Every wait goes through a LinkPacer (a sleeping ThreadPacer unless one is injected) and every
// byte through a DataChannel (the process-wide one unless one is injected), so the exact pacing
// and the bytes on the wire can be checked against a virtual clock and a scripted printer.
class DataDispatcher : public QObject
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

    // The codes of communicateError(int). Their operator texts are in errortexts.h.
    enum ErrorCode {
        ERR_OPEN_PORT = 2,
        ERR_WRITE_PORT = 4,
        ERR_READ_PORT = 5,
        ERR_READ_TEMPLATE = 6, // has a text, but no operation raises it
        ERR_READ_MENU = 7,
        ERR_READ_KEY = 8,
        ERR_READ_DATA = 9,
        ERR_TIMEOUT = 10,
        ERR_NO_PRINTER_CHOSEN = 13,
        ERR_PRINT_TOOL_BUSY = 10010, // the main window's own: the sibling tool holds the printer
    };
    Q_ENUM(ErrorCode)

    // How long the worker waits for the operator to pick one of several USB printers.
    static constexpr int DefaultDeviceChoiceTimeoutMs = DeviceChoice::DefaultTimeoutMs;

    explicit DataDispatcher(QObject *parent = nullptr);
    // A channel and pacer of the caller's (neither is owned); null means the defaults.
    DataDispatcher(DataChannel *channel, LinkPacer *pacer, QObject *parent = nullptr);
    ~DataDispatcher() override;

    // Results and settings, read and set by the window while the worker is idle.
    bool m_transferResult = false;
    QString m_deviceInfo;
    QString m_templateData;
    QString m_realData;
    bool m_configModeEntered = false;
    QJsonObject m_parameters;
    QDialog *m_deviceDialog = nullptr;
    DISPATCH_MODE m_mode = CONNECT;
    QByteArray m_modeData;
    QList<USBDeviceInfo> m_usbDevices;
    int m_defaultPrinter = -1;

    void setDispatchMode(DISPATCH_MODE mode);
    void setDispatchMode(DISPATCH_MODE mode, QByteArray data);
    void dispatch();
    void SetParameters(QJsonObject parameters);
    void setDefaultPrinter(int index);
    void resetDefaultPrinter();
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

    // The "Device Select" dialog and its list. When list is null the dialog itself must
    // implement DeviceListSink. Neither is owned.
    void setDeviceDialog(QDialog *dialog, DeviceListSink *list = nullptr);
    void setDeviceChoiceTimeout(int ms) { m_deviceChoice.setTimeout(ms); }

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

    // The operations. Each returns whether it succeeded; the window goes by the error signal.
    bool connectToPrinter();
    bool disConnectToPrinter();
    bool enterConfigMode();
    bool exit_config_mode();
    bool getEncryptKey();
    bool readAdminTemplateData();
    bool readAdminRealData();
    bool writeSettings();
    bool writeSettingsNoTips();
    bool resetSettings();
    bool printTestPage();
    bool labelPosition();
    bool enterUpdateFirmwareMode();
    bool enterUpdateWifiMode();
    bool enterUpdateEthernetMode();
    bool updateFirmware();
    bool updateWIFI();
    bool updateEther();
    bool sendBuffer(QByteArray data);
    bool sendBuffer2(QByteArray data);
    bool sendBuffer3(QByteArray data);
    bool findUSBPrinter();

public slots:
    void startDispatch();

signals:
    void dispatchCompleted();
    // Once per run, right before its dispatchCompleted(): what the run read and how it ended,
    // as a copy that crosses to the receiver's thread. The members above keep the same results
    // for the window, which reads them once the worker has finished.
    void operationCompleted(const DispatchResult &result);
    void communicateError(int err_code);
    // Emitted right before communicateError(err_code) when the failure has a reason (every
    // failure of the link has one: the step that failed and why, see ErrorTexts::reason). The
    // reason travels as the signal's own copy: the window receives errors queued while the worker
    // is still running, and a copy needs no lock, nor can a later failure of the same run overwrite
    // it before it is shown.
    void communicateErrorReason(int err_code, QString reason);
    void transferDataCount(int count);
    // A firmware load entered its next step (LinkContext::FirmwarePhase); `ms` is how long the
    // step is known to take, 0 when that is not known.
    void firmwarePhase(int phase, int ms);
    void signalSaveEdsSucceedTips();
    void signalResetEdsSucceedTips();
    void lackOfPaperToContinue();
    void deviceTestResult(int result);
    void compensationsClicked();
    void brokenCheckClicked();

private:
    class OperationScope;

    // Every failure goes out here: the reason (possibly none) is recorded and sent first, then
    // the code. Within one operation only the first failure goes out.
    void reportError(int code, const QString &reason = QString());
    // A failure of the link: the code, and the reason in the operator's words.
    void reportLinkError(int code, LinkError why, ErrorTexts::Step step = ErrorTexts::Step::None,
                         const QString &detail = QString());

    DataChannel *m_channel = nullptr;
    std::unique_ptr<LinkPacer> m_ownPacer;
    LinkPacer *m_pacer = nullptr;
    QString m_lastErrorReason;
    LinkError m_lastLinkError = LinkError::None;
    int m_firstErrorCode = 0; // of the current run
    int m_operationDepth = 0;
    bool m_failed = false;
    DeviceChoice m_deviceChoice;
    LinkContext m_link;
    HandshakeOperations m_handshake{m_link, m_deviceChoice};
    SettingsOperations m_settings{m_link, m_handshake};
    FirmwareOperations m_firmware{m_link};
    PrinterActions m_actions{m_link};
};
