#include "datadispatcher.h"

#include "configfile.h"
#include "devicelistsink.h"
#include "logcategory.h"
#include "printerapi.h"
#include "protocoltrace.h"

#include <QDialog>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMutex>
#include <QMutexLocker>
#include <QTimer>
#include <QTimerEvent>
#include <QtEndian>

namespace {

// Size of the mode commands' echo.
constexpr int EchoSize = 10;
// The read size of every short reply (echo, key, device information, test replies).
constexpr int ReplyReadSize = 1024;
constexpr int SettingsReadSize = 4096;
constexpr int SettingsBufferSize = 102400;
constexpr int TemplateBufferSize = 16384;

// Waits of the configuration-mode handshake.
constexpr int UsbReplyWaitMs = 150;
constexpr int SerialEchoWaitMs = 1000;
constexpr int EchoRetryWaitMs = 100;
constexpr int MaxEchoRetries = 50;
constexpr int WifiConnectEchoWaitMs = 3000;
constexpr int WifiEchoWaitMs = 1000;

// Key exchange.
constexpr int KeyReplyWaitMs = 150;
constexpr int SerialKeyWaitMs = 1000;
constexpr int KeySecondReadWaitMs = 100;
constexpr int KeyRetryWaitMs = 200;
constexpr int MaxKeyRetries = 10;
constexpr int MinSerialKeyReply = 9;

// Device information.
constexpr int DeviceInfoWaitMs = 1000;
constexpr int FrameRetryWaitMs = 100;
constexpr int MaxUsbFrameReads = 11;

// Enter configuration mode (mode 32).
constexpr int SerialEnterWaitMs = 500;

// Disconnect.
constexpr int DisconnectSettleMs = 500;

// Reading the template (T) and the settings (S).
constexpr int UsbTemplateEchoWaitMs = 550;
constexpr int UsbSettingsEchoWaitMs = 1500;
constexpr int SerialSettingsEchoWaitMs = 500;
constexpr int ExitSettleMs = 500;
constexpr int UsbFrameWaitMs = 1000;
constexpr int UsbTemplateChunk = 4096;
constexpr int UsbSettingsChunk = 1024;
constexpr int SerialTemplateWaitMs = 500;
constexpr int SettingsFrameWaitMs = 1000;
constexpr int WifiTemplateWaitMs = 1000;

// Writing and resetting.
constexpr int SerialWriteReplyWaitMs = 500;
constexpr int WifiWriteReplyWaitMs = 1000;

// Test page and label positioning.
constexpr int SerialTestReplyWaitMs = 500;
constexpr int WifiTestPageWaitMs = 3000;
constexpr int WifiLabelPositionWaitMs = 500;

// Firmware.
constexpr int UpdateCommandSettleMs = 100;
constexpr int FirmwareReadyWaitMs = 15000;
constexpr int WifiModuleReadyWaitMs = 200;
constexpr int EthernetModuleReadyWaitMs = 100;
constexpr int SerialSpeedSettleMs = 50;
constexpr int FirmwareSerialBaudRate = 390625;
constexpr int SmallPacket = 1024;
constexpr int SmallPacketPauseMs = 50;
constexpr int LargePacket = 32768;
constexpr int LargePacketPauseMs = 200;
constexpr int SlowPacketPauseMs = 3000;

// A reply frame is never larger than this: a compressed, enciphered payload that decompresses
// to at most PrinterAPI::MaxDecompressedSize bytes stays well below it. A length field beyond
// it is not believed, and reading stops.
constexpr qint64 MaxFrameSize = 1 << 20;
// Reading the rest of a reply that did not arrive in one read: no protocol wait between the
// reads (each read waits on its own time-out) until the reply's own length says it is complete.
// The whole rest is bounded by a deadline from the reply's size and the slowest rate a working
// link of its kind keeps, plus a slack for one hiccup of the printer; a pause without a byte
// longer than that slack ends it too (a length field may promise what never comes), and a
// closed or reset connection ends it at once.
constexpr qint64 StallSlackMs = 2000;
// A printer on a weak Wi-Fi link still moves well over 16 KiB/s.
constexpr qint64 MinTcpBytesPerSecond = 16 * 1024;
// A serial line carries baud / 10 bytes per second (start and stop bit); half of it leaves room
// for a printer that pauses between its buffers.
constexpr int SerialBitsPerByte = 10;
constexpr int SerialRateShare = 2;
// Reads that return nothing at once, without waiting (a transport that cannot wait), end the
// rest after this many in a row, whatever the deadline says.
constexpr int MaxEmptyReadsInARow = 1000;

const char *boolText(bool value)
{
    return value ? "true" : "false";
}

// Replies can carry settings values and key material: their bytes are printed only while
// tracing is on, and never for the key reply.
QString traceBytes(const QByteArray &bytes)
{
    if (!ProtocolTrace::enabled())
        return QStringLiteral("%1 bytes").arg(bytes.size());
    constexpr int MaxShown = 64;
    QString text = QString::fromLatin1(bytes.left(MaxShown).toHex(' '));
    if (bytes.size() > MaxShown)
        text += QStringLiteral(" ... (%1 bytes)").arg(bytes.size());
    return text;
}

// The expected size of a frame of which `got` has arrived: the fixed part until it is in, then
// the frame's own length. -1 when the length field cannot be believed.
qint64 expectedFrameSize(const QByteArray &got)
{
    if (got.size() < PrinterAPI::FrameFixedSize)
        return PrinterAPI::FrameFixedSize;
    const qint64 size = PrinterAPI::frameSize(got);
    if (size < 0 || size > MaxFrameSize)
        return -1;
    return size;
}

// The expected size of a key reply: header and length first, then the length it announces.
qint64 expectedKeyReplySize(const QByteArray &got)
{
    if (got.size() < PrinterAPI::KeyReplyFixedSize)
        return PrinterAPI::KeyReplyFixedSize;
    const quint16 n = qFromBigEndian<quint16>(reinterpret_cast<const uchar *>(got.constData() + 3));
    return qint64(PrinterAPI::KeyReplyFixedSize) + n;
}

// The 32-bit length field of a frame head, for the log.
quint32 headLength(const QByteArray &head)
{
    if (head.size() < PrinterAPI::FrameFixedSize)
        return 0;
    return qFromBigEndian<quint32>(
        reinterpret_cast<const uchar *>(head.constData() + PrinterAPI::FrameHeaderSize + 2));
}

// A values array for the log: secret values masked.
QString maskedValuesText(const QJsonArray &values)
{
    QJsonArray out;
    for (const QJsonValue &v : values) {
        QJsonObject item = v.toObject();
        if (ProtocolTrace::isSecretName(item.value(QStringLiteral("key")).toString())) {
            for (const char *field : {"val", "dflt"}) {
                if (item.contains(QLatin1String(field)))
                    item.insert(QLatin1String(field), QStringLiteral("***"));
            }
        }
        out.append(item);
    }
    return QString::fromUtf8(QJsonDocument(out).toJson(QJsonDocument::Compact));
}

struct DeviceChoice
{
    QMutex mutex;
    QEventLoop *loop = nullptr;
    bool finished = false;
    bool expired = false;
    int index = DeviceListSink::NoChoice;
};

} // namespace

