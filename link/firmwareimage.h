#pragma once

#include <QByteArray>
#include <QString>

// A firmware image as the window and rureruvud-cli load it: a regular file (a symbolic link to
// one is fine) of 1 byte to MaxSize bytes, checked before anything is read and before the
// printer is contacted. The image is sent exactly as read (no frame, cipher or check sum).
namespace FirmwareImage {

// The image goes into the flash of the printer or of its Wi-Fi or Ethernet module: a few
// mebibytes (a module's image is typically 1 to 2 MiB, a label printer's own firmware a few
// MiB). 32 MiB is well above any such image and still refuses a wrong file (a disc image, a
// video) before it is read into memory. It is also about as much as the transfer can sensibly
// carry: at its slowest pacing (32 KiB every 3 s) 32 MiB keep the printer in its loader for
// close to an hour.
constexpr qint64 MaxSize = 32 * 1024 * 1024;

// Checks the file without reading it (the same rules as read()): false with a one-line reason;
// *size (when given) holds its size. An empty path is refused: no file was chosen.
bool check(const QString &path, qint64 *size = nullptr, QString *error = nullptr);

// Reads the image; false with a one-line reason (an empty file included: sending nothing would
// leave the printer waiting in its loader for an image).
bool read(const QString &path, QByteArray &image, QString *error = nullptr);

} // namespace FirmwareImage
