#include "forms/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QRandomGenerator>
#include <algorithm>
#include <cstddef>
#include <cerrno>
#include <utility>
#include <vector>

#include "forms/system_reason.h"

namespace forms {

namespace {

constexpr qsizetype kNameMax = 255;

// Opens a new file of a fresh name beside the target: `base` followed by six
// random letters. The name is tried until one is free, as mkstemp does, but
// with the caller's mode, which the kernel narrows by the process umask (and
// the folder's default ACL): reading the umask would mean setting it, for
// every thread of the program at once.
int CreateTemporary(const QByteArray& base, mode_t mode, QByteArray* name) {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray candidate = base;
        for (int i = 0; i < 6; ++i)
            candidate += kLetters[QRandomGenerator::system()->bounded(int(sizeof kLetters - 1))];
        const int fd = ::open(candidate.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) {
            *name = candidate;
            return fd;
        }
    }
    errno = EEXIST;
    return -1;
}

// Gives the new file the group and permission bits of the one it replaces.
// The group is kept where the user may set it (a group of theirs, or any for
// root); elsewhere the file keeps the group it was made with. A change of
// group clears the set-id bits, so the mode comes after it. Both are kept as
// far as the file system allows (a FAT stick refuses both): the file then
// stays as private as it was made, and the save goes on.
void KeepOwnershipOf(int fd, const struct stat& old) {
    if (::fchown(fd, uid_t(-1), old.st_gid) != 0) {
        // Not the user's group to give: the file keeps the one it was made with.
    }
    ::fchmod(fd, old.st_mode & 07777);
}

// The folder a name lies in, with its final slash ("" for a bare name).
QByteArray FolderOf(const QByteArray& path) { return path.left(path.lastIndexOf('/') + 1); }

// Whether the system's rule for shared folders lets this user follow a link:
// in a folder that anyone may write to and only owners may delete from (the
// sticky bit, as /tmp), a link is followed only when it belongs to the user
// or to the folder's owner. Another user could otherwise plant a link there
// under a name the user is about to save, and have the save overwrite any
// file the user may write. The kernel keeps that rule only when it follows
// a link itself (and only where fs.protected_symlinks is on); the links here
// are read by hand, so the rule is kept here, whatever that setting says.
bool MayFollow(const QByteArray& link, const struct stat& st) {
    const QByteArray folder = FolderOf(link);
    struct stat in {};
    if (::stat(folder.isEmpty() ? "." : folder.constData(), &in) != 0) return false;
    const bool shared = (in.st_mode & S_ISVTX) && (in.st_mode & S_IWOTH);
    return !shared || st.st_uid == ::geteuid() || st.st_uid == in.st_uid;
}

// Where a save under `path` writes: the file a symbolic link there leads to,
// through a chain of links, each relative one read from its own link's folder,
// as the system reads it. The links stay in place and the picture reaches the
// file they name (a dangling link's missing file is created), and the
// temporary file is made beside that file, so the rename never crosses file
// systems. Nothing but the last name is followed here: links in the folders
// on the way are the system's to follow. A folder, or a link to one, is
// refused before anything is written; so is a loop of links, and a link that
// another user left in a shared folder (MayFollow).
// Returns an empty string, or the reason for the refusal.
QString FollowLinks(QByteArray path, QByteArray* finalName) {
    // As many links as the system follows in one path.
    constexpr std::size_t kMaxLinks = 40;
    std::vector<std::pair<dev_t, ino_t>> seen;
    for (;;) {
        struct stat st {};
        // Nothing there (or nothing that can be read): the file is created,
        // and creating it gives the system's reason if that fails.
        if (::lstat(path.constData(), &st) != 0) break;
        if (S_ISDIR(st.st_mode)) return SystemReason(EISDIR);
        if (!S_ISLNK(st.st_mode)) break;
        const std::pair<dev_t, ino_t> link{st.st_dev, st.st_ino};
        if (std::find(seen.begin(), seen.end(), link) != seen.end())
            return QStringLiteral("los enlaces simbólicos forman un bucle");
        if (seen.size() == kMaxLinks) return SystemReason(ELOOP);
        if (!MayFollow(path, st)) return SystemReason(EACCES);
        seen.push_back(link);

        QByteArray to(std::max<qsizetype>(st.st_size, 0) + 1, Qt::Uninitialized);
        ssize_t n;
        while ((n = ::readlink(path.constData(), to.data(), size_t(to.size()))) == ssize_t(to.size()))
            to.resize(to.size() * 2);
        if (n < 0) return SystemReason(errno);
        to.truncate(n);
        path = to.startsWith('/') ? to : FolderOf(path) + to;
    }
    *finalName = path;
    return {};
}

// Flushes a folder's entries to disk. A folder the user may write but not
// read cannot be opened to be flushed, and some file systems cannot flush a
// folder at all (EINVAL): neither is a failed save. Returns an empty string,
// or the reason the disk gave.
QString FlushFolder(const QByteArray& folder) {
    const int fd = ::open(folder.isEmpty() ? "." : folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return {};
    const int err = ::fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
    ::close(fd);
    return err ? SystemReason(err) : QString();
}

}  // namespace

QString WriteFileAtomically(const QString& path, const QByteArray& bytes) {
    QByteArray finalName;
    if (const QString refusal = FollowLinks(QFile::encodeName(path), &finalName); !refusal.isEmpty())
        return QStringLiteral("No se pudo escribir el archivo: %1.").arg(refusal);
    // A file the user may not write is its owner's "do not overwrite"
    // (chmod 444), although the folder would let a rename replace it. Root
    // may write it, as root may write any file in place.
    if (::faccessat(AT_FDCWD, finalName.constData(), W_OK, AT_EACCESS) != 0 && errno != ENOENT)
        return QStringLiteral("No se pudo escribir el archivo: %1.").arg(SystemReason(errno));
    const QByteArray folder = FolderOf(finalName);
    const QByteArray name = finalName.mid(folder.size());
    // The temporary name adds eight bytes to the file name; a name near the
    // system's limit (255 bytes) lends the temporary file only its start, cut
    // at the start of a character.
    qsizetype keep = std::min(name.size(), kNameMax - 8);
    if (keep < name.size())
        while (keep > 0 && (uchar(name[keep]) & 0xC0) == 0x80) --keep;
    const QByteArray tempBase = folder + '.' + name.left(keep) + '.';
    // A file saved over keeps its permissions (a private picture stays
    // private); a new one gets the usual 0666 less the umask. The temporary
    // file of a replacement starts private and opens up only to the old
    // file's permissions, before anything is written into it.
    struct stat old {};
    const bool replacing = ::stat(finalName.constData(), &old) == 0 && S_ISREG(old.st_mode);
    QByteArray tempName;
    const int fd = CreateTemporary(tempBase, replacing ? 0600 : 0666, &tempName);
    if (fd < 0) return QStringLiteral("No se pudo crear el archivo: %1.").arg(SystemReason(errno));

    if (replacing) KeepOwnershipOf(fd, old);
    int err = 0;
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0) {
            if (errno == EINTR) continue;
            err = errno;
            break;
        }
        p += n;
        left -= n;
    }
    if (!err && ::fsync(fd) != 0) err = errno;
    if (::close(fd) != 0 && !err) err = errno;
    if (!err && ::rename(tempName.constData(), finalName.constData()) != 0) err = errno;
    if (err) {
        ::unlink(tempName.constData());
        return QStringLiteral("No se pudo escribir el archivo: %1.").arg(SystemReason(err));
    }
    // The new name lives in the folder: until the folder reaches the disk too,
    // a power cut can bring the old file back, or lose a new one.
    if (const QString reason = FlushFolder(folder); !reason.isEmpty())
        return QStringLiteral("No se pudo escribir el archivo: %1.").arg(reason);
    return {};
}

}  // namespace forms