DataDispatcher::DataDispatcher(QObject *parent) : DataDispatcher(nullptr, nullptr, parent) {}

DataDispatcher::DataDispatcher(DataChannel *channel, LinkPacer *pacer, QObject *parent)
    : QObject(parent), m_channel(channel ? channel : DataChannel::instance())
{
    setPacer(pacer);
    m_channel->setPortType(DataChannel::USB);
}

DataDispatcher::~DataDispatcher() = default;

void DataDispatcher::setPacer(LinkPacer *pacer)
{
    if (pacer) {
        m_pacer = pacer;
        return;
    }
    if (!m_ownPacer)
        m_ownPacer = std::make_unique<ThreadPacer>();
    m_pacer = m_ownPacer.get();
}

void DataDispatcher::setDispatchMode(DISPATCH_MODE mode)
{
    m_mode = mode;
}

void DataDispatcher::setDispatchMode(DISPATCH_MODE mode, QByteArray data)
{
    m_mode = mode;
    m_modeData = data;
}

void DataDispatcher::SetParameters(QJsonObject parameters)
{
    m_parameters = parameters;
}

void DataDispatcher::setDefaultPrinter(int index)
{
    m_defaultPrinter = index;
}

void DataDispatcher::resetDefaultPrinter()
{
    m_defaultPrinter = -1;
}

void DataDispatcher::setPortType(DataChannel::Type type)
{
    m_channel->setPortType(type);
}

void DataDispatcher::loadPortType()
{
    const QString type = m_config ? m_config->getValue(QStringLiteral("Port/type")) : QString();
    // "Network" and "Wifi" are both TCP connections to the printer. A paired Bluetooth printer
    // shows up as a serial port, so "Bluetooth" takes the serial transport.
    if (type == QLatin1String("Serial Port") || type == QLatin1String("Bluetooth"))
        setPortType(DataChannel::SERIAL);
    else if (type == QLatin1String("LPT"))
        setPortType(DataChannel::LPT);
    else if (type == QLatin1String("Network") || type == QLatin1String("Wifi"))
        setPortType(DataChannel::WIFI);
    else
        setPortType(DataChannel::USB);
}

void DataDispatcher::setSerialProperties(QString portName, QSerialPort::BaudRate baudRate,
                                         QSerialPort::Parity parity, QSerialPort::DataBits dataBits,
                                         QSerialPort::StopBits stopBits,
                                         QSerialPort::FlowControl flowControl)
{
    m_channel->setSerialProperty(portName, baudRate, parity, dataBits, stopBits, flowControl);
}

void DataDispatcher::setWificonfig(QString host, int port)
{
    m_channel->setWifiConfig(host, port);
}

void DataDispatcher::setLptDevice(const QString &device)
{
    m_channel->setLptDevice(device);
}

void DataDispatcher::setDeviceDialog(QDialog *dialog, DeviceListSink *list)
{
    m_deviceDialog = dialog;
    m_deviceList = list ? list : dynamic_cast<DeviceListSink *>(dialog);
}

void DataDispatcher::startDispatch()
{
    dispatch();
}

void DataDispatcher::dispatch()
{
    m_lastErrorReason.clear();
    switch (m_mode) {
    case CONNECT:
        connectToPrinter();
        break;
    case DISCONNECT:
        disConnectToPrinter();
        break;
    case READ_TEMPLATE:
        readAdminTemplateData();
        break;
    case READ_REAL_DATA:
        readAdminRealData();
        break;
    case WRITE:
        writeSettings();
        break;
    case WRITE_NO_TIPS:
        writeSettingsNoTips();
        break;
    case RESET:
        resetSettings();
        break;
    case UPDATE_FIRMWARE:
        updateFirmware();
        break;
    case UPDATE_WIFI:
        updateWIFI();
        break;
    case UPDATE_ETHERNET:
        updateEther();
        break;
    case ENTER_CONFIG_MODE:
        m_configModeEntered = false;
        m_configModeEntered = enterConfigMode();
        break;
    case TEST_PAGE:
        printTestPage();
        break;
    case LABEL_POSITION:
        labelPosition();
        break;
    case EXIT_CONFIG_MODE:
        exit_config_mode();
        break;
    }
    emit dispatchCompleted();
}

// No operation starts this watchdog: while an operation runs it blocks the worker, whose event
// loop therefore cannot deliver a timer. Every read has its own time-out and every loop a bound
// instead, so each operation ends in bounded time; the one open-ended wait, the operator's
// device choice, has its own limit (ERR_TIMEOUT).
void DataDispatcher::timerEvent(QTimerEvent *event)
{
    if (m_timerId != 0 && event->timerId() == m_timerId) {
        emit dispatchCompleted();
        reportError(ERR_TIMEOUT);
        return;
    }
    QObject::timerEvent(event);
}

// ---------------------------------------------------------------------------------------------
// Errors

void DataDispatcher::reportError(int code, const QString &reason)
{
    m_lastErrorReason = reason;
    if (!reason.isEmpty())
        emit communicateErrorReason(code, reason);
    emit communicateError(code);
}

QString DataDispatcher::writeFailureReason(bool replied, PrinterAPI::WriteAck ack)
{
    if (!replied)
        return tr("No reply came from the printer.");
    if (ack == PrinterAPI::WriteAck::Refused)
        return tr("The printer refused the settings.");
    return tr("The printer's reply was incomplete or not an acknowledgement.");
}

QString DataDispatcher::notWrittenReason()
{
    return tr("The command could not be written to the printer.");
}

// ---------------------------------------------------------------------------------------------
// Channel helpers

void DataDispatcher::wait(int ms)
{
    m_pacer->wait(ms);
}

bool DataDispatcher::write(const QByteArray &bytes, bool withBytes)
{
    QByteArray copy = bytes;
    return m_channel->writeData(reinterpret_cast<uchar *>(copy.data()), uint(copy.size()),
                                withBytes ? bytes : QByteArray());
}

bool DataDispatcher::usbRead(int maxBytes, QByteArray &out)
{
    out.clear();
    if (maxBytes <= 0)
        return false;
    QByteArray buffer(maxBytes, '\0');
    uint received = 0;
    const bool ok =
        m_channel->readData(reinterpret_cast<uchar *>(buffer.data()), uint(maxBytes), &received);
    // A read that reports success without a byte is no read at all: the read loops end on it.
    if (!ok || received == 0)
        return false;
    out = buffer.left(int(qMin<uint>(received, uint(maxBytes))));
    return true;
}

QByteArray DataDispatcher::serialRead(int readSize)
{
    m_channel->serialReadSize = readSize;
    return m_channel->SerialReadData();
}

QByteArray DataDispatcher::wifiRead(int maxBytes)
{
    return m_channel->WifiReadData(maxBytes);
}

