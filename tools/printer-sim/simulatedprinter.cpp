#include "simulatedprinter.h"

#include "keystore.h"
#include "logcategory.h"
#include "payloadcodec.h"
#include "printerapi.h"
#include "protocoltrace.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QMutexLocker>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QtEndian>

#include <cmath>

static void initPrinterSimResources()
{
    Q_INIT_RESOURCE(printersimdata);
}

namespace {

const char *const BuiltInDataDir = ":/printer-sim/data";
constexpr int WriteAcceptedByte = 0x01;
constexpr int WriteRefusedByte = 0x00;
// A select that offers free entry still bounds what it stores.
constexpr int MaxCustomValueLength = 64;
// Key material of the printer's key reply.
constexpr int PrinterKeySize = 16;

struct FaultName
{
    SimulatedPrinter::Fault fault;
    const char *name;
};

const FaultName FaultNames[] = {
    {SimulatedPrinter::NoFault, "none"},
    {SimulatedPrinter::Silent, "silent"},
    {SimulatedPrinter::Slow, "slow"},
    {SimulatedPrinter::WrongEcho, "wrong-echo"},
    {SimulatedPrinter::BadCheckSum, "bad-checksum"},
    {SimulatedPrinter::TruncatedFrame, "truncated-frame"},
    {SimulatedPrinter::OversizedLength, "oversized-length"},
    {SimulatedPrinter::BadKeyLength, "bad-key-length"},
    {SimulatedPrinter::DropLine, "drop-line"},
    {SimulatedPrinter::NoWriteAck, "no-write-ack"},
};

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

bool needsConfigMode(int id)
{
    return id == GetEncryptKey || id == ReadDeviceInfo || id == ReadMenuTemplate ||
           id == ReadCurrentSettings || id == WriteSettings || id == ResetSettings;
}

QString jsonText(const QJsonValue &v)
{
    if (v.isString())
        return v.toString();
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', 17);
    if (v.isBool())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return {};
}

bool readJsonFile(const QString &path, QJsonDocument &doc, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    QJsonParseError parseError{};
    doc = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, parseError.errorString());
        return false;
    }
    return true;
}

} // namespace

SimulatedPrinter::SimulatedPrinter()
{
    initPrinterSimResources();
    m_key1 = KeyStore::defaultKey1();
    m_sessionKey = QByteArray(PrinterKeySize, '\0');
    m_delays = {
        {EnterConfigMode, DefaultEchoDelayMs},     {ExitConfigMode, DefaultEchoDelayMs},
        {GetEncryptKey, DefaultKeyDelayMs},        {ReadDeviceInfo, DefaultFrameDelayMs},
        {ReadMenuTemplate, DefaultFrameDelayMs},   {ReadCurrentSettings, DefaultFrameDelayMs},
        {WriteSettings, DefaultAckDelayMs},        {ResetSettings, DefaultAckDelayMs},
        {EnterFirmwareUpdate, DefaultEchoDelayMs}, {PrintTestPage, DefaultActionDelayMs},
        {LabelPosition, DefaultActionDelayMs}};
    QString error;
    if (!loadData(QString::fromLatin1(BuiltInDataDir), &error))
        qCWarning(lcDefault) << "simulated printer: built-in data not usable:" << error;
}

bool SimulatedPrinter::loadData(const QString &dir, QString *error)
{
    QJsonDocument info, menu, values;
    const QDir folder(dir);
    if (!readJsonFile(folder.filePath(QStringLiteral("deviceinfo.json")), info, error) ||
        !readJsonFile(folder.filePath(QStringLiteral("template.json")), menu, error) ||
        !readJsonFile(folder.filePath(QStringLiteral("values.json")), values, error))
        return false;
    if (!info.isObject() || !menu.isObject() || !values.isArray()) {
        if (error)
            *error = QStringLiteral("%1: deviceinfo.json and template.json must hold objects, "
                                    "values.json an array")
                         .arg(dir);
        return false;
    }
    return setData(info.object(), menu.object(), values.array(), error);
}

