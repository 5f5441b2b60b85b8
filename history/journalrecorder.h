#pragma once

#include "journal.h"
#include "printersession.h"

#include <QJsonArray>
#include <QObject>

#include <map>
#include <memory>

struct DispatchResult;

// Keeps every write of a printer session in the history journal: before the write, the values it
// replaces as a version of the printer; after it, what was written and the outcome. It watches
// the session's own signals, so no flow of the window or the command line can write past it.
//
// The values a version holds are those of the session's last read of the printer, brought up to
// date with the writes that followed it (a save does not read the printer again). Where nothing
// was read on this connection (a reset from the home page, the command line's reset), the
// version holds the values the write replaces as far as the caller knew them, and no template.
// A write that never reached the printer (its port did not open) replaced nothing: its version
// is taken out again instead of being kept as a failed write.
//
// A journal that fails (damaged, locked, full) is let go at the first failure: journalFailed()
// says why once, and the writes on the printer go on without it.
class JournalRecorder : public QObject
{
    Q_OBJECT
public:
    JournalRecorder(PrinterSession *session, QObject *parent = nullptr);
    ~JournalRecorder() override;

    // The journal to keep the writes in (not owned, and it outlives the recorder or is set
    // back to null first; null: none).
    void setJournal(Journal *journal);
    // Or the journal at a path, opened (and made when missing) at the first write, so that a
    // program that writes nothing never touches it; empty: none. busyTimeoutMs bounds the wait
    // for another program's write to the journal.
    void setJournalPath(const QString &path, int busyTimeoutMs = Journal::DefaultBusyTimeoutMs);
    Journal *journal() const { return m_journal; }

    // What a kind of the session's writes is called on the time line: the window's save is a
    // "save", the command line's is a "set"; its import an "import", the command line's an
    // "apply". Save, Import and RestoreDefaults are "save", "import" and "reset" by default.
    void setOperation(PrinterSession::Write kind, Journal::Operation operation);

    // The image the next firmware write sends (its name, size, SHA-256 and target; the version
    // before is taken from the printer's information).
    void setFirmwareImage(const QString &fileName, const QByteArray &image, const QString &target);

    // The printer's information where the session has none: the command line reads it before
    // a write without connecting. The versions are kept under it until the session connects or
    // disconnects (empty: none).
    void setDeviceInfo(const QString &deviceInfo);

    // The printer the session is connected to, as a version names it (the model and serial
    // number from its information, the port kind and address it is reached at).
    Journal::PrinterIdentity identity() const;

    // The identity versions are kept under: the printer a connect reported (its device
    // information), at the port it was reached on. Also for those that keep versions without a
    // write (a backup), so that theirs land on the same printer's time line.
    static Journal::PrinterIdentity identityOf(const PortChoice &port, const QString &deviceInfo);

signals:
    // The journal failed and is no longer written to: why, in the operator's words.
    void journalFailed(const QString &reason);

private:
    void onSettingsRead(const DispatchResult &result);
    void onDeviceInfo(const QString &deviceInfo);
    void onAboutToWrite(PrinterSession::Write kind, const QJsonObject &values,
                        const QJsonObject &replacing);
    void onWritten(PrinterSession::Write kind, const DispatchResult &result);
    Journal::Snapshot snapshot(const QJsonObject &replacing) const;
    // What the printer holds after a write it took.
    void followWrite(PrinterSession::Write kind, const QJsonObject &values);
    // Ends a firmware update still waiting for the version the printer reports after it.
    void finishFirmware(const QString &versionAfter);
    void failed();
    void failed(const QString &reason);

    PrinterSession *m_session = nullptr;
    Journal *m_journal = nullptr;
    std::unique_ptr<Journal> m_owned;
    QString m_path;
    int m_busyTimeoutMs = Journal::DefaultBusyTimeoutMs;
    std::map<PrinterSession::Write, Journal::Operation> m_operations;
    // The printer's values reply (parsed) and menu template as last read on this connection.
    QJsonArray m_values;
    QString m_template;
    bool m_haveValues = false;
    // setDeviceInfo()'s, while the session has none of its own.
    QString m_deviceInfo;
    // The write under way: its version, and what it sends.
    qint64 m_pendingId = 0;
    QJsonObject m_pendingValues;
    Journal::Firmware m_firmware;
    // A firmware update the printer took: finished when it reports its version again.
    qint64 m_firmwareId = 0;
    Journal::PrinterIdentity m_firmwarePrinter;
};
