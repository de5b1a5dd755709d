#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>

#include "fault_injection.h"
#include "forms/atomic_file.h"
#include "forms/system_reason.h"

namespace {

QString CLibraryText(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

}  // namespace

// The reasons the system gives for a refused write reach the user in
// Spanish, not in the language of the C library's messages.
TEST(AtomicFile, RefusedWritesGiveTheSystemsReasonInSpanish) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("carpeta"));
    const QByteArray bytes(8192, 'x');
    const struct {
        const char* what;
        QString path;
        int err;
        const char* reason;
        rlim_t limit;  // bytes a file may have, as on a nearly full disk
    } rows[] = {
        {"missing folder", dir.filePath("no/existe.bmp"), ENOENT, "no existe la carpeta o el archivo", RLIM_INFINITY},
        {"a folder by that name", dir.filePath("carpeta"), EISDIR, "ya hay una carpeta con ese nombre",
         RLIM_INFINITY},
        {"file size limit", dir.filePath("grande.bmp"), EFBIG, "el archivo supera el tamaño máximo permitido", 4096},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        QString error;
        {
            testsupport::FileSizeLimit limit(row.limit);
            error = forms::WriteFileAtomically(row.path, bytes);
        }
        EXPECT_TRUE(error.endsWith(QStringLiteral(": %1.").arg(QString::fromUtf8(row.reason))))
            << error.toStdString();
        EXPECT_FALSE(error.contains(CLibraryText(row.err), Qt::CaseInsensitive)) << error.toStdString();
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{}) << "nothing left behind";
}

TEST(SystemReason, CommonCodesHaveTheirOwnReasonAndRareOnesAGeneralOne) {
    const QString general = forms::SystemReason(EXDEV);
    EXPECT_TRUE(general.contains(QString::number(EXDEV))) << general.toStdString();
    EXPECT_EQ(forms::SystemReason(EXDEV), forms::SystemReason(EXDEV));
    for (int err : {EACCES, EPERM, EROFS, ENOENT, ENOTDIR, EISDIR, ENOSPC, EDQUOT, EFBIG, ENAMETOOLONG, EIO,
                    EMFILE, ENOMEM, EBUSY, ELOOP}) {
        SCOPED_TRACE(std::strerror(err));
        const QString reason = forms::SystemReason(err);
        EXPECT_FALSE(reason.contains(QString::number(err))) << "not the general reason: " << reason.toStdString();
        EXPECT_NE(reason.compare(CLibraryText(err), Qt::CaseInsensitive), 0);
        EXPECT_FALSE(reason.endsWith(QLatin1Char('.'))) << "the message ends the sentence";
    }
}