bool SimulatedPrinter::setData(const QJsonObject &deviceInfo, const QJsonObject &menuTemplate,
                               const QJsonArray &values, QString *error)
{
    if (!menuTemplate.value(QStringLiteral("template")).isArray()) {
        if (error)
            *error = QStringLiteral("the menu template has no \"template\" array");
        return false;
    }
    QHash<QString, QString> current, defaults;
    for (const QJsonValue &v : values) {
        const QJsonObject entry = v.toObject();
        const QString key = entry.value(QStringLiteral("key")).toString();
        if (key.isEmpty()) {
            if (error)
                *error = QStringLiteral("a values entry has no \"key\"");
            return false;
        }
        current.insert(key, entry.value(QStringLiteral("val")).toString());
        defaults.insert(key, entry.value(QStringLiteral("dflt")).toString());
    }
    QMutexLocker lock(&m_mutex);
    m_deviceInfo = deviceInfo;
    m_template = menuTemplate;
    m_valueList = values;
    m_current = current;
    m_default = defaults;
    m_items.clear();
    const QJsonArray pages = menuTemplate.value(QStringLiteral("template")).toArray();
    for (const QJsonValue &page : pages)
        addItems(page.toObject().value(QStringLiteral("params")).toArray());
    return true;
}

void SimulatedPrinter::addItems(const QJsonArray &items)
{
    for (const QJsonValue &v : items) {
        const QJsonObject o = v.toObject();
        Item item;
        item.ctrl = o.value(QStringLiteral("ctrl")).toString();
        item.readOnly = o.value(QStringLiteral("rw")).toString() == QLatin1String("r");
        for (const QJsonValue &option : o.value(QStringLiteral("option")).toArray())
            item.options.append(jsonText(option));
        const QJsonValue custom = o.value(QStringLiteral("custom"));
        item.custom =
            custom.toInt() == 1 || custom.toString() == QLatin1String("1") || custom.toBool();
        const QJsonObject range = o.value(QStringLiteral("range")).toObject();
        item.min = jsonText(range.value(QStringLiteral("min")));
        item.max = jsonText(range.value(QStringLiteral("max")));
        const QJsonObject len = o.value(QStringLiteral("strLen")).toObject();
        item.lenMin = jsonText(len.value(QStringLiteral("min")));
        item.lenMax = jsonText(len.value(QStringLiteral("max")));
        const QString key = o.value(QStringLiteral("key")).toString();
        if (!key.isEmpty())
            m_items.insert(key, item);
        const QJsonObject children = o.value(QStringLiteral("children")).toObject();
        for (auto it = children.begin(); it != children.end(); ++it)
            addItems(it.value().toArray());
    }
}

bool SimulatedPrinter::setKey1(const QByteArray &key)
{
    if (key.size() != KeyStore::KeySize)
        return false;
    QMutexLocker lock(&m_mutex);
    m_key1 = key;
    return true;
}

void SimulatedPrinter::setFault(Fault fault, int parameter)
{
    QMutexLocker lock(&m_mutex);
    m_fault = fault;
    m_faultParameter = parameter;
}

SimulatedPrinter::Fault SimulatedPrinter::fault() const
{
    QMutexLocker lock(&m_mutex);
    return m_fault;
}

bool SimulatedPrinter::faultFromName(const QString &name, Fault *fault)
{
    for (const FaultName &f : FaultNames) {
        if (name == QLatin1String(f.name)) {
            if (fault)
                *fault = f.fault;
            return true;
        }
    }
    return false;
}

QStringList SimulatedPrinter::faultNames()
{
    QStringList names;
    for (const FaultName &f : FaultNames)
        names.append(QLatin1String(f.name));
    return names;
}

void SimulatedPrinter::setReplyDelay(int command, int delayMs)
{
    QMutexLocker lock(&m_mutex);
    m_delays.insert(command, qMax(0, delayMs));
}

int SimulatedPrinter::replyDelay(int command) const
{
    QMutexLocker lock(&m_mutex);
    return m_delays.value(command, DefaultEchoDelayMs);
}

