/*
 * A simulated printer that takes the host's bytes in receive() and returns the replies, each with
 * its delay, for the link to send. Under m_mutex, receive() applies the fault limits and then
 * either appends the bytes to a download image or lets process() match fixed request bytes and
 * WriteSettings frames out of m_input, handing each match to handleCommand(). State lasts across
 * calls: configuration mode, the session key of the last key exchange, download mode and captured
 * image in m_stats, and the settings in m_data. channelOpened() and channelClosed() bracket each
 * host connection, and a closed channel with a captured image completes the download. Public
 * methods take the mutex; the private helpers run with it already held.
 */
#include "simulatedprinter.h"

#include "keystore.h"
#include "logcategory.h"
#include "payloadcodec.h"
#include "printerapi.h"
#include "protocoltrace.h"

#include <QJsonDocument>
#include <QMutexLocker>
#include <QRandomGenerator>

// Kept outside any namespace, as Q_INIT_RESOURCE requires. The constructor calls it so the
// built-in data can be found before it loads.
static void initPrinterSimResources()
{
    Q_INIT_RESOURCE(printersimdata);
}

namespace {

// A Qt resource path inside the printersimdata resource.
const char *const BuiltInDataDir = ":/printer-sim/data";
// Appended to the WriteSettings request bytes to form the reply: this one acknowledges the write,
// the next one refuses it.
constexpr int WriteAcceptedByte = 0x01;
constexpr int WriteRefusedByte = 0x00;
// Key material of the printer's key reply.
constexpr int PrinterKeySize = SimFaults::GoodKeyLength;

// Names for the command log and trace. An id not listed shows as "command N".
QString commandName(int id)
{
    switch (id) {
    case EnterConfigMode:
        return QStringLiteral("EnterConfigMode");
    case ExitConfigMode:
        return QStringLiteral("ExitConfigMode");
    case GetEncryptKey:
        return QStringLiteral("GetEncryptKey");
    case ReadDeviceInfo:
        return QStringLiteral("ReadDeviceInfo");
    case ReadMenuTemplate:
        return QStringLiteral("ReadMenuTemplate");
    case ReadCurrentSettings:
        return QStringLiteral("ReadCurrentSettings");
    case WriteSettings:
        return QStringLiteral("WriteSettings");
    case Disconnect:
        return QStringLiteral("Disconnect");
    case ResetSettings:
        return QStringLiteral("ResetSettings");
    case EnterFirmwareUpdate:
        return QStringLiteral("EnterFirmwareUpdate");
    case EnterWifiUpdate:
        return QStringLiteral("EnterWifiUpdate");
    case EnterEthernetUpdate:
        return QStringLiteral("EnterEthernetUpdate");
    case PrintTestPage:
        return QStringLiteral("PrintTestPage");
    case LabelPosition:
        return QStringLiteral("LabelPosition");
    default:
        return QStringLiteral("command %1").arg(id);
    }
}

// Every command the printer understands by its fixed request bytes (WriteSettings carries a
// frame and is recognised by its header).
const QList<int> &fixedCommands()
{
    static const QList<int> ids = {
        EnterConfigMode,     ExitConfigMode, GetEncryptKey, ReadDeviceInfo,      ReadMenuTemplate,
        ReadCurrentSettings, Disconnect,     ResetSettings, EnterFirmwareUpdate, EnterWifiUpdate,
        EnterEthernetUpdate, PrintTestPage,  LabelPosition};
    return ids;
}

// These commands get no reply at all unless EnterConfigMode has come first.
bool needsConfigMode(int id)
{
    return id == GetEncryptKey || id == ReadDeviceInfo || id == ReadMenuTemplate ||
           id == ReadCurrentSettings || id == WriteSettings || id == ResetSettings;
}

} // namespace

SimulatedPrinter::SimulatedPrinter()
{
    initPrinterSimResources();
    m_key1 = KeyStore::defaultKey1();
    // All zeros until a key exchange of the right length sets a real session key.
    m_stats.sessionKey = QByteArray(PrinterKeySize, '\0');
    // Commands missing from this table fall back to DefaultEchoDelayMs in delayFor() and
    // replyDelay().
    m_delays = {
        {EnterConfigMode, DefaultEchoDelayMs},     {ExitConfigMode, DefaultEchoDelayMs},
        {GetEncryptKey, DefaultKeyDelayMs},        {ReadDeviceInfo, DefaultFrameDelayMs},
        {ReadMenuTemplate, DefaultFrameDelayMs},   {ReadCurrentSettings, DefaultFrameDelayMs},
        {WriteSettings, DefaultAckDelayMs},        {ResetSettings, DefaultAckDelayMs},
        {EnterFirmwareUpdate, DefaultEchoDelayMs}, {PrintTestPage, DefaultActionDelayMs},
        {LabelPosition, DefaultActionDelayMs}};
    QString error;
    // A failed load is only warned about; the printer keeps a default-constructed SimPrinterData.
    if (!loadData(QString::fromLatin1(BuiltInDataDir), &error))
        qCWarning(lcDefault) << "simulated printer: built-in data not usable:" << error;
}