QList<USBDeviceInfo> DataDispatcher::queryUsb()
{
    m_usbDevices = m_channel->queryUSBDevices();
    qCDebug(lcDefault) << "usbDevInfo size: " << m_usbDevices.size();
    return m_usbDevices;
}

bool DataDispatcher::chosenIndexValid(const QList<USBDeviceInfo> &devices) const
{
    return m_defaultPrinter >= 0 && m_defaultPrinter < devices.size();
}

bool DataDispatcher::findUSBPrinter()
{
    if (queryUsb().isEmpty()) {
        reportError(ERR_OPEN_PORT);
        return false;
    }
    return true;
}

// The open step shared by every operation but connect and disconnect.
bool DataDispatcher::openStep(Flavor flavor)
{
    switch (portType()) {
    case DataChannel::USB: {
        const QList<USBDeviceInfo> devices = queryUsb();
        if (devices.isEmpty()) {
            reportError(ERR_OPEN_PORT);
            return false;
        }
        if (flavor == Flavor::Settings) {
            qCDebug(lcDefault) << "serialNumber:" << devices.first().serialNum();
            qCDebug(lcDefault) << "model:" << devices.first().printerName();
        }
        // The chosen index refers to the list of the last choice. One outside today's list
        // (never chosen, or the printer has gone) opens nothing: the operator connects again.
        if (!chosenIndexValid(devices)) {
            qCWarning(lcDefault) << "no valid printer chosen:" << m_defaultPrinter << "of"
                                 << devices.size();
            reportError(ERR_OPEN_PORT);
            return false;
        }
        const bool opened =
            m_channel->openChannel(devices.at(m_defaultPrinter).devicePath(), DataChannel::USB);
        // The result is not acted on: a failed open shows up at the first read.
        qCDebug(lcDefault) << "open: " << boolText(opened);
        return true;
    }
    case DataChannel::SERIAL:
    case DataChannel::WIFI: {
        const bool opened = m_channel->openChannel(QString(), portType());
        qCDebug(lcDefault) << "isOpen: " << boolText(opened);
        if (!opened) {
            reportError(ERR_OPEN_PORT);
            return false;
        }
        return true;
    }
    default:
        // The parallel port has no open step: writes go straight to the device.
        return true;
    }
}

QByteArray DataDispatcher::collectSerialEcho(int readSize, int firstWaitMs)
{
    m_channel->serialReadSize = readSize;
    wait(firstWaitMs);
    QByteArray reply = m_channel->SerialReadData();
    qCDebug(lcDefault).noquote() << "serialReadData: " << traceBytes(reply);
    for (int i = 0; i < MaxEchoRetries && reply.size() < EchoSize; ++i) {
        wait(EchoRetryWaitMs);
        reply.append(m_channel->SerialReadData());
    }
    return reply;
}

qint64 DataDispatcher::minBytesPerSecond() const
{
    if (portType() == DataChannel::SERIAL) {
        const qint64 baud = qMax(1, m_channel->serialSettings().baudRate);
        return qMax<qint64>(1, baud / SerialBitsPerByte / SerialRateShare);
    }
    return MinTcpBytesPerSecond;
}

QByteArray DataDispatcher::completeReply(QByteArray reply,
                                         const std::function<QByteArray(int)> &read,
                                         const std::function<qint64(const QByteArray &)> &expected)
{
    // Nothing arrived: the reply did not come, and there is no rest to wait for.
    if (reply.isEmpty())
        return reply;
    const qint64 start = m_pacer->now();
    qint64 lastByteAt = start;
    int emptyInARow = 0;
    for (;;) {
        const qint64 target = expected(reply);
        if (target < 0 || reply.size() >= target)
            break;
        // The deadline follows the reply's size as its length field becomes known.
        const qint64 deadline = start + StallSlackMs + target * 1000 / minBytesPerSecond();
        const qint64 now = m_pacer->now();
        if (now >= deadline || now - lastByteAt >= StallSlackMs) {
            qCWarning(lcDefault) << "reply incomplete at its deadline:" << reply.size() << "of"
                                 << target << "bytes";
            break;
        }
        const QByteArray more = read(int(qMin<qint64>(ReplyReadSize, target - reply.size())));
        if (more.isEmpty()) {
            if (m_channel->atEnd()) {
                qCWarning(lcDefault) << "the printer closed the connection after" << reply.size()
                                     << "of" << target << "bytes";
                break;
            }
            if (++emptyInARow >= MaxEmptyReadsInARow)
                break;
            continue;
        }
        emptyInARow = 0;
        lastByteAt = m_pacer->now();
        reply.append(more);
    }
    return reply;
}

QByteArray DataDispatcher::readUsbFrame(const char *label, int chunk, int maxBodyReads)
{
    QByteArray frame;
    QByteArray got;
    qCDebug(lcDefault) << "sizeofHeader:" << PrinterAPI::FrameFixedSize;
    const bool headOk = usbRead(PrinterAPI::FrameFixedSize, got);
    frame = got;
    qCDebug(lcDefault) << label << boolText(headOk) << headLength(frame);
    if (!headOk)
        return frame;
    for (int i = 0; i < maxBodyReads; ++i) {
        const qint64 target = expectedFrameSize(frame);
        if (target < 0 || frame.size() >= target)
            break;
        if (i > 0)
            wait(FrameRetryWaitMs);
        // Never ask for more than the frame still lacks: what follows is not this reply's.
        const bool ok = usbRead(int(qMin<qint64>(chunk, target - frame.size())), got);
        frame.append(got);
        qCDebug(lcDefault) << "isRead: " << boolText(ok) << got.size() << " payload.length():1 "
                           << frame.size() - PrinterAPI::FrameFixedSize;
    }
    return frame;
}

// ---------------------------------------------------------------------------------------------
// Handshake, key exchange, connect and disconnect

DataDispatcher::Handshake DataDispatcher::handshake(int wifiWaitMs)
{
    const bool written = write(PrinterAPI::request(EnterConfigMode));
    qCDebug(lcDefault) << "write: " << boolText(written);
    QByteArray reply;
    switch (portType()) {
    case DataChannel::USB: {
        wait(UsbReplyWaitMs);
        const bool ok = usbRead(ReplyReadSize, reply);
        qCDebug(lcDefault) << "isRead: " << boolText(ok) << reply.size();
        if (!ok)
            return Handshake::ReadFailed;
        break;
    }
    case DataChannel::SERIAL:
        reply = collectSerialEcho(ReplyReadSize, SerialEchoWaitMs);
        break;
    case DataChannel::WIFI:
        wait(wifiWaitMs);
        reply = wifiRead(ReplyReadSize);
        qCDebug(lcDefault).noquote() << "wifiReadData: " << traceBytes(reply);
        if (reply.isEmpty())
            return Handshake::ReadFailed;
        break;
    default:
        // Nothing can be read over the parallel port.
        return Handshake::ReadFailed;
    }
    const bool entered = PrinterAPI::matchesReply(EnterConfigMode, reply);
    qCDebug(lcDefault) << "isEnteredConfigMode: " << boolText(entered);
    return entered ? Handshake::Matched : Handshake::NoMatch;
}