int SimulatedPrinter::delayFor(int command) const
{
    int delay = m_delays.value(command, DefaultEchoDelayMs);
    if (m_fault == Slow)
        delay += m_faultParameter >= 0 ? m_faultParameter : DefaultSlowExtraMs;
    return delay;
}

void SimulatedPrinter::setTraceHandler(std::function<void(const QString &)> handler)
{
    QMutexLocker lock(&m_mutex);
    m_traceHandler = std::move(handler);
}

void SimulatedPrinter::trace(const QString &line)
{
    if (m_traceHandler)
        m_traceHandler(line);
}

void SimulatedPrinter::channelOpened()
{
    QMutexLocker lock(&m_mutex);
    m_sessionBytesIn = 0;
    m_lineDown = false;
    // A command cut by the end of the previous channel never completes.
    if (m_download == NoDownload)
        m_input.clear();
}

void SimulatedPrinter::channelClosed()
{
    QMutexLocker lock(&m_mutex);
    if (m_download != NoDownload && !m_image.isEmpty()) {
        // The loader has its image: the printer restarts with it.
        ++m_completedDownloads;
        trace(QStringLiteral("download complete: %1 bytes").arg(m_image.size()));
        m_download = NoDownload;
        m_configMode = false;
        m_hasSessionKey = false;
        m_sessionKey = QByteArray(PrinterKeySize, '\0');
    }
    if (m_download == NoDownload)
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
    if (m_fault == DropLine) {
        const qint64 limit = m_faultParameter >= 0 ? m_faultParameter : DefaultDropAfterBytes;
        const qint64 room = qMax<qint64>(0, limit - m_sessionBytesIn);
        if (in.size() >= room) {
            in.truncate(int(room));
            m_lineDown = true;
            trace(QStringLiteral("line dropped after %1 bytes").arg(limit));
        }
    }
    m_sessionBytesIn += in.size();
    if (m_fault == Silent) {
        // A printer that does not listen: nothing is taken in, nothing changes.
        return {};
    }
    if (m_download != NoDownload) {
        m_image.append(in);
        return {};
    }
    m_input.append(in);
    QList<Reply> replies = process(link);
    if (m_lineDown)
        return {};
    return replies;
}

