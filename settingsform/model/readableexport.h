#pragma once

#include "formmodel.h"
#include "templatemodel.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

// A readable copy of a settings export: the same values as the enciphered settings file, with
// the page titles and captions of the printer's menu template beside them, for people (a
// review, a ticket, a diff in version control) rather than for an import.
//
// The document, with names chosen to stay stable (a reader keys on "format" and "version"):
//   {"format": "rureruvud-readable-settings", "version": 1,
//    "printer": {"model", "serialNumber", "firmware"},   each only when known
//    "exported": "2026-12-13T09:30:00Z",                 ISO 8601, UTC
//    "sections": [{"title": page title,
//                  "items": [{"key", "label", "value",
//                             "default",                 only where the item has one
//                             "changed": bool,           value differs from the default
//                             "masked": true,            only when the value reads ***
//                             "deviceUnique": true}]}]}  only for items of one printer
// Values are the texts the printer reported (or the form holds), never reformatted. Labels are
// the template's own captions, in the printer's menu language. Sections and items come in form
// order. A value whose key the template places nowhere is kept, in a last section with an
// empty title and its key as its label: the copy never holds less than the settings file.
namespace TemplateModel {

inline const char ReadableFormat[] = "rureruvud-readable-settings";
constexpr int ReadableVersion = 1;

struct ReadableSource
{
    // The printer's form: its pages, captions, defaults and which settings are one printer's.
    FormModel form;
    QJsonObject values; // key -> value text: what the settings file holds (exportValues())
    // The printer's facts; empty ones are left out.
    QString model;
    QString serialNumber;
    QString firmware;
    QDateTime exported;
    // Passwords and passphrases (ProtocolTrace::isSecretName) read "***" unless this is set.
    bool showSecrets = false;
};

QJsonDocument readableSettings(const ReadableSource &source);

// Whether a document is such a readable copy (whatever its version).
bool isReadableSettings(const QJsonObject &document);

} // namespace TemplateModel