int DataDispatcher::askForDevice(const QStringList &names, bool *timedOut)
{
    *timedOut = false;
    QDialog *dialog = m_deviceDialog;
    DeviceListSink *list = m_deviceList;
    if (!dialog || !list) {
        qCWarning(lcDefault) << "several USB printers, but no device selection dialog";
        return DeviceListSink::NoChoice;
    }

    // The dialog is a widget: it is filled and run on its own (GUI) thread, and this thread
    // waits in a local event loop for its end. The handler runs on the dialog's thread and only
    // hands the result over; the shared state outlives this function if the dialog ends late.
    auto choice = std::make_shared<DeviceChoice>();
    QEventLoop loop;
    {
        QMutexLocker lock(&choice->mutex);
        choice->loop = &loop;
    }
    const QMetaObject::Connection finished =
        connect(dialog, &QDialog::finished, dialog, [choice, list](int code) {
            qCDebug(lcDefault) << "QDialog::finished: " << code;
            const int index = list->chosenIndex(code);
            QMutexLocker lock(&choice->mutex);
            if (choice->finished)
                return;
            choice->finished = true;
            choice->index = index;
            if (choice->loop)
                QMetaObject::invokeMethod(choice->loop, &QEventLoop::quit, Qt::QueuedConnection);
        });
    QMetaObject::invokeMethod(
        dialog, [list, names] { list->setDeviceNames(names); }, Qt::QueuedConnection);
    QMetaObject::invokeMethod(
        dialog, [dialog] { dialog->exec(); }, Qt::QueuedConnection);

    // Nobody answering in time: the dialog is taken down (queued, on its thread, which also
    // ends it when it runs nested on this very thread) and the connect goes on without a printer.
    QTimer limit;
    limit.setSingleShot(true);
    connect(&limit, &QTimer::timeout, &loop, [choice, &loop, dialog] {
        {
            QMutexLocker lock(&choice->mutex);
            if (!choice->finished) {
                choice->finished = true;
                choice->expired = true;
            }
        }
        QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
        loop.quit();
    });
    limit.start(m_deviceChoiceTimeoutMs);
    bool answered = false;
    {
        QMutexLocker lock(&choice->mutex);
        answered = choice->finished;
    }
    if (!answered)
        loop.exec();

    QObject::disconnect(finished);
    QMutexLocker lock(&choice->mutex);
    choice->loop = nullptr;
    if (choice->expired) {
        *timedOut = true;
        return DeviceListSink::NoChoice;
    }
    return choice->finished ? choice->index : DeviceListSink::NoChoice;
}

bool DataDispatcher::connectToPrinter()
{
    // 1. Open step with the device choice.
    switch (portType()) {
    case DataChannel::USB: {
        const QList<USBDeviceInfo> devices = queryUsb();
        if (devices.isEmpty()) {
            reportError(ERR_OPEN_PORT);
            return false;
        }
        if (devices.size() == 1) {
            m_defaultPrinter = 0;
        } else if (!chosenIndexValid(devices)) {
            // Never chosen, or chosen from a longer list than today's: ask again.
            m_defaultPrinter = -1;
            QStringList names;
            for (const USBDeviceInfo &device : devices)
                names << device.printerName();
            bool timedOut = false;
            const int index = askForDevice(names, &timedOut);
            qCDebug(lcDefault) << "connectToPrinter"
                               << "Finished!";
            if (timedOut) {
                reportError(ERR_TIMEOUT);
                return false;
            }
            m_defaultPrinter = (index >= 0 && index < devices.size()) ? index : -1;
        }
        qCDebug(lcDefault) << "m_defaultPrinter: " << m_defaultPrinter;
        if (m_defaultPrinter == -1) {
            reportError(ERR_NO_PRINTER_CHOSEN);
            return false;
        }
        const bool opened =
            m_channel->openChannel(devices.at(m_defaultPrinter).devicePath(), DataChannel::USB);
        qCDebug(lcDefault) << "open: " << boolText(opened);
        break;
    }
    case DataChannel::SERIAL:
    case DataChannel::WIFI: {
        const bool opened = m_channel->openChannel(QString(), portType());
        qCDebug(lcDefault) << "isOpen: " << boolText(opened);
        if (!opened) {
            reportError(ERR_OPEN_PORT);
            return false;
        }
        m_defaultPrinter = 0;
        break;
    }
    default:
        break;
    }

    // 2. Handshake. Every way it can fail is one "Open Port Error".
    if (handshake(WifiConnectEchoWaitMs) != Handshake::Matched) {
        reportError(ERR_OPEN_PORT);
        m_channel->closeChannel();
        m_defaultPrinter = -1;
        return false;
    }

    // 3. Key exchange; it raises its own code.
    if (!getEncryptKey()) {
        m_defaultPrinter = -1;
        return false;
    }

    // 4. and 5. Device information.
    const bool written = write(PrinterAPI::request(ReadDeviceInfo));
    qCDebug(lcDefault) << "writeReadMenuInfo: " << boolText(written);
    QByteArray frame;
    const bool streamPort = portType() == DataChannel::SERIAL || portType() == DataChannel::WIFI;
    switch (portType()) {
    case DataChannel::USB:
        wait(UsbReplyWaitMs);
        // The body is read into a buffer of the frame's own size, so a reply longer than the
        // usual 1024 bytes arrives whole instead of being cut.
        frame = readUsbFrame("menuInfo isRead: ", int(MaxFrameSize), MaxUsbFrameReads);
        break;
    case DataChannel::SERIAL:
        wait(DeviceInfoWaitMs);
        frame = serialRead(ReplyReadSize);
        frame = completeReply(
            frame, [this](int n) { return serialRead(n); }, expectedFrameSize);
        qCDebug(lcDefault).noquote() << "serialReadData: " << traceBytes(frame);
        break;
    case DataChannel::WIFI:
        wait(DeviceInfoWaitMs);
        frame = wifiRead(ReplyReadSize);
        frame = completeReply(
            frame, [this](int n) { return wifiRead(n); }, expectedFrameSize);
        qCDebug(lcDefault).noquote() << "wifiReadData: " << traceBytes(frame);
        break;
    default:
        break;
    }
    if (streamPort && frame.isEmpty()) {
        reportError(ERR_READ_MENU);
        m_channel->closeChannel();
        m_defaultPrinter = -1;
        return false;
    }

    // 6. Decode.
    QJsonObject info;
    if (!PrinterAPI::parseJsonObject(ReadDeviceInfo, frame, info, true)) {
        reportError(ERR_READ_MENU);
        m_defaultPrinter = -1;
        if (streamPort)
            m_channel->closeChannel();
        return false;
    }

    // 7. Keep the information as indented JSON text.
    m_deviceInfo = QString::fromUtf8(QJsonDocument(info).toJson(QJsonDocument::Indented));
    if (ProtocolTrace::enabled())
        qCDebug(lcDefault).noquote()
            << "Dev Connect Info JSON: " << ProtocolTrace::maskedText(info);
    else
        qCDebug(lcDefault) << "Dev Connect Info JSON: " << info.size() << "keys";
    m_channel->closeChannel();
    return true;
}

