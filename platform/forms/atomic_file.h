#pragma once

#include <QByteArray>
#include <QString>

namespace forms {

// Writes bytes to a temporary file in the target's folder, flushes it to disk
// and renames it over the target, so a failure at any point (unwritable
// folder, full disk) leaves an existing target untouched and no temporary file
// behind. Every write is checked to its last byte: a short write is a failure.
// A file saved over keeps its permission bits, and its group where the user
// may give it; a new file gets 0666 less the umask. The process umask is
// never touched.
// Returns an empty string on success, otherwise the reason in Spanish.
QString WriteFileAtomically(const QString& path, const QByteArray& bytes);

}  // namespace forms