QList<SimulatedPrinter::Reply> SimulatedPrinter::process(LinkKind link)
{
    QList<Reply> replies;
    const QByteArray writeHeader = PrinterAPI::request(WriteSettings);
    while (!m_input.isEmpty()) {
        if (m_download != NoDownload) {
            // Everything behind the mode command belongs to the image.
            m_image.append(m_input);
            m_input.clear();
            break;
        }
        int matched = -1;
        int matchedSize = 0;
        bool partial = false;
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
            const qint64 size = PrinterAPI::frameSize(m_input.left(PrinterAPI::FrameFixedSize));
            if (m_input.size() < PrinterAPI::FrameFixedSize) {
                partial = true;
            } else if (size < 0 || size > MaxRequestSize) {
                trace(QStringLiteral("WriteSettings frame with an unusable length: dropped"));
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
        if (matched >= 0) {
            const QByteArray request = m_input.left(matchedSize);
            m_input.remove(0, matchedSize);
            replies += handleCommand(matched, request, link);
            continue;
        }
        if (partial)
            break;
        // Not a command: print data or line noise. A printer skips it byte by byte.
        m_input.remove(0, 1);
        if (m_input.size() > MaxRequestSize)
            m_input.clear();
    }
    return replies;
}

QList<SimulatedPrinter::Reply>
SimulatedPrinter::handleCommand(int command, const QByteArray &request, LinkKind link)
{
    m_log.append(commandName(command));
    if (command != WriteSettings)
        trace(commandName(command));
    if (needsConfigMode(command) && !m_configMode) {
        trace(QStringLiteral("  ignored: not in configuration mode"));
        return {};
    }
    const int delay = delayFor(command);
    switch (command) {
    case EnterConfigMode: {
        m_configMode = true;
        QByteArray echo = PrinterAPI::expectedReply(EnterConfigMode);
        if (m_fault == WrongEcho)
            echo[echo.size() - 1] = char(0xFF);
        return {{echo, delay}};
    }
    case ExitConfigMode:
        m_configMode = false;
        // Over USB the host never reads this echo; left in the device it would be taken for
        // the echo of the next EnterConfigMode. So the printer answers it on the other links
        // only.
        if (link == UsbLink)
            return {};
        return {{PrinterAPI::expectedReply(ExitConfigMode), delay}};
    case GetEncryptKey:
        return keyReply(link);
    case ReadDeviceInfo:
        return frameReply(command, QJsonDocument(m_deviceInfo).toJson(QJsonDocument::Compact));
    case ReadMenuTemplate:
        return frameReply(command, QJsonDocument(m_template).toJson(QJsonDocument::Compact));
    case ReadCurrentSettings: {
        QJsonArray list;
        for (const QJsonValue &v : qAsConst(m_valueList)) {
            QJsonObject entry = v.toObject();
            entry.insert(QStringLiteral("val"),
                         m_current.value(entry.value(QStringLiteral("key")).toString()));
            list.append(entry);
        }
        return frameReply(command, QJsonDocument(list).toJson(QJsonDocument::Compact));
    }
    case WriteSettings:
        return handleWrite(request);
    case Disconnect:
        m_configMode = false;
        return {};
    case ResetSettings:
        m_current = m_default;
        ++m_resets;
        return {{QByteArray(1, '\0'), delay}};
    case EnterFirmwareUpdate:
    case EnterWifiUpdate:
    case EnterEthernetUpdate:
        m_download = command == EnterFirmwareUpdate ? FirmwareTarget
                     : command == EnterWifiUpdate   ? WifiTarget
                                                    : EthernetTarget;
        m_image.clear();
        m_imageTarget = m_download;
        if (command == EnterFirmwareUpdate)
            return {{PrinterAPI::expectedReply(EnterFirmwareUpdate), delay}};
        return {};
    case PrintTestPage:
        ++m_testPages;
        // Status: the command class and 00 for "done".
        return {{QByteArray::fromHex("1a0d00"), delay}};
    case LabelPosition:
        ++m_labelPositions;
        return {{QByteArray::fromHex("1a0d01"), delay}};
    default:
        return {};
    }
}

QList<SimulatedPrinter::Reply> SimulatedPrinter::frameReply(int command, const QByteArray &json)
{
    // Before any key exchange there is no session key, and the frame goes out in plain.
    QByteArray frame = PrinterAPI::buildReplyFrame(
        command, json, m_hasSessionKey ? m_sessionKey : QByteArray(), true);
    const int lengthOffset = PrinterAPI::FrameHeaderSize + 2;
    switch (m_fault) {
    case BadCheckSum:
        frame[frame.size() - 1] = char(frame.at(frame.size() - 1) ^ 0x5A);
        break;
    case TruncatedFrame: {
        const int cut = m_faultParameter > 0 ? m_faultParameter : frame.size() / 2;
        frame.chop(qMin(cut, frame.size() - 1));
        break;
    }
    case OversizedLength: {
        const quint32 length = m_faultParameter > 0
                                   ? qFromBigEndian<quint32>(reinterpret_cast<const uchar *>(
                                         frame.constData() + lengthOffset)) +
                                         quint32(m_faultParameter)
                                   : 0x7FFFFFFFu;
        qToBigEndian<quint32>(length, reinterpret_cast<uchar *>(frame.data() + lengthOffset));
        break;
    }
    default:
        break;
    }
    return {{frame, delayFor(command)}};
}

QList<SimulatedPrinter::Reply> SimulatedPrinter::keyReply(LinkKind link)
{
    const int keySize = m_fault == BadKeyLength
                            ? (m_faultParameter >= 0 ? m_faultParameter : DefaultBadKeyLength)
                            : PrinterKeySize;
    QByteArray key(keySize, '\0');
    for (int i = 0; i < keySize; ++i)
        key[i] = char(QRandomGenerator::global()->bounded(256));
    ++m_keyExchanges;
    if (keySize == PrinterKeySize) {
        m_printerKey = key;
        m_sessionKey = PrinterAPI::sessionKeyFor(m_key1, key);
        m_hasSessionKey = true;
        trace(QStringLiteral("  session key %1").arg(ProtocolTrace::keyFingerprint(m_sessionKey)));
    }
    const QByteArray reply = PrinterAPI::buildKeyReply(key);
    const int delay = delayFor(GetEncryptKey);
    if (link == UsbLink) {
        // The printer sends the tail of the key reply as a second transfer; its size is the
        // little-endian value of bytes 2 and 3.
        const int tail = quint8(reply.at(2)) | (quint8(reply.at(3)) << 8);
        if (tail > 0 && tail < reply.size())
            return {{reply.left(reply.size() - tail), delay}, {reply.right(tail), delay}};
    }
    return {{reply, delay}};
}

QList<SimulatedPrinter::Reply> SimulatedPrinter::handleWrite(const QByteArray &frame)
{
    const int delay = delayFor(WriteSettings);
    QByteArray refused = PrinterAPI::request(WriteSettings);
    refused.append(char(WriteRefusedByte));
    QJsonObject values;
    if (!PrinterAPI::parseWriteRequest(frame, m_sessionKey, values)) {
        trace(QStringLiteral("WriteSettings: frame not readable, refused"));
        return {{refused, delay}};
    }
    m_lastWrite = values;
    trace(QStringLiteral("WriteSettings %1").arg(ProtocolTrace::maskedText(values)));
    if (m_fault == NoWriteAck) {
        trace(QStringLiteral("  not acknowledged (fault)"));
        return {{refused, delay}};
    }
    // The write is all or nothing: one bad value refuses it. Unknown and read-only keys are
    // skipped, not refused, because a full export carries read-only rows too.
    QHash<QString, QString> accepted;
    for (auto it = values.begin(); it != values.end(); ++it) {
        const QString key = it.key();
        if (!m_items.contains(key) || !m_current.contains(key)) {
            trace(QStringLiteral("  skipped unknown key %1").arg(key));
            continue;
        }
        if (m_items.value(key).readOnly) {
            trace(QStringLiteral("  skipped read-only key %1").arg(key));
            continue;
        }
        const QString value = jsonText(it.value());
        const QString problem = checkValue(key, value);
        if (!problem.isEmpty()) {
            trace(QStringLiteral("  refused: %1: %2").arg(key, problem));
            return {{refused, delay}};
        }
        accepted.insert(key, value);
    }
    for (auto it = accepted.cbegin(); it != accepted.cend(); ++it)
        m_current.insert(it.key(), it.value());
    ++m_writes;
    QByteArray ack = PrinterAPI::request(WriteSettings);
    ack.append(char(WriteAcceptedByte));
    return {{ack, delay}};
}

QString SimulatedPrinter::checkValue(const QString &key, const QString &value) const
{
    const Item item = m_items.value(key);
    if (item.ctrl == QLatin1String("select")) {
        if (item.options.contains(value))
            return {};
        if (item.custom && !value.isEmpty() && value.size() <= MaxCustomValueLength)
            return {};
        return QStringLiteral("not one of the choices");
    }
    if (item.ctrl == QLatin1String("number")) {
        bool ok = false;
        const double v = value.toDouble(&ok);
        if (!ok || !std::isfinite(v))
            return QStringLiteral("not a number");
        // The form sends six significant digits, so allow that much rounding at the bounds.
        const auto slack = [](double bound) { return std::fabs(bound) * 1e-5 + 1e-9; };
        bool hasBound = false;
        const double lo = item.min.toDouble(&hasBound);
        if (hasBound && v < lo - slack(lo))
            return QStringLiteral("below %1").arg(item.min);
        const double hi = item.max.toDouble(&hasBound);
        if (hasBound && v > hi + slack(hi))
            return QStringLiteral("above %1").arg(item.max);
        return {};
    }
    if (item.ctrl == QLatin1String("text")) {
        bool ok = false;
        const int lo = item.lenMin.toInt(&ok);
        if (ok && value.size() < lo)
            return QStringLiteral("shorter than %1").arg(lo);
        const int hi = item.lenMax.toInt(&ok);
        if (ok && value.size() > hi)
            return QStringLiteral("longer than %1").arg(hi);
        return {};
    }
    if (item.ctrl == QLatin1String("ipv4")) {
        static const QRegularExpression address(QStringLiteral(
            "^((2[0-4]\\d|25[0-5]|[01]?\\d\\d?)\\.){3}(2[0-4]\\d|25[0-5]|[01]?\\d\\d?)$"));
        return address.match(value).hasMatch() ? QString() : QStringLiteral("not an address");
    }
    if (item.ctrl == QLatin1String("hex")) {
        static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{2}$"));
        return hex.match(value).hasMatch() ? QString() : QStringLiteral("not two hex digits");
    }
    return {};
}

bool SimulatedPrinter::inConfigMode() const
{
    QMutexLocker lock(&m_mutex);
    return m_configMode;
}

bool SimulatedPrinter::hasSessionKey() const
{
    QMutexLocker lock(&m_mutex);
    return m_hasSessionKey;
}

QByteArray SimulatedPrinter::sessionKey() const
{
    QMutexLocker lock(&m_mutex);
    return m_sessionKey;
}

QByteArray SimulatedPrinter::lastPrinterKey() const
{
    QMutexLocker lock(&m_mutex);
    return m_printerKey;
}

int SimulatedPrinter::keyExchangeCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_keyExchanges;
}