bool DataDispatcher::getEncryptKey()
{
    const bool written = write(PrinterAPI::request(GetEncryptKey));
    qCDebug(lcDefault) << "write: " << boolText(written);

    // The key reply is never printed: it carries key material.
    QByteArray reply;
    switch (portType()) {
    case DataChannel::USB: {
        wait(KeyReplyWaitMs);
        const bool ok = usbRead(SettingsBufferSize, reply);
        qCDebug(lcDefault) << "isRead: " << boolText(ok) << reply.size();
        if (!ok) {
            reportError(ERR_READ_KEY);
            return false;
        }
        // The rest of the reply, when the first read did not bring it all: its size is the
        // reply's own length field (header, 16-bit big-endian n, n key bytes).
        qint64 expected = expectedKeyReplySize(reply);
        qCDebug(lcDefault) << "key reply expected:" << expected;
        if (reply.size() < expected) {
            wait(KeySecondReadWaitMs);
            QByteArray more;
            bool moreOk = usbRead(int(expected - reply.size()), more);
            reply.append(more);
            qCDebug(lcDefault) << "EncKey isRead: " << boolText(moreOk) << expected << reply.size();
            for (int i = 0; i < MaxKeyRetries; ++i) {
                expected = expectedKeyReplySize(reply);
                if (reply.size() >= expected)
                    break;
                wait(KeyRetryWaitMs);
                moreOk = usbRead(int(expected - reply.size()), more);
                if (!moreOk) {
                    reportError(ERR_READ_DATA);
                    return false;
                }
                reply.append(more);
            }
            if (reply.size() < expectedKeyReplySize(reply)) {
                reportError(ERR_READ_DATA);
                return false;
            }
        }
        break;
    }
    case DataChannel::SERIAL: {
        wait(SerialKeyWaitMs);
        reply = serialRead(ReplyReadSize);
        qCDebug(lcDefault) << "serialReadData: " << reply.size() << "bytes";
        if (reply.isEmpty()) {
            reportError(ERR_READ_KEY);
            m_channel->closeChannel();
            return false;
        }
        if (reply.size() < MinSerialKeyReply)
            reply.append(m_channel->SerialReadData());
        reply = completeReply(
            reply, [this](int n) { return serialRead(n); }, expectedKeyReplySize);
        if (reply.size() < MinSerialKeyReply) {
            reportError(ERR_READ_KEY);
            m_channel->closeChannel();
            return false;
        }
        break;
    }
    case DataChannel::WIFI:
        wait(KeyReplyWaitMs);
        reply = wifiRead(ReplyReadSize);
        qCDebug(lcDefault) << "wifiReadData: " << reply.size() << "bytes";
        if (reply.isEmpty()) {
            reportError(ERR_READ_KEY);
            m_channel->closeChannel();
            return false;
        }
        reply = completeReply(
            reply, [this](int n) { return wifiRead(n); }, expectedKeyReplySize);
        break;
    default:
        // No reply can be read over the parallel port.
        reportError(ERR_READ_KEY);
        return false;
    }

    const bool ok = PrinterAPI::parseKeyReply(reply);
    qCDebug(lcDefault) << "isEnteredConfigMode: " << boolText(ok);
    if (!ok) {
        reportError(ERR_READ_KEY);
        if (portType() == DataChannel::SERIAL || portType() == DataChannel::WIFI)
            m_channel->closeChannel();
        return false;
    }
    return true;
}

bool DataDispatcher::disConnectToPrinter()
{
    switch (portType()) {
    case DataChannel::USB: {
        const QList<USBDeviceInfo> devices = queryUsb();
        if (devices.isEmpty()) {
            m_defaultPrinter = -1;
            return false;
        }
        if (m_defaultPrinter == -1)
            return false;
        if (!chosenIndexValid(devices)) {
            // A printer chosen from a longer list than today's: there is nothing to talk to.
            qCWarning(lcDefault) << "chosen printer" << m_defaultPrinter << "is gone";
            m_defaultPrinter = -1;
            return false;
        }
        qCDebug(lcDefault) << "serialNumber: " << devices.first().serialNum();
        qCDebug(lcDefault) << "model: " << devices.first().printerName();
        const bool opened =
            m_channel->openChannel(devices.at(m_defaultPrinter).devicePath(), DataChannel::USB);
        qCDebug(lcDefault) << "open: " << boolText(opened);
        break;
    }
    case DataChannel::SERIAL:
    case DataChannel::WIFI: {
        const bool opened = m_channel->openChannel(QString(), portType());
        qCDebug(lcDefault) << "isOpen: " << boolText(opened);
        if (!opened) {
            m_defaultPrinter = -1;
            return false;
        }
        break;
    }
    default:
        break;
    }

    const Handshake result = handshake(WifiEchoWaitMs);
    if (result == Handshake::ReadFailed && portType() == DataChannel::USB) {
        reportError(ERR_OPEN_PORT);
        m_defaultPrinter = -1;
        return false;
    }
    bool ok = false;
    if (result != Handshake::Matched) {
        reportError(ERR_OPEN_PORT);
    } else {
        const bool written = write(PrinterAPI::request(Disconnect));
        qCDebug(lcDefault) << "write: " << boolText(written);
        wait(DisconnectSettleMs);
        ok = true;
    }
    m_channel->closeChannel();
    m_defaultPrinter = -1;
    return ok;
}

bool DataDispatcher::enterConfigMode()
{
    if (!openStep(Flavor::Plain))
        return false;
    const bool written = write(PrinterAPI::request(EnterConfigMode));
    qCDebug(lcDefault) << "write: " << boolText(written);
    // Over the parallel port nothing is read back: without this check a port with no printer
    // would count as entered, and the firmware page would open for it.
    if (!written) {
        reportError(ERR_OPEN_PORT, notWrittenReason());
        m_channel->closeChannel();
        return false;
    }
    QByteArray reply;
    switch (portType()) {
    case DataChannel::USB: {
        wait(UsbReplyWaitMs);
        const bool ok = usbRead(ReplyReadSize, reply);
        qCDebug(lcDefault) << "isRead: " << boolText(ok) << reply.size();
        if (!ok) {
            reportError(ERR_OPEN_PORT);
            return false;
        }
        break;
    }
    case DataChannel::SERIAL:
        m_channel->serialReadSize = ReplyReadSize;
        wait(SerialEnterWaitMs);
        reply = m_channel->SerialReadData();
        qCDebug(lcDefault).noquote() << "serialReadData: " << traceBytes(reply);
        break;
    case DataChannel::WIFI:
        wait(WifiEchoWaitMs);
        reply = wifiRead(ReplyReadSize);
        qCDebug(lcDefault).noquote() << "wifiReadData: " << traceBytes(reply);
        break;
    default:
        break;
    }
    if ((portType() == DataChannel::SERIAL || portType() == DataChannel::WIFI) && reply.isEmpty()) {
        reportError(ERR_OPEN_PORT);
        m_channel->closeChannel();
        return false;
    }
    m_channel->closeChannel();
    return true;
}

