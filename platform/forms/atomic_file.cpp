#include "forms/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFileInfo>
#include <cerrno>

#include "forms/system_reason.h"

namespace forms {

QString WriteFileAtomically(const QString& path, const QByteArray& bytes) {
    const QFileInfo target(path);
    const QByteArray finalName = QFile::encodeName(target.absoluteFilePath());
    QByteArray tempName = QFile::encodeName(target.absolutePath() + QStringLiteral("/.") +
                                            target.fileName() + QStringLiteral(".XXXXXX"));
    const int fd = ::mkstemp(tempName.data());
    if (fd < 0) return QStringLiteral("No se pudo crear el archivo: %1.").arg(SystemReason(errno));

    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    int err = 0;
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
    // New files get the usual permissions rather than mkstemp's 0600.
    if (!err) {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
    }
    if (::close(fd) != 0 && !err) err = errno;
    if (!err && ::rename(tempName.constData(), finalName.constData()) != 0) err = errno;
    if (err) {
        ::unlink(tempName.constData());
        return QStringLiteral("No se pudo escribir el archivo: %1.").arg(SystemReason(err));
    }
    return {};
}

}  // namespace forms