QJsonObject SimulatedPrinter::deviceInfo() const
{
    QMutexLocker lock(&m_mutex);
    return m_deviceInfo;
}

QJsonObject SimulatedPrinter::menuTemplate() const
{
    QMutexLocker lock(&m_mutex);
    return m_template;
}

QJsonArray SimulatedPrinter::values() const
{
    QMutexLocker lock(&m_mutex);
    QJsonArray list;
    for (const QJsonValue &v : m_valueList) {
        QJsonObject entry = v.toObject();
        entry.insert(QStringLiteral("val"),
                     m_current.value(entry.value(QStringLiteral("key")).toString()));
        list.append(entry);
    }
    return list;
}

QString SimulatedPrinter::value(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    return m_current.value(key);
}

QString SimulatedPrinter::defaultValue(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    return m_default.value(key);
}

void SimulatedPrinter::setValue(const QString &key, const QString &value)
{
    QMutexLocker lock(&m_mutex);
    m_current.insert(key, value);
}

QJsonObject SimulatedPrinter::lastWrite() const
{
    QMutexLocker lock(&m_mutex);
    return m_lastWrite;
}

int SimulatedPrinter::writeCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_writes;
}

int SimulatedPrinter::resetCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_resets;
}

int SimulatedPrinter::testPageCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_testPages;
}