bool DataDispatcher::exit_config_mode()
{
    const QByteArray command = PrinterAPI::request(ExitConfigMode);
    switch (portType()) {
    case DataChannel::USB: {
        const QList<USBDeviceInfo> devices = queryUsb();
        if (devices.isEmpty())
            return false;
        qCDebug(lcDefault) << "m_defaultPrinter: " << m_defaultPrinter;
        if (m_defaultPrinter < 0)
            return true;
        if (m_defaultPrinter >= devices.size()) {
            qCWarning(lcDefault) << "chosen printer" << m_defaultPrinter << "is gone";
            return false;
        }
        const bool opened =
            m_channel->openChannel(devices.at(m_defaultPrinter).devicePath(), DataChannel::USB);
        qCDebug(lcDefault) << "open: " << boolText(opened);
        qCDebug(lcDefault) << "LabelPosition leave config mode: " << command.toHex(' ');
        return write(command, false);
    }
    case DataChannel::SERIAL:
    case DataChannel::WIFI: {
        if (!m_channel->openChannel(QString(), portType()))
            return true;
        qCDebug(lcDefault) << "LabelPosition leave config mode: " << command.toHex(' ');
        const bool written = write(command);
        if (portType() == DataChannel::SERIAL) {
            m_channel->SerialReadData();
        } else {
            wait(WifiEchoWaitMs);
            wifiRead(ReplyReadSize);
        }
        m_channel->closeChannel();
        return written;
    }
    default:
        return true;
    }
}

// ---------------------------------------------------------------------------------------------
// Reading the template and the settings

bool DataDispatcher::readAdminTemplateData()
{
    return readAdminData(Read::Template);
}

bool DataDispatcher::readAdminRealData()
{
    return readAdminData(Read::Settings);
}

bool DataDispatcher::readAdminData(Read what)
{
    const bool T = what == Read::Template;
    const bool stream = portType() == DataChannel::SERIAL || portType() == DataChannel::WIFI;

    // 1. Open.
    if (!openStep(Flavor::Settings))
        return false;

    // 2. and 3. Enter configuration mode and collect the echo.
    const bool written = write(PrinterAPI::request(EnterConfigMode));
    qCDebug(lcDefault) << "write:" << boolText(written);
    QByteArray echo;
    switch (portType()) {
    case DataChannel::USB: {
        wait(T ? UsbTemplateEchoWaitMs : UsbSettingsEchoWaitMs);
        const bool ok = usbRead(T ? TemplateBufferSize : SettingsBufferSize, echo);
        qCDebug(lcDefault) << "isRead:" << boolText(ok) << echo.size();
        if (!ok) {
            reportError(ERR_OPEN_PORT);
            return false;
        }
        break;
    }
    case DataChannel::SERIAL:
        echo = collectSerialEcho(T ? ReplyReadSize : SettingsReadSize,
                                 T ? SerialEchoWaitMs : SerialSettingsEchoWaitMs);
        break;
    case DataChannel::WIFI:
        wait(WifiEchoWaitMs);
        echo = wifiRead(ReplyReadSize);
        qCDebug(lcDefault).noquote() << "wifiReadData:" << traceBytes(echo);
        if (echo.isEmpty()) {
            reportError(ERR_OPEN_PORT);
            m_channel->closeChannel();
            return false;
        }
        break;
    default:
        break;
    }

    // 4. Compare with the echo.
    const bool entered = PrinterAPI::matchesReply(EnterConfigMode, echo);
    qCDebug(lcDefault) << "isEnteredConfigMode:" << boolText(entered);
    if (!entered) {
        exit_config_mode();
        wait(ExitSettleMs);
        reportError(ERR_OPEN_PORT);
        m_channel->closeChannel();
        return false;
    }

    // 5. The key exchange, before the settings only.
    if (!T && !getEncryptKey()) {
        reportError(ERR_OPEN_PORT);
        m_channel->closeChannel();
        return false;
    }

    // 6. The read request.
    const bool requested = write(PrinterAPI::request(T ? ReadMenuTemplate : ReadCurrentSettings));
    qCDebug(lcDefault) << (T ? "writeReadMenu:" : "writeReadSettingsAndDefault:")
                       << boolText(requested);

    // 7. Collect the reply frame.
    QByteArray frame;
    switch (portType()) {
    case DataChannel::USB:
        wait(UsbFrameWaitMs);
        frame = readUsbFrame(T ? "menu isRead:" : "SettingsAndDefault isRead:",
                             T ? UsbTemplateChunk : UsbSettingsChunk, MaxUsbFrameReads);
        break;
    case DataChannel::SERIAL:
    case DataChannel::WIFI: {
        const bool serial = portType() == DataChannel::SERIAL;
        if (T && serial) {
            wait(SerialTemplateWaitMs);
            m_channel->serialReadSize = SettingsReadSize;
            frame = m_channel->SerialReadData();
            // The rest is read until the frame's own length is in.
            frame = completeReply(
                frame, [this](int n) { return serialRead(n); }, expectedFrameSize);
            qCDebug(lcDefault).noquote() << "serialReadData:" << traceBytes(frame);
            if (frame.isEmpty()) {
                exit_config_mode();
                wait(ExitSettleMs);
                reportError(ERR_READ_MENU);
                m_channel->closeChannel();
                return false;
            }
        } else if (T) {
            // One read of at most 1024 bytes cannot hold a template of several kilobytes: read
            // on until the frame's own length is in.
            wait(WifiTemplateWaitMs);
            frame = wifiRead(ReplyReadSize);
            frame = completeReply(
                frame, [this](int n) { return wifiRead(n); }, expectedFrameSize);
            qCDebug(lcDefault).noquote() << "wifiReadData:" << traceBytes(frame);
        } else {
            const auto read = [this, serial](int n) {
                return serial ? serialRead(n) : wifiRead(n);
            };
            wait(SettingsFrameWaitMs);
            m_channel->serialReadSize = PrinterAPI::FrameFixedSize;
            frame = serial ? m_channel->SerialReadData() : wifiRead(ReplyReadSize);
            frame = completeReply(frame, read, expectedFrameSize);
            if (frame.size() < PrinterAPI::FrameFixedSize) {
                qCDebug(lcDefault).noquote() << "serialReadData:" << traceBytes(frame);
                reportError(ERR_OPEN_PORT);
                m_channel->closeChannel();
                return false;
            }
            qCDebug(lcDefault).noquote() << "serialReadData:" << traceBytes(frame);
        }
        break;
    }
    default:
        break;
    }

    // 8. Check and decode.
    bool ok = false;
    if (T) {
        QJsonObject object;
        ok = PrinterAPI::parseJsonObject(ReadMenuTemplate, frame, object, true);
        if (ok) {
            const QByteArray text = QJsonDocument(object).toJson(QJsonDocument::Indented);
            if (!text.isNull())
                m_templateData = QString::fromUtf8(text);
            qCDebug(lcDefault) << "Read menu JSON1:" << object.size() << "keys";
        }
    } else {
        QJsonArray array;
        ok = PrinterAPI::parseJsonArray(ReadCurrentSettings, frame, array, true);
        if (ok) {
            const QByteArray text = QJsonDocument(array).toJson(QJsonDocument::Indented);
            if (!text.isNull())
                m_realData = QString::fromUtf8(text);
            if (ProtocolTrace::enabled())
                qCDebug(lcDefault).noquote() << "Read data info JSON:" << maskedValuesText(array);
            else
                qCDebug(lcDefault) << "Read data info JSON:" << array.size() << "values";
        }
    }
    if (ok) {
        m_channel->closeChannel();
        return true;
    }
    reportError(ERR_READ_PORT);
    QByteArray diagnostic;
    PrinterAPI::parseReply(T ? ReadMenuTemplate : ReadCurrentSettings, frame, diagnostic, true);
    if (portType() == DataChannel::SERIAL || (!T && portType() == DataChannel::WIFI)) {
        exit_config_mode();
        wait(ExitSettleMs);
    }
    if (stream)
        m_channel->closeChannel();
    return false;
}

