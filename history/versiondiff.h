#pragma once

#include "journal.h"
#include "templatemodel.h"

#include <QJsonValue>
#include <QList>
#include <QSet>
#include <QString>

// The difference of two versions of a printer's settings: which settings they hold differently,
// each with its page and caption from the versions' own templates (the newer one's first), in
// form order. One notion of "the same value" with the window's import preview and the command
// line's diff (TemplateModel::sameValue, at the item's decimals for a number).
namespace VersionDiff {

// One version's values as the template model reads them.
struct Side
{
    TemplateModel::ValueTable values;
    QSet<QString> unreadable; // keys whose value the printer reported without text
    QString templateText;     // empty: no template was kept
};

// False when the version's values are not a values reply (a damaged journal).
bool readSide(const Journal::Snapshot &snapshot, Side *side);

struct Row
{
    QString key;
    int page = -1; // -1 when neither template places the key
    QString pageTitle;
    QString label;
    QJsonValue older; // the value text, or null where the version has none
    QJsonValue newer;
    bool deviceUnique = false; // belongs to one printer (TemplateModel::isDeviceUnique)
    bool secret = false;       // a password or passphrase (ProtocolTrace::isSecretName)
};

// The settings the two hold differently: keys either holds, in the form order of the newer
// version's template, keys it does not place after them by name.
QList<Row> compare(const Side &older, const Side &newer);

// Secrets read "***" where a side has a value.
QList<Row> masked(const QList<Row> &rows);

// Reads both versions from the journal and compares them (older = a, newer = b). False with
// the journal's error (no such version, a damaged one).
bool between(Journal &journal, qint64 a, qint64 b, QList<Row> *rows);

} // namespace VersionDiff
