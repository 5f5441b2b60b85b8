#include "simulatedprinter.h"

#include "keystore.h"
#include "logcategory.h"
#include "payloadcodec.h"
#include "printerapi.h"
#include "protocoltrace.h"
#include "templatemodel.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QMutexLocker>
#include <QRandomGenerator>
#include <QtEndian>

static void initPrinterSimResources()
{
    Q_INIT_RESOURCE(printersimdata);
}

namespace {

const char *const BuiltInDataDir = ":/printer-sim/data";
constexpr int WriteAcceptedByte = 0x01;
constexpr int WriteRefusedByte = 0x00;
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
    {SimulatedPrinter::ResetMidFrame, "reset-mid-frame"},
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
    // Values given as something other than a string (a number, null) are reported as they are
    // until they are written, as a real printer may report them. The printer's own reading
    // takes their plain text, empty for null: in its own data such a value is deliberate, not
    // a fault worth the parser's warning.
    QHash<QString, QJsonValue> reportedCurrent, reportedDefault;
    QJsonArray asText;
    for (const QJsonValue &v : values) {
        QJsonObject entry = v.toObject();
        const QString key = entry.value(QStringLiteral("key")).toString();
        if (key.isEmpty()) {
            if (error)
                *error = QStringLiteral("a values entry has no \"key\"");
            return false;
        }
        for (const QString &field : {QStringLiteral("val"), QStringLiteral("dflt")}) {
            const QJsonValue given = entry.value(field);
            // A missing value stays missing: it is reported as empty text.
            if (given.isString() || given.isUndefined())
                continue;
            (field == QLatin1String("val") ? reportedCurrent : reportedDefault).insert(key, given);
            QString text;
            ValueRule::textOf(given, &text);
            entry.insert(field, text);
        }
        asText.append(entry);
    }
    // The printer reads its own data the way the host reads the printer's: the same parsers,
    // and from them the same rule per item that the host checks a value against before it
    // writes. A write the host would refuse is refused here too.
    TemplateModel::ValueTable current, defaults;
    TemplateModel::OptionTable offered;
    TemplateModel::readSettingsAndDefault(
        QString::fromUtf8(QJsonDocument(asText).toJson(QJsonDocument::Compact)), current, defaults,
        offered);
    TemplateModel::SectionTable sections;
    TemplateModel::ItemTable items;
    TemplateModel::readMenu(
        QString::fromUtf8(QJsonDocument(menuTemplate).toJson(QJsonDocument::Compact)), sections,
        items, current);
    const QHash<QString, ValueRule> rules = TemplateModel::rulesByKey(items, offered);

    QMutexLocker lock(&m_mutex);
    m_deviceInfo = deviceInfo;
    m_template = menuTemplate;
    m_valueList = values;
    m_current = current;
    m_default = defaults;
    m_reportedCurrent = reportedCurrent;
    m_reportedDefault = reportedDefault;
    m_rules = rules;
    return true;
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
    case ReadCurrentSettings:
        return frameReply(command, QJsonDocument(reportedValues()).toJson(QJsonDocument::Compact));
    case WriteSettings:
        return handleWrite(request);
    case Disconnect:
        m_configMode = false;
        return {};
    case ResetSettings:
        m_current = m_default;
        m_reportedCurrent = m_reportedDefault;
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
    case ResetMidFrame: {
        const int keep = m_faultParameter > 0 ? m_faultParameter : frame.size() / 2;
        frame.truncate(qBound(1, keep, frame.size() - 1));
        m_lineDown = true;
        trace(QStringLiteral("line dropped after %1 bytes of a frame").arg(frame.size()));
        Reply cut{frame, delayFor(command)};
        cut.lineDropsAfter = true;
        return {cut};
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
    // The write is all or nothing: one value its item's rule refuses (bounds that follow other
    // items judged with the new values in place) refuses it. Unknown and read-only keys are
    // skipped, not refused, because a full export carries read-only rows too.
    const TemplateModel::ValueCheck check =
        TemplateModel::checkValues(values, m_rules, m_current, TemplateModel::UnwritableKeys::Skip);
    for (const QString &key : check.skipped) {
        const auto rule = m_rules.constFind(key);
        if (rule == m_rules.constEnd() || !m_current.contains(key))
            trace(QStringLiteral("  skipped unknown key %1").arg(key));
        else if (rule->isReadOnly())
            trace(QStringLiteral("  skipped read-only key %1").arg(key));
        else
            trace(QStringLiteral("  skipped key %1: it has no value that can be set").arg(key));
    }
    if (!check.ok()) {
        // The rule's reasons never quote the value, so a refused secret stays out of the trace.
        for (const QString &line : check.refusedLines())
            trace(QStringLiteral("  refused: %1").arg(line));
        return {{refused, delay}};
    }
    // Stored as received, not in the rule's written form: the printer keeps what it was sent,
    // and a test sees exactly what the host wrote.
    for (auto it = check.accepted.constBegin(); it != check.accepted.constEnd(); ++it) {
        QString text;
        ValueRule::textOf(values.value(it.key()), &text);
        m_current.insert(it.key(), text);
        m_reportedCurrent.remove(it.key());
    }
    ++m_writes;
    QByteArray ack = PrinterAPI::request(WriteSettings);
    ack.append(char(WriteAcceptedByte));
    return {{ack, delay}};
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
    return reportedValues();
}

QJsonArray SimulatedPrinter::reportedValues() const
{
    QJsonArray list;
    for (const QJsonValue &v : m_valueList) {
        QJsonObject entry = v.toObject();
        const QString key = entry.value(QStringLiteral("key")).toString();
        const auto reported = m_reportedCurrent.constFind(key);
        entry.insert(QStringLiteral("val"), reported != m_reportedCurrent.constEnd()
                                                ? reported.value()
                                                : QJsonValue(m_current.value(key)));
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
    m_reportedCurrent.remove(key);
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