bool SimulatedPrinter::loadData(const QString &dir, QString *error)
{
    // Loaded into a local object before the lock is taken, so a failed load leaves the current
    // data as it was and parsing never holds the mutex.
    SimPrinterData data;
    if (!data.load(dir, error))
        return false;
    QMutexLocker lock(&m_mutex);
    m_data = data;
    return true;
}

bool SimulatedPrinter::setData(const QJsonObject &deviceInfo, const QJsonObject &menuTemplate,
                               const QJsonArray &values, QString *error)
{
    SimPrinterData data;
    if (!data.set(deviceInfo, menuTemplate, values, error))
        return false;
    QMutexLocker lock(&m_mutex);
    m_data = data;
    return true;
}

bool SimulatedPrinter::setKey1(const QByteArray &key)
{
    // Only a key of exactly KeyStore::KeySize bytes is accepted; any other size leaves the current
    // key and returns false.
    if (key.size() != KeyStore::KeySize)
        return false;
    QMutexLocker lock(&m_mutex);
    m_key1 = key;
    return true;
}

void SimulatedPrinter::setFault(Fault fault, int parameter)
{
    QMutexLocker lock(&m_mutex);
    m_faults.set(fault, parameter);
}

SimulatedPrinter::Fault SimulatedPrinter::fault() const
{
    QMutexLocker lock(&m_mutex);
    return m_faults.fault();
}

bool SimulatedPrinter::faultFromName(const QString &name, Fault *fault)
{
    return SimFaults::fromName(name, fault);
}

QStringList SimulatedPrinter::faultNames()
{
    return SimFaults::names();
}

void SimulatedPrinter::setReplyDelay(int command, int delayMs)
{
    QMutexLocker lock(&m_mutex);
    // Negative delays are stored as 0.
    m_delays.insert(command, qMax(0, delayMs));
}

int SimulatedPrinter::replyDelay(int command) const
{
    QMutexLocker lock(&m_mutex);
    return m_delays.value(command, DefaultEchoDelayMs);
}

// Called with the mutex held. Adds the extra delay of the active fault to the command's own delay.
int SimulatedPrinter::delayFor(int command) const
{
    return m_delays.value(command, DefaultEchoDelayMs) + m_faults.extraDelayMs();
}

void SimulatedPrinter::setTraceHandler(std::function<void(const QString &)> handler)
{
    QMutexLocker lock(&m_mutex);
    m_traceHandler = std::move(handler);
}

// Runs with the printer's mutex held, so the handler is called from inside the printer's locked
// section.
void SimulatedPrinter::trace(const QString &line)
{
    if (m_traceHandler)
        m_traceHandler(line);
}

void SimulatedPrinter::channelOpened()
{
    QMutexLocker lock(&m_mutex);
    // The byte count for the drop-after-bytes fault starts again with each channel, and a dropped
    // line comes back up.
    m_sessionBytesIn = 0;
    m_lineDown = false;
    // A command cut by the end of the previous channel never completes.
    if (m_stats.downloadMode == NoDownload)
        m_input.clear();
}

void SimulatedPrinter::channelClosed()
{
    QMutexLocker lock(&m_mutex);
    // A download completes only once image bytes have arrived. A download with no bytes yet stays
    // active across channels.
    if (m_stats.downloadMode != NoDownload && !m_stats.capturedImage.isEmpty()) {
        // The loader has its image: the printer restarts with it.
        ++m_stats.completedDownloads;
        trace(QStringLiteral("download complete: %1 bytes").arg(m_stats.capturedImage.size()));
        m_stats.downloadMode = NoDownload;
        m_stats.inConfigMode = false;
        m_stats.hasSessionKey = false;
        m_stats.sessionKey = QByteArray(PrinterKeySize, '\0');
    }
    // Outside a download, half a command left by the closed channel is discarded.
    if (m_stats.downloadMode == NoDownload)
        m_input.clear();
}

