#include "journalrecorder.h"

#include "deviceidentity.h"
#include "dispatchresult.h"
#include "errortexts.h"
#include "logcategory.h"
#include "portsettings.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QJsonDocument>

namespace {

// A write whose port never opened (no printer attached or chosen, an address nobody answers at),
// or that never ran: nothing reached the printer.
bool reachedNothing(const DispatchResult &result)
{
    return result.outcome == DispatchResult::Outcome::Failed &&
           (result.errorCode == 0 || result.linkError == LinkError::OpenFailed ||
            result.linkError == LinkError::NoDevice);
}

} // namespace

JournalRecorder::JournalRecorder(PrinterSession *session, QObject *parent)
    : QObject(parent), m_session(session)
{
    m_operations[PrinterSession::Write::Save] = Journal::Operation::Save;
    m_operations[PrinterSession::Write::Import] = Journal::Operation::Import;
    m_operations[PrinterSession::Write::RestoreDefaults] = Journal::Operation::Reset;
    m_operations[PrinterSession::Write::Firmware] = Journal::Operation::Firmware;
    connect(session, &PrinterSession::settingsRead, this, &JournalRecorder::onSettingsRead);
    connect(session, &PrinterSession::deviceInfoChanged, this, &JournalRecorder::onDeviceInfo);
    connect(session, &PrinterSession::aboutToWrite, this, &JournalRecorder::onAboutToWrite);
    connect(session, &PrinterSession::written, this, &JournalRecorder::onWritten);
}

JournalRecorder::~JournalRecorder()
{
    // The program ends before the printer came back from its update: the transfer succeeded,
    // the version after it is not known.
    finishFirmware(QString());
}

void JournalRecorder::setJournal(Journal *journal)
{
    m_journal = journal;
    m_pendingId = 0;
}

void JournalRecorder::setJournalPath(const QString &path, int busyTimeoutMs)
{
    setJournal(nullptr);
    m_owned.reset();
    m_path = path;
    m_busyTimeoutMs = busyTimeoutMs;
}

void JournalRecorder::setOperation(PrinterSession::Write kind, Journal::Operation operation)
{
    m_operations[kind] = operation;
}

void JournalRecorder::setFirmwareImage(const QString &fileName, const QByteArray &image,
                                       const QString &target)
{
    m_firmware = Journal::Firmware();
    m_firmware.fileName = QFileInfo(fileName).fileName();
    m_firmware.size = image.size();
    m_firmware.sha256 =
        QString::fromLatin1(QCryptographicHash::hash(image, QCryptographicHash::Sha256).toHex());
    m_firmware.target = target;
}

void JournalRecorder::onSettingsRead(const DispatchResult &result)
{
    if (!result.realData.isEmpty()) {
        const QJsonDocument doc = QJsonDocument::fromJson(result.realData.toUtf8());
        m_values = doc.array();
        m_haveValues = doc.isArray();
    }
    if (!result.templateData.isEmpty())
        m_template = result.templateData;
}

void JournalRecorder::onDeviceInfo(const QString &deviceInfo)
{
    // A new connection, or none: what was read belongs to the printer before.
    m_values = QJsonArray();
    m_template.clear();
    m_haveValues = false;
    m_deviceInfo.clear();
    if (deviceInfo.isEmpty() || m_firmwareId == 0)
        return;
    // The printer is back after its update: its version now, when it is the same printer.
    const Journal::PrinterIdentity now = identity();
    const bool same =
        now.model == m_firmwarePrinter.model && now.serialNumber == m_firmwarePrinter.serialNumber;
    finishFirmware(same ? DeviceIdentity::firmwareVersion(deviceInfo) : QString());
}

void JournalRecorder::setDeviceInfo(const QString &deviceInfo)
{
    m_deviceInfo = deviceInfo;
}

Journal::PrinterIdentity JournalRecorder::identity() const
{
    const QString deviceInfo = m_session->deviceInfo();
    return identityOf(m_session->port(), deviceInfo.isEmpty() ? m_deviceInfo : deviceInfo);
}

Journal::PrinterIdentity JournalRecorder::identityOf(const PortChoice &port,
                                                     const QString &deviceInfo)
{
    // A USB printer has no address of its own: its place in the list stands for it.
    QString address = port.where();
    if (address.isEmpty())
        address = port.usbIndex >= 0 ? QStringLiteral("USB %1").arg(port.usbIndex + 1)
                                     : QStringLiteral("USB");
    return DeviceIdentity::fromDeviceInfo(deviceInfo, port.transportName(), address);
}

