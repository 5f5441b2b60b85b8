#pragma once

#include "journaltypes.h"
#include "templatemodel.h"
#include "valuecompare.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonValue>
#include <QList>
#include <QString>

// The difference of two versions of a printer's settings: which settings they hold differently,
// each with its page and caption from the versions' own templates (the newer one's first), in
// form order. One notion of "the same value" with the window's import preview and the command
// line's diff (TemplateModel::sameValue, at the item's decimals for a number).
//
// Versions share their template nearly always, and differ in a few values: the template is
// looked at only when values differ, only the differing items' rules are made, and the last few
// templates read are remembered (the History page compares one pair after another).
namespace VersionDiff {

// One version's values as the printer reported them.
struct Side
{
    QJsonArray entries;   // the values reply: {key, val, dflt, showOption} each
    QString templateText; // empty: no template was kept
};

// False when the text is not a values reply (a JSON list): a damaged journal.
bool readSide(const JournalSnapshot &snapshot, Side *side);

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

// Whether two values replies of a printer hold the same settings under this template: the same
// value and default for every item that can be set. Readings (read-only items such as counters)
// are left out: they change by themselves. Without a template every value counts.
bool sameSettings(const QString &olderReply, const QString &newerReply,
                  const QString &templateText);

// Where every item of a template stands in the form (TemplateModel::placesByKey's order), read
// from the template's JSON without building the form's tables.
QHash<QString, TemplateModel::ItemPlace> places(const QString &templateText);

// Forgets the templates read so far: the next comparison reads its templates afresh.
void forgetTemplates();

} // namespace VersionDiff
