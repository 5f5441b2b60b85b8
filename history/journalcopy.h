#pragma once

#include "journaltypes.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

class QSqlQuery;

// A copy of a journal made for a backup elsewhere, without its secrets: every password and
// passphrase of the printers' values and of what writes sent reads "***" (the masking rule of
// every other view of settings, ProtocolTrace), nothing of them stays in the file's free pages,
// and the copy is marked so, so that a restore from it leaves them out.
class JournalCopy
{
    Q_DECLARE_TR_FUNCTIONS(JournalCopy)

public:
    // The meta entry that marks such a copy ("1").
    static constexpr char SecretsMasked[] = "secretsMasked";

    // Masks the copy at `path`, a file of this process's own. `journal` names the journal it
    // was taken from in messages. False with *error (a version that cannot be read to be
    // masked leaves no copy without secrets to be made).
    static bool maskSecrets(const QString &path, const QString &journal, JournalError *error);

private:
    JournalCopy(const QString &path, const QString &journal);
    ~JournalCopy();
    JournalCopy(const JournalCopy &) = delete;
    JournalCopy &operator=(const JournalCopy &) = delete;

    bool run(const QString &sql, const QVariantList &values = {}, QSqlQuery *out = nullptr);
    bool failed(const QString &reason);
    bool damaged();
    bool maskContents();
    bool maskWritten();

    QString m_connection;
    QString m_path;
    QString m_journal;
    QSqlDatabase m_db;
    JournalError m_error;
};