bool SimulatedPrinter::lineDown() const
{
    QMutexLocker lock(&m_mutex);
    return m_lineDown;
}

QList<SimulatedPrinter::Reply> SimulatedPrinter::receive(const QByteArray &bytes, LinkKind link)
{
    QMutexLocker lock(&m_mutex);
    if (m_lineDown)
        return {};
    QByteArray in = bytes;
    // With a limit of 100, 80 bytes already taken and 30 arriving, room is 20: only 20 bytes go in
    // and the line goes down. Because the test is >=, exactly 20 arriving also drops the line.
    if (const qint64 limit = m_faults.dropAfterBytes(); limit >= 0) {
        const qint64 room = qMax<qint64>(0, limit - m_sessionBytesIn);
        if (in.size() >= room) {
            in.truncate(int(room));
            m_lineDown = true;
            trace(QStringLiteral("line dropped after %1 bytes").arg(limit));
        }
    }
    m_sessionBytesIn += in.size();
    // The bytes still count toward the drop limit above, though a silent printer ignores them.
    if (m_faults.silent()) {
        // A printer that does not listen: nothing is taken in, nothing changes.
        return {};
    }
    // During a download the bytes bypass command parsing and become image data.
    if (m_stats.downloadMode != NoDownload) {
        m_stats.capturedImage.append(in);
        return {};
    }
    m_input.append(in);
    QList<Reply> replies = process(link);
    // Replies queued before the drop are discarded. Only a reply marked lineDropsAfter (a frame
    // cut by spoilFrame) still goes out.
    if (m_lineDown) {
        // What went out before the drop still reaches the host: the rest of a cut frame.
        QList<Reply> sent;
        for (const Reply &r : replies) {
            if (r.lineDropsAfter)
                sent.append(r);
        }
        return sent;
    }
    return replies;
}

QList<SimulatedPrinter::Reply> SimulatedPrinter::process(LinkKind link)
{
    QList<Reply> replies;
    const QByteArray writeHeader = PrinterAPI::request(WriteSettings);
    while (!m_input.isEmpty()) {
        // A mode command matched earlier in this loop switches to download, so the input left
        // after it belongs to the image.
        if (m_stats.downloadMode != NoDownload) {
            // Everything behind the mode command belongs to the image.
            m_stats.capturedImage.append(m_input);
            m_input.clear();
            break;
        }
        int matched = -1;
        int matchedSize = 0;
        bool partial = false;
        // The longest full match wins. The input is also flagged as partial when it is only the
        // start of some request.
        for (int id : fixedCommands()) {
            const QByteArray req = PrinterAPI::request(id);
            if (m_input.startsWith(req)) {
                if (req.size() > matchedSize) {
                    matched = id;
                    matchedSize = req.size();
                }
            } else if (req.startsWith(m_input)) {
                partial = true;
            }
        }
        if (m_input.startsWith(writeHeader) || writeHeader.startsWith(m_input)) {
            // The frame's fixed leading part gives the total frame size, so the frame is matched
            // only once all of its bytes are in.
            const qint64 size = PrinterAPI::frameSize(m_input.left(PrinterAPI::FrameFixedSize));
            if (m_input.size() < PrinterAPI::FrameFixedSize) {
                partial = true;
            } else if (size < 0 || size > MaxRequestSize) {
                trace(QStringLiteral("WriteSettings frame with an unusable length: dropped"));
                // Only the header bytes are dropped, so parsing resumes at the very next byte.
                m_input.remove(0, writeHeader.size());
                continue;
            } else if (m_input.size() >= size) {
                matched = WriteSettings;
                matchedSize = int(size);
            } else {
                partial = true;
            }
        }
        // A longer command that starts like a shorter one (the update-mode commands begin like
        // the 10-byte mode commands) waits for its remaining bytes.
        if (matched >= 0 && partial && matched != WriteSettings) {
            bool longer = false;
            for (int id : fixedCommands()) {
                const QByteArray req = PrinterAPI::request(id);
                if (req.size() > matchedSize && req.startsWith(m_input))
                    longer = true;
            }
            if (longer)
                break;
        }
        // The request's bytes are removed before handleCommand() runs, so a command that enters
        // download mode leaves only what follows it in m_input.
        if (matched >= 0) {
            const QByteArray request = m_input.left(matchedSize);
            m_input.remove(0, matchedSize);
            replies += handleCommand(matched, request, link);
            continue;
        }
        // The input may still become a command; wait for more bytes.
        if (partial)
            break;
        // Not a command: print data or line noise. A printer skips it byte by byte.
        m_input.remove(0, 1);
        // Input this long cannot be a request still arriving, so all of it is dropped at once
        // instead of one byte per pass.
        if (m_input.size() > MaxRequestSize)
            m_input.clear();
    }
    return replies;
}

