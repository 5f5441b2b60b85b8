#pragma once

#include <QByteArray>
#include <QString>

// How the journal keeps what a printer reported: the values reply and the menu template in one
// canonical form each (so that the same settings always give the same bytes, whatever order or
// spacing the printer sent them in), identified by their SHA-256 and stored compressed.
//
// Stored blobs are read back from a file that may be damaged or made by someone else: reading
// one never trusts its sizes and never yields more than MaxSize bytes.
namespace JournalContent {

// Far more than any printer sends (a reply is at most 128 KiB): a blob that claims more is
// damaged, not read.
constexpr qint64 MaxSize = 16 * 1024 * 1024;

// The values reply (the printer's JSON array of {key, val, dflt, showOption}) with its entries in
// the order of their keys, as compact JSON. False when the text is not a JSON array or is larger
// than MaxSize.
bool canonicalValues(const QString &reply, QByteArray *out);
// A menu template as compact JSON (object members in key order, arrays as sent). False when the
// text is not a JSON object or is larger than MaxSize.
bool canonicalTemplate(const QString &text, QByteArray *out);

// The lower-case hexadecimal SHA-256 of some bytes: what identifies a content in the journal.
QString sha256(const QByteArray &bytes);

// Compressed bytes for a blob column, and back. unpack() refuses (false) anything that is not
// such a blob or would be larger than MaxSize.
QByteArray pack(const QByteArray &bytes);
bool unpack(const QByteArray &blob, QByteArray *out);

} // namespace JournalContent
