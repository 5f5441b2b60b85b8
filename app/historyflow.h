#pragma once

#include "journal.h"

#include <QJsonObject>
#include <QObject>

class FlowHost;
class HistoryPage;
class JournalRecorder;
class PrinterSession;
class SettingsFlow;
class VersionForm;
struct DispatchResult;

// The History page's flows: a version written back to the connected printer through the import
// preview (settings of one printer unchecked) and the session's own write, which the journal
// keeps as a "restore"; and a version opened without the printer as a read-only form.
class HistoryFlow : public QObject
{
    Q_OBJECT
public:
    HistoryFlow(FlowHost *host, PrinterSession *session, JournalRecorder *recorder,
                SettingsFlow *settings, QObject *parent = nullptr);

    // The page, made on first use.
    HistoryPage *page();
    // The identity of the printer connected now (empty when none).
    Journal::PrinterIdentity connectedPrinter() const;

    // The values a version holds, key to value text, as a settings file would hold them.
    static QJsonObject versionValues(const Journal::Version &version);

    void restore(const Journal::Version &version);
    // The read-only form of a version (shown, not waited for).
    VersionForm *open(const Journal::Version &version);

signals:
    // A restore ended (written: the printer took the version's values).
    void restoreFinished(bool written);

private:
    void onPrinterRead(const DispatchResult &result, const QJsonObject &values);
    void updatePrinter();

    FlowHost *m_host = nullptr;
    PrinterSession *m_session = nullptr;
    JournalRecorder *m_recorder = nullptr;
    SettingsFlow *m_settings = nullptr;
    HistoryPage *m_page = nullptr;
};