int SimulatedPrinter::labelPositionCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_labelPositions;
}

SimulatedPrinter::DownloadTarget SimulatedPrinter::downloadMode() const
{
    QMutexLocker lock(&m_mutex);
    return m_download;
}

QByteArray SimulatedPrinter::capturedImage() const
{
    QMutexLocker lock(&m_mutex);
    return m_image;
}

SimulatedPrinter::DownloadTarget SimulatedPrinter::capturedTarget() const
{
    QMutexLocker lock(&m_mutex);
    return m_imageTarget;
}

int SimulatedPrinter::completedDownloads() const
{
    QMutexLocker lock(&m_mutex);
    return m_completedDownloads;
}

QStringList SimulatedPrinter::commandLog() const
{
    QMutexLocker lock(&m_mutex);
    return m_log;
}

void SimulatedPrinter::clearCommandLog()
{
    QMutexLocker lock(&m_mutex);
    m_log.clear();
}

USBDeviceInfo SimulatedPrinter::usbDeviceInfo(const QString &devicePath) const
{
    QMutexLocker lock(&m_mutex);
    return USBDeviceInfo(devicePath, m_deviceInfo.value(QStringLiteral("printerName")).toString(),
                         m_deviceInfo.value(QStringLiteral("serialNumber")).toString());
}
