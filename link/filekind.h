#pragma once

#include <QString>

// What stands at a path, for the files the program reads from outside and the settings files it
// writes: only regular files are read whole or replaced. A device, a pipe or a socket has no
// size to check and may never end when read; replaced, it would turn into a regular file (run
// as root, writing to /dev/null would put a file in its place).
namespace FileKind {

enum class Kind {
    Missing,      // nothing at the path
    Regular,      // a regular file, or a symbolic link to one
    Folder,       // a folder, or a symbolic link to one
    Device,       // a character or block device
    Pipe,         // a named pipe (FIFO)
    Socket,       // a local socket
    LinkLoop,     // symbolic links that lead back to themselves, or too many of them in a row
    DanglingLink, // a symbolic link to nothing
    Other,        // anything else, or what cannot be examined (no permission to look)
};

// Judges the path, following symbolic links. *reason (when given) holds the system's reason
// for Other.
Kind of(const QString &path, QString *reason = nullptr);

// The kind of a file already opened (a regular file, a device...), from its descriptor.
Kind ofDescriptor(int fd);

// One line for a refusal: "a folder, not a file", "not a regular file (a device, a pipe or a
// socket)", "a symbolic link loop"... Empty for Regular; reason is used for Other.
QString describe(Kind kind, const QString &reason = QString());

} // namespace FileKind
