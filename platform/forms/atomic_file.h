#pragma once

#include <QByteArray>
#include <QString>

namespace forms {

// Writes bytes to a temporary file in the target's folder, flushes it to disk,
// renames it over the target and flushes the folder, so a failure at any point
// (unwritable folder, full disk) leaves an existing target untouched and no
// temporary file behind, and a success is on the disk. Every write is checked
// to its last byte: a short write is a failure. A target the user may not
// write (a read-only file) is refused before anything is written, as a write
// in place would be.
// A file saved over keeps its permission bits, and its group where the user
// may give it; a new file gets 0666 less the umask. The process umask is
// never touched.
// A symbolic link is written through, not replaced: the bytes go to the file
// at the end of its chain of links (created if the link dangles), and the
// links stay as they are. A folder, a link to one, or a loop of links is
// refused and nothing is written; so is a link in a shared sticky folder (as
// /tmp) that belongs neither to the user nor to the folder's owner.
// Returns an empty string on success, otherwise the reason in Spanish.
QString WriteFileAtomically(const QString& path, const QByteArray& bytes);

}  // namespace forms