// ---------------------------------------------------------------------------------------------
// Writing and resetting

// Open, enter configuration mode and check the echo, as the write and reset operations do.
bool DataDispatcher::enterSettingsMode(int usbWaitMs, int serialWaitMs)
{
    if (!openStep(Flavor::Settings))
        return false;
    const bool written = write(PrinterAPI::request(EnterConfigMode));
    qCDebug(lcDefault) << "write:" << boolText(written);
    QByteArray echo;
    switch (portType()) {
    case DataChannel::USB: {
        wait(usbWaitMs);
        const bool ok = usbRead(SettingsBufferSize, echo);
        qCDebug(lcDefault) << "isRead:" << boolText(ok) << echo.size();
        if (!ok) {
            reportError(ERR_OPEN_PORT);
            return false;
        }
        break;
    }
    case DataChannel::SERIAL:
        echo = collectSerialEcho(ReplyReadSize, serialWaitMs);
        break;
    case DataChannel::WIFI:
        wait(WifiEchoWaitMs);
        echo = wifiRead(ReplyReadSize);
        qCDebug(lcDefault).noquote() << "wifiReadData:" << traceBytes(echo);
        break;
    default:
        // Nothing can be read over the parallel port: configuration mode counts as not entered.
        break;
    }
    const bool entered = PrinterAPI::matchesReply(EnterConfigMode, echo);
    qCDebug(lcDefault) << "isEnteredConfigMode:" << boolText(entered);
    if (!entered) {
        reportError(ERR_OPEN_PORT);
        m_channel->closeChannel();
        return false;
    }
    return true;
}

bool DataDispatcher::writeSettings()
{
    if (!writeSettingsNoTips())
        return false;
    emit signalSaveEdsSucceedTips();
    return true;
}

bool DataDispatcher::writeSettingsNoTips()
{
    if (!enterSettingsMode(UsbReplyWaitMs, SerialEchoWaitMs))
        return false;

    if (ProtocolTrace::enabled())
        qCDebug(lcDefault).noquote() << ProtocolTrace::maskedText(m_parameters);
    else
        qCDebug(lcDefault) << m_parameters.size() << "values to write";
    const QByteArray request = PrinterAPI::writeSettings(m_parameters, true, true);
    const bool written = write(request);
    qCDebug(lcDefault) << "write ReadMenuInfo:" << boolText(written);

    QByteArray reply;
    switch (portType()) {
    case DataChannel::USB: {
        wait(UsbReplyWaitMs);
        const bool ok = usbRead(SettingsBufferSize, reply);
        qCDebug(lcDefault) << "menuInfo isRead:" << boolText(ok) << reply.size();
        if (!ok) {
            reportError(ERR_WRITE_PORT, writeFailureReason(false, PrinterAPI::WriteAck::Malformed));
            return false;
        }
        break;
    }
    case DataChannel::SERIAL:
        wait(SerialWriteReplyWaitMs);
        reply = serialRead(SettingsReadSize);
        break;
    case DataChannel::WIFI:
        wait(WifiWriteReplyWaitMs);
        m_channel->serialReadSize = SettingsReadSize;
        reply = wifiRead(ReplyReadSize);
        break;
    default:
        m_channel->closeChannel();
        return true;
    }
    const bool stream = portType() != DataChannel::USB;
    if (stream && reply.isEmpty()) {
        reportError(ERR_WRITE_PORT, writeFailureReason(false, PrinterAPI::WriteAck::Malformed));
        m_channel->closeChannel();
        return false;
    }
    const PrinterAPI::WriteAck ack = PrinterAPI::writeAck(reply);
    qCDebug(lcDefault).noquote() << "response" << traceBytes(reply);
    if (ack == PrinterAPI::WriteAck::Accepted) {
        m_channel->closeChannel();
        return true;
    }
    // A USB reply can be empty only here: a read that brought nothing has failed above.
    reportError(ERR_WRITE_PORT, writeFailureReason(!reply.isEmpty(), ack));
    if (stream)
        m_channel->closeChannel();
    return false;
}