QList<SimulatedPrinter::Reply>
SimulatedPrinter::handleCommand(int command, const QByteArray &request, LinkKind link)
{
    // Every matched command is logged, even one ignored below. WriteSettings is traced later,
    // together with its values.
    m_stats.commandLog.append(commandName(command));
    if (command != WriteSettings)
        trace(commandName(command));
    // Ignored: no reply and no change of state.
    if (needsConfigMode(command) && !m_stats.inConfigMode) {
        trace(QStringLiteral("  ignored: not in configuration mode"));
        return {};
    }
    const int delay = delayFor(command);
    switch (command) {
    case EnterConfigMode: {
        m_stats.inConfigMode = true;
        // The fault may change the echo the host receives.
        return {{m_faults.echo(PrinterAPI::expectedReply(EnterConfigMode)), delay}};
    }
    case ExitConfigMode:
        // Configuration mode ends even over USB, where no reply is sent.
        m_stats.inConfigMode = false;
        // Over USB the host never reads this echo; left in the device it would be taken for
        // the echo of the next EnterConfigMode. So the printer answers it on the other links
        // only.
        if (link == UsbLink)
            return {};
        return {{PrinterAPI::expectedReply(ExitConfigMode), delay}};
    case GetEncryptKey:
        return keyReply(link);
    case ReadDeviceInfo:
        return frameReply(command,
                          QJsonDocument(m_data.deviceInfo()).toJson(QJsonDocument::Compact));
    case ReadMenuTemplate:
        return frameReply(command,
                          QJsonDocument(m_data.menuTemplate()).toJson(QJsonDocument::Compact));
    case ReadCurrentSettings:
        return frameReply(command,
                          QJsonDocument(m_data.reportedValues()).toJson(QJsonDocument::Compact));
    case WriteSettings:
        return handleWrite(request);
    case Disconnect:
        m_stats.inConfigMode = false;
        return {};
    case ResetSettings:
        // The reset is answered with a single zero byte.
        m_data.resetToDefaults();
        ++m_stats.resets;
        return {{QByteArray(1, '\0'), delay}};
    case EnterFirmwareUpdate:
    case EnterWifiUpdate:
    case EnterEthernetUpdate:
        // The target is remembered with the image. After a mode command every later byte becomes
        // image data until the channel closes with an image.
        m_stats.downloadMode = command == EnterFirmwareUpdate ? FirmwareTarget
                               : command == EnterWifiUpdate   ? WifiTarget
                                                              : EthernetTarget;
        m_stats.capturedImage.clear();
        m_stats.capturedTarget = m_stats.downloadMode;
        // Only the firmware command is echoed; the Wi-Fi and Ethernet commands get no reply.
        if (command == EnterFirmwareUpdate)
            return {{PrinterAPI::expectedReply(EnterFirmwareUpdate), delay}};
        return {};
    case PrintTestPage:
        ++m_stats.testPages;
        // Status: the command class and 00 for "done".
        return {{QByteArray::fromHex("1a0d00"), delay}};
    case LabelPosition:
        ++m_stats.labelPositions;
        return {{QByteArray::fromHex("1a0d01"), delay}};
    default:
        return {};
    }
}

QList<SimulatedPrinter::Reply> SimulatedPrinter::frameReply(int command, const QByteArray &json)
{
    // Before any key exchange there is no session key, and the frame goes out in plain.
    QByteArray frame = PrinterAPI::buildReplyFrame(
        command, json, m_stats.hasSessionKey ? m_stats.sessionKey : QByteArray(), true);
    // spoilFrame may cut the frame. The line then goes down, and the reply is marked so that
    // receive() still sends it.
    if (m_faults.spoilFrame(frame)) {
        m_lineDown = true;
        trace(QStringLiteral("line dropped after %1 bytes of a frame").arg(frame.size()));
        Reply cut{frame, delayFor(command)};
        cut.lineDropsAfter = true;
        return {cut};
    }
    return {{frame, delayFor(command)}};
}

