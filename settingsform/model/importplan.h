#pragma once

#include "formmodel.h"
#include "templatemodel.h"

#include <QJsonObject>
#include <QList>
#include <QString>

// What applying a settings file would change on a printer, for the import preview: the values
// that differ and may be written, and apart from them what cannot be written, each with why.
namespace TemplateModel {

// One line of an import preview.
struct ImportLine
{
    QString key;
    ItemPlace place;
    QString printerValue; // empty (and `printerKnown` false) when the printer has no such item
    bool printerKnown = false;
    QString fileValue;   // the file's value as text (the written text for an accepted one)
    bool secret = false; // a password or passphrase: shown masked
    bool deviceUnique = false;
    QString reason;       // empty for a value that may be written; else why it may not
    bool refused = false; // judged and refused (not merely a key that cannot be written)
};

// Judged by FormModel::check as one set: the values that differ and may be written (in form
// order), and apart from them the keys that cannot be written (unknown, or read-only with
// another value) and the values refused, each with the reason. A value refused because of
// another value of the file (a child its new choice shows, a bound that follows it) is apart
// too, also when the file does not hold it.
struct ImportPlan
{
    QList<ImportLine> changes;
    QList<ImportLine> apart;
    int unchanged = 0; // values the printer holds already, read-only ones included
};
ImportPlan planImport(const QJsonObject &fileValues, const FormModel &printer);

// The writes that apply `values` to the printer, in order: a "language" other than the one the
// printer holds goes first on its own (the printer's menu, and so its other answers, follow
// the language), then every value. The window's import, a restore of the history and the
// command line's apply send the same writes.
QList<QJsonObject> writeBatches(const QJsonObject &values, const FormModel &printer);

} // namespace TemplateModel