bool DataDispatcher::resetSettings()
{
    if (!enterSettingsMode(UsbReplyWaitMs, SerialEchoWaitMs))
        return false;
    const bool written = write(PrinterAPI::request(ResetSettings));
    qCDebug(lcDefault) << "write:" << boolText(written);

    QByteArray reply;
    switch (portType()) {
    case DataChannel::USB: {
        wait(UsbReplyWaitMs);
        const bool ok = usbRead(SettingsBufferSize, reply);
        qCDebug(lcDefault) << "isRead1:" << boolText(ok) << reply.size();
        if (!ok) {
            reportError(ERR_OPEN_PORT);
            return false;
        }
        break;
    }
    case DataChannel::SERIAL:
        wait(SerialWriteReplyWaitMs);
        reply = serialRead(SettingsReadSize);
        qCDebug(lcDefault).noquote() << "serialReadData:" << traceBytes(reply);
        break;
    case DataChannel::WIFI:
        wait(WifiWriteReplyWaitMs);
        reply = wifiRead(ReplyReadSize);
        qCDebug(lcDefault).noquote() << "wifiReadData:" << traceBytes(reply);
        break;
    default:
        break;
    }
    if ((portType() == DataChannel::SERIAL || portType() == DataChannel::WIFI) && reply.isEmpty()) {
        reportError(ERR_OPEN_PORT);
        m_channel->closeChannel();
        return false;
    }
    const bool reset = PrinterAPI::matchesReply(ResetSettings, reply);
    qCDebug(lcDefault) << "isEnteredConfigMode:" << boolText(reset);
    m_channel->closeChannel();
    if (!reset) {
        reportError(ERR_OPEN_PORT);
        return false;
    }
    emit signalResetEdsSucceedTips();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Test page and label positioning

bool DataDispatcher::printTestPage()
{
    return sendCommandAndRead(PrintTestPage, WifiTestPageWaitMs);
}

bool DataDispatcher::labelPosition()
{
    return sendCommandAndRead(LabelPosition, WifiLabelPositionWaitMs);
}

bool DataDispatcher::sendCommandAndRead(int command, int wifiWaitMs)
{
    if (!openStep(Flavor::Plain))
        return false;
    const QByteArray bytes = PrinterAPI::request(command);
    qCDebug(lcDefault) << "write: " << bytes.toHex(' ');
    // Nothing is read back over the parallel port, so a failed write is the only sign that no
    // printer is there (no device node, or one that is off line).
    if (!write(bytes)) {
        qCWarning(lcDefault) << "command not written";
        reportError(ERR_OPEN_PORT, notWrittenReason());
        m_channel->closeChannel();
        return false;
    }

    QByteArray reply;
    bool ok = true;
    switch (portType()) {
    case DataChannel::USB:
        wait(UsbReplyWaitMs);
        ok = usbRead(ReplyReadSize, reply);
        qCDebug(lcDefault) << "isRead: " << boolText(ok) << reply.size();
        break;
    case DataChannel::SERIAL:
        m_channel->serialReadSize = ReplyReadSize;
        wait(SerialTestReplyWaitMs);
        reply = m_channel->SerialReadData();
        qCDebug(lcDefault).noquote() << "serialReadData: " << traceBytes(reply);
        ok = !reply.isEmpty();
        break;
    case DataChannel::WIFI:
        wait(wifiWaitMs);
        reply = wifiRead(ReplyReadSize);
        qCDebug(lcDefault).noquote() << "wifiReadData: " << traceBytes(reply);
        ok = !reply.isEmpty();
        break;
    default:
        break;
    }
    if (!ok) {
        reportError(ERR_OPEN_PORT);
        m_channel->closeChannel();
        return false;
    }
    m_channel->closeChannel();
    emit dispatchCompleted();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Firmware

bool DataDispatcher::enterUpdateFirmwareMode()
{
    return enterUpdateMode(Target::Printer);
}

bool DataDispatcher::enterUpdateWifiMode()
{
    return enterUpdateMode(Target::Wifi);
}

bool DataDispatcher::enterUpdateEthernetMode()
{
    return enterUpdateMode(Target::Ethernet);
}

bool DataDispatcher::enterUpdateMode(Target target)
{
    // Without a chosen printer (index -1, or one outside the list) nothing can be opened.
    if (!openStep(Flavor::Plain))
        return false;
    const int command = target == Target::Printer ? EnterFirmwareUpdate
                        : target == Target::Wifi  ? EnterWifiUpdate
                                                  : EnterEthernetUpdate;
    const bool written = write(PrinterAPI::request(command));
    qCDebug(lcDefault) << "updateFirmware write cmd: " << boolText(written);
    if (!written) {
        // The printer never heard the command, so it is not in download mode.
        reportError(ERR_OPEN_PORT, notWrittenReason());
        m_channel->closeChannel();
        return false;
    }
    wait(UpdateCommandSettleMs);
    m_channel->closeChannel();
    return true;
}

bool DataDispatcher::updateFirmware()
{
    return updateTarget(Target::Printer);
}

bool DataDispatcher::updateWIFI()
{
    return updateTarget(Target::Wifi);
}

bool DataDispatcher::updateEther()
{
    return updateTarget(Target::Ethernet);
}

bool DataDispatcher::updateTarget(Target target)
{
    const QByteArray image = m_modeData;
    const bool entered = enterUpdateMode(target);
    m_transferResult = false;
    // The enter step has reported its failure (no printer, no valid chosen printer, a port
    // that does not open, a command not written). A printer not told to enter download mode
    // would take the image for commands, and an invalid USB index would pick some other
    // printer: nothing is sent.
    if (!entered)
        return false;

    wait(target == Target::Printer ? FirmwareReadyWaitMs
         : target == Target::Wifi  ? WifiModuleReadyWaitMs
                                   : EthernetModuleReadyWaitMs);

    switch (portType()) {
    case DataChannel::USB: {
        const QList<USBDeviceInfo> devices = queryUsb();
        if (devices.isEmpty()) {
            reportError(ERR_OPEN_PORT);
            return false;
        }
        if (!chosenIndexValid(devices)) {
            qCWarning(lcDefault) << "chosen printer" << m_defaultPrinter << "is gone";
            reportError(ERR_OPEN_PORT);
            return false;
        }
        const bool opened =
            m_channel->openChannel(devices.at(m_defaultPrinter).devicePath(), DataChannel::USB);
        qCDebug(lcDefault) << "open: " << boolText(opened);
        m_transferResult = target == Target::Printer ? sendBuffer2(image) : sendBuffer3(image);
        break;
    }
    case DataChannel::SERIAL: {
        const bool opened = m_channel->openChannel(QString(), DataChannel::SERIAL);
        qCDebug(lcDefault) << "isOpen: " << boolText(opened);
        if (!opened) {
            if (target == Target::Printer)
                reportError(ERR_OPEN_PORT);
            return false;
        }
        wait(SerialSpeedSettleMs);
        m_channel->setSerialBaudRate(FirmwareSerialBaudRate);
        m_transferResult = sendBuffer(image);
        wait(SerialSpeedSettleMs);
        m_channel->setOrgSerialBaudRate();
        break;
    }
    case DataChannel::WIFI: {
        const bool opened = m_channel->openChannel(QString(), DataChannel::WIFI);
        qCDebug(lcDefault) << "isOpen: " << boolText(opened);
        if (!opened)
            return false;
        m_transferResult = target == Target::Ethernet ? sendBuffer2(image) : sendBuffer(image);
        break;
    }
    default:
        break;
    }
    m_channel->closeChannel();
    m_defaultPrinter = -1;
    return m_transferResult;
}

bool DataDispatcher::sendBuffer(QByteArray data)
{
    return sendPackets(data, SmallPacket, SmallPacketPauseMs);
}

bool DataDispatcher::sendBuffer2(QByteArray data)
{
    return sendPackets(data, LargePacket, LargePacketPauseMs);
}

bool DataDispatcher::sendBuffer3(QByteArray data)
{
    return sendPackets(data, LargePacket, SlowPacketPauseMs);
}

bool DataDispatcher::sendPackets(const QByteArray &data, int packetSize, int pauseMs)
{
    const int size = data.size();
    const int packets = size / packetSize;
    qCDebug(lcDefault) << "dataBuf1 size: " << size;
    qCDebug(lcDefault) << "maxPacketNum : " << packets;
    int reported = 0;
    for (int i = 0; i < packets; ++i) {
        const QByteArray packet = data.mid(i * packetSize, packetSize);
        if (!write(packet))
            return false;
        const int percent = int(qint64(i) * 100 / packets);
        if (percent > reported) {
            qCDebug(lcDefault) << "updateFirmware write data: " << reported
                               << "% , write size : " << i * packetSize;
            emit transferDataCount(i * packetSize);
            reported = percent;
        }
        wait(pauseMs);
    }
    if (!write(data.mid(packets * packetSize)))
        return false;
    emit transferDataCount(size);
    return true;
}