QList<SimulatedPrinter::Reply> SimulatedPrinter::keyReply(LinkKind link)
{
    // The fault sets the key length. A key of any other length than PrinterKeySize leaves the
    // session key and its flag as they were.
    const int keySize = m_faults.keyLength();
    QByteArray key(keySize, '\0');
    for (int i = 0; i < keySize; ++i)
        key[i] = char(QRandomGenerator::global()->bounded(256));
    ++m_stats.keyExchanges;
    if (keySize == PrinterKeySize) {
        m_stats.lastPrinterKey = key;
        m_stats.sessionKey = PrinterAPI::sessionKeyFor(m_key1, key);
        m_stats.hasSessionKey = true;
        trace(QStringLiteral("  session key %1")
                  .arg(ProtocolTrace::keyFingerprint(m_stats.sessionKey)));
    }
    const QByteArray reply = PrinterAPI::buildKeyReply(key);
    const int delay = delayFor(GetEncryptKey);
    if (link == UsbLink) {
        // The printer sends the tail of the key reply as a second transfer; its size is the
        // little-endian value of bytes 2 and 3.
        const int tail = quint8(reply.at(2)) | (quint8(reply.at(3)) << 8);
        // The reply is split only when the tail leaves a non-empty head: a 40-byte reply whose
        // bytes 2 and 3 give 32 goes out as 8 bytes, then 32. Any other tail sends the reply
        // whole.
        if (tail > 0 && tail < reply.size())
            return {{reply.left(reply.size() - tail), delay}, {reply.right(tail), delay}};
    }
    return {{reply, delay}};
}

QList<SimulatedPrinter::Reply> SimulatedPrinter::handleWrite(const QByteArray &frame)
{
    const int delay = delayFor(WriteSettings);
    // A refusal is the request header followed by the refused byte; the acknowledgement further
    // down uses the accepted byte.
    QByteArray refused = PrinterAPI::request(WriteSettings);
    refused.append(char(WriteRefusedByte));
    QJsonObject values;
    // Decoded with the current session key, which is all zeros before any key exchange.
    if (!PrinterAPI::parseWriteRequest(frame, m_stats.sessionKey, values)) {
        trace(QStringLiteral("WriteSettings: frame not readable, refused"));
        return {{refused, delay}};
    }
    // Recorded before the fault and rule checks, so a refused write is visible in the stats too.
    m_stats.lastWrite = values;
    trace(QStringLiteral("WriteSettings %1").arg(ProtocolTrace::maskedText(values)));
    if (m_faults.refusesWrites()) {
        trace(QStringLiteral("  not acknowledged (fault)"));
        return {{refused, delay}};
    }
    // All or nothing: one value its item's rule refuses refuses the write.
    const SimPrinterData::WriteOutcome outcome = m_data.write(values);
    for (const QString &note : outcome.notes)
        trace(QStringLiteral("  ") + note);
    if (!outcome.accepted)
        return {{refused, delay}};
    // Only accepted writes are counted.
    ++m_stats.writes;
    QByteArray ack = PrinterAPI::request(WriteSettings);
    ack.append(char(WriteAcceptedByte));
    return {{ack, delay}};
}

SimulatedPrinter::Stats SimulatedPrinter::stats() const
{
    QMutexLocker lock(&m_mutex);
    // A copy taken under the lock, which includes the captured image and the command log.
    return m_stats;
}

void SimulatedPrinter::clearCommandLog()
{
    QMutexLocker lock(&m_mutex);
    m_stats.commandLog.clear();
}

QJsonObject SimulatedPrinter::deviceInfo() const
{
    QMutexLocker lock(&m_mutex);
    return m_data.deviceInfo();
}

QJsonObject SimulatedPrinter::menuTemplate() const
{
    QMutexLocker lock(&m_mutex);
    return m_data.menuTemplate();
}

QJsonArray SimulatedPrinter::values() const
{
    QMutexLocker lock(&m_mutex);
    return m_data.reportedValues();
}

QString SimulatedPrinter::value(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    return m_data.value(key);
}

QString SimulatedPrinter::defaultValue(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    return m_data.defaultValue(key);
}

void SimulatedPrinter::setValue(const QString &key, const QString &value)
{
    QMutexLocker lock(&m_mutex);
    m_data.setValue(key, value);
}

USBDeviceInfo SimulatedPrinter::usbDeviceInfo(const QString &devicePath) const
{
    QMutexLocker lock(&m_mutex);
    return m_data.usbDeviceInfo(devicePath);
}
