#pragma once

#include <QByteArray>
#include <QString>

// How the journal keeps what a printer reported: the values reply and the menu template, each
// identified by the SHA-256 of the text as the printer sent it (a printer sends the same text
// for the same settings) and stored compressed; a template in compact form.
//
// Stored blobs are read back from a file that may be damaged or made by someone else: reading
// one never trusts its sizes and never yields more than MaxSize bytes.
namespace JournalContent {

// Far more than any printer sends (a reply is at most 128 KiB): a blob that claims more is
// damaged, not read.
constexpr qint64 MaxSize = 16 * 1024 * 1024;

// Whether a text has the shape of a values reply (a JSON list) or of a template (a JSON object)
// and is not larger than MaxSize. The texts come from a printer reply the caller has parsed
// already; this keeps anything else (an error text, an empty reply) out of the journal without
// parsing them again. Every reader of the journal parses what it reads with its own checks.
bool looksLikeValues(const QByteArray &utf8);
bool looksLikeTemplate(const QByteArray &utf8);

// A template as compact JSON (object members in key order, arrays as sent): the form it is
// stored in. False when the text is not a JSON object.
bool compactTemplate(const QByteArray &utf8, QByteArray *out);

// The lower-case hexadecimal SHA-256 of some bytes: what identifies a text in the journal.
QString sha256(const QByteArray &bytes);

// Compressed bytes for a blob column, and back. unpack() refuses (false) anything that is not
// such a blob or would be larger than MaxSize.
QByteArray pack(const QByteArray &bytes);
bool unpack(const QByteArray &blob, QByteArray *out);

} // namespace JournalContent