Journal::Snapshot JournalRecorder::snapshot(const QJsonObject &replacing) const
{
    Journal::Snapshot out;
    if (m_haveValues) {
        out.valuesReply = QString::fromUtf8(QJsonDocument(m_values).toJson(QJsonDocument::Compact));
        out.templateText = m_template;
        return out;
    }
    // Nothing read on this connection: the values the caller knew the write to replace, in the
    // shape of the printer's values reply.
    QJsonArray items;
    for (auto it = replacing.constBegin(); it != replacing.constEnd(); ++it) {
        QJsonObject item;
        item.insert(QStringLiteral("key"), it.key());
        item.insert(QStringLiteral("val"), it.value());
        items.append(item);
    }
    out.valuesReply = QString::fromUtf8(QJsonDocument(items).toJson(QJsonDocument::Compact));
    return out;
}

void JournalRecorder::onAboutToWrite(PrinterSession::Write kind, const QJsonObject &values,
                                     const QJsonObject &replacing)
{
    m_pendingId = 0;
    m_pendingValues = values;
    if (m_journal == nullptr && !m_path.isEmpty()) {
        // Tried once: a journal that cannot be opened is said once, not at every write.
        const QString path = std::exchange(m_path, QString());
        m_owned = std::make_unique<Journal>();
        if (!m_owned->open(path, Journal::OpenMode::CreateIfMissing, m_busyTimeoutMs)) {
            const QString reason = m_owned->lastError().text;
            m_owned.reset();
            failed(reason);
            return;
        }
        m_journal = m_owned.get();
    }
    if (m_journal == nullptr)
        return;
    if (kind == PrinterSession::Write::Firmware) {
        m_firmware.versionBefore = DeviceIdentity::firmwareVersion(m_session->deviceInfo());
        m_pendingId = m_journal->beginFirmware(identity(), m_firmware);
    } else {
        m_pendingId = m_journal->beginWrite(identity(), m_operations.at(kind), snapshot(replacing));
    }
    if (m_pendingId == 0)
        failed();
}

void JournalRecorder::onWritten(PrinterSession::Write kind, const DispatchResult &result)
{
    const QJsonObject values = std::exchange(m_pendingValues, QJsonObject());
    if (result.ok)
        followWrite(kind, values);
    const qint64 id = std::exchange(m_pendingId, 0);
    if (m_journal == nullptr || id == 0)
        return;
    // Nothing was replaced: no version of the printer, and no failed write on its time line.
    // (A firmware update's port opens after the printer was sent into its download mode.)
    if (kind != PrinterSession::Write::Firmware && reachedNothing(result)) {
        if (!m_journal->discardWrite(id))
            failed();
        return;
    }
    const Journal::Outcome outcome =
        result.ok ? Journal::Outcome::Succeeded : Journal::Outcome::Failed;
    // The reason in the operator's words; never a value (the journal's reasons are shown and
    // exported as they are).
    const QString reason = result.ok ? QString() : ErrorTexts::describe(result).message;
    bool kept = true;
    if (kind == PrinterSession::Write::Firmware) {
        if (result.ok) {
            // The printer restarts with the new image: its version is asked for when it is
            // connected again.
            m_firmwareId = id;
            m_firmwarePrinter = identity();
        } else {
            kept = m_journal->finishFirmware(id, QString(), outcome, reason);
        }
    } else {
        kept = m_journal->finishWrite(id, values, outcome, reason);
    }
    if (!kept)
        failed();
}

void JournalRecorder::followWrite(PrinterSession::Write kind, const QJsonObject &values)
{
    if (kind == PrinterSession::Write::Firmware) {
        // Another image may bring other settings and another menu: read again before trusting.
        m_values = QJsonArray();
        m_template.clear();
        m_haveValues = false;
        return;
    }
    for (int i = 0; i < m_values.size(); ++i) {
        QJsonObject item = m_values.at(i).toObject();
        const QString key = item.value(QStringLiteral("key")).toString();
        if (kind == PrinterSession::Write::RestoreDefaults) {
            if (item.contains(QStringLiteral("dflt")))
                item.insert(QStringLiteral("val"), item.value(QStringLiteral("dflt")));
        } else if (values.contains(key)) {
            item.insert(QStringLiteral("val"), values.value(key));
        } else {
            continue;
        }
        m_values.replace(i, item);
    }
}

void JournalRecorder::finishFirmware(const QString &versionAfter)
{
    const qint64 id = std::exchange(m_firmwareId, 0);
    if (id == 0 || m_journal == nullptr)
        return;
    if (!m_journal->finishFirmware(id, versionAfter, Journal::Outcome::Succeeded))
        failed();
}

void JournalRecorder::failed()
{
    failed(m_journal->lastError().text);
}

void JournalRecorder::failed(const QString &reason)
{
    // Nothing more is asked of a journal that failed: a damaged one is not made worse, and a
    // locked or full one does not hold up every later write.
    qCWarning(lcDefault) << "the history journal is not written to any more:" << reason;
    m_journal = nullptr;
    m_pendingId = 0;
    m_firmwareId = 0;
    emit journalFailed(reason);
}
