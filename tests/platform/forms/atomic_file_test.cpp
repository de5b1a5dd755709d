#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "fault_injection.h"
#include "forms/atomic_file.h"
#include "forms/system_reason.h"

namespace {

QString CLibraryText(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

std::atomic<int> umaskCalls{0};

// Sets the process umask for one test and puts the old one back.
class UmaskGuard {
public:
    explicit UmaskGuard(mode_t mask) : saved_(::umask(mask)) {}
    ~UmaskGuard() { ::umask(saved_); }
    UmaskGuard(const UmaskGuard&) = delete;
    UmaskGuard& operator=(const UmaskGuard&) = delete;

private:
    mode_t saved_;
};

struct stat StatOf(const QString& path) {
    struct stat st {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st;
}

// Permission bits in octal, as the user reads them in ls or stat.
std::string ModeOf(const QString& path) { return QString::number(StatOf(path).st_mode & 07777, 8).toStdString(); }
std::string Octal(mode_t mode) { return QString::number(mode, 8).toStdString(); }

QByteArray ContentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void MakeFile(const QString& path, const QByteArray& bytes, mode_t mode) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
    file.close();
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

}  // namespace

// Counts every change of the process umask made in this test program: the
// umask is shared by all threads (GStreamer's and Qt's create files too), so
// a save must not set it, even for a moment.
extern "C" mode_t umask(mode_t mask) {
    ++umaskCalls;
    using Real = mode_t (*)(mode_t);
    static const Real real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "umask"));
    return real(mask);
}

// Saving over a file keeps its permission bits: a private picture stays
// private, a shared one stays shared.
TEST(AtomicFile, SavingOverAFileKeepsItsPermissions) {
    QTemporaryDir dir;
    const UmaskGuard umask(022);
    for (const mode_t mode : {mode_t(0600), mode_t(0640), mode_t(0400), mode_t(0664), mode_t(0755)}) {
        SCOPED_TRACE(QString::number(mode, 8).toStdString());
        const QString path = dir.filePath(QStringLiteral("foto%1.bmp").arg(mode, 0, 8));
        MakeFile(path, "antes", mode);
        EXPECT_EQ(forms::WriteFileAtomically(path, "despues"), QString());
        EXPECT_EQ(ContentOf(path), "despues");
        EXPECT_EQ(ModeOf(path), Octal(mode));
    }
}

// The group is kept where the user may give it: root may give any group,
// others a group of their own. Saved under a link, the file it leads to keeps
// its group.
TEST(AtomicFile, SavingOverAFileKeepsItsGroupWhereTheUserMaySetIt) {
    gid_t other = 0;
    if (::geteuid() == 0) {
        other = 4242;
    } else {
        gid_t groups[64];
        const int n = ::getgroups(64, groups);
        for (int i = 0; i < n && !other; ++i)
            if (groups[i] != ::getegid()) other = groups[i];
        if (!other) GTEST_SKIP() << "the user has no second group";
    }
    QTemporaryDir dir;
    const QString path = dir.filePath("foto.bmp");
    MakeFile(path, "antes", 0640);
    ASSERT_EQ(::chown(QFile::encodeName(path).constData(), uid_t(-1), other), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 02640), 0) << "chown cleared the set-group-id bit";
    const QString link = dir.filePath("enlace.bmp");
    ASSERT_EQ(::symlink("foto.bmp", QFile::encodeName(link).constData()), 0);
    for (const QString& saved : {path, link}) {
        SCOPED_TRACE(saved.toStdString());
        const QByteArray bytes = QFile::encodeName(saved);
        EXPECT_EQ(forms::WriteFileAtomically(saved, bytes), QString());
        EXPECT_EQ(ContentOf(path).toStdString(), bytes.toStdString());
        EXPECT_EQ(StatOf(path).st_gid, other);
        EXPECT_EQ(ModeOf(path), "2640") << "the set-group-id bit outlives the change of group";
    }
}

// A new file gets 0666 less the umask, and the save learns the umask without
// setting it.
TEST(AtomicFile, NewFilesFollowTheUmaskWithoutChangingIt) {
    QTemporaryDir dir;
    const struct {
        mode_t umask;
        mode_t mode;
    } rows[] = {{022, 0644}, {077, 0600}, {002, 0664}, {027, 0640}};
    for (const auto& row : rows) {
        SCOPED_TRACE(QString::number(row.umask, 8).toStdString());
        const UmaskGuard umask(row.umask);
        const QString path = dir.filePath(QStringLiteral("nueva%1.bmp").arg(row.umask, 0, 8));
        umaskCalls = 0;
        EXPECT_EQ(forms::WriteFileAtomically(path, "nueva"), QString());
        EXPECT_EQ(umaskCalls, 0) << "the process umask was set during the save";
        EXPECT_EQ(ModeOf(path), Octal(row.mode));
        const mode_t now = ::umask(row.umask);
        EXPECT_EQ(now, row.umask);
    }
}

// A save that fails part-way leaves the old file as it was, content and
// permissions, and nothing beside it.
TEST(AtomicFile, AFailedSaveLeavesTheOldFileIntact) {
    QTemporaryDir dir;
    const QString path = dir.filePath("privada.bmp");
    MakeFile(path, "la imagen de antes", 0600);
    QString error;
    {
        testsupport::FileSizeLimit limit(4096);
        error = forms::WriteFileAtomically(path, QByteArray(8192, 'x'));
    }
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(ContentOf(path), "la imagen de antes");
    EXPECT_EQ(ModeOf(path), "600");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"privada.bmp"});
}

// Any name the system takes can be saved: the temporary file's longer name
// must not be what refuses it.
TEST(AtomicFile, NamesUpToTheSystemsLimitCanBeSaved) {
    QTemporaryDir dir;
    QString emoji;
    for (int i = 0; i < 62; ++i) emoji += QString::fromUcs4(U"\U0001F600", 1);
    const QString names[] = {
        QString(251, QLatin1Char('a')) + QStringLiteral(".bmp"),
        QString(125, QChar(0x00F1)) + QStringLiteral("a.bmp"),  // two bytes each
        emoji + QStringLiteral("abc.bmp"),                      // four bytes, two UTF-16 units each
    };
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_EQ(QFile::encodeName(name).size(), 255);
        const QString path = dir.filePath(name);
        EXPECT_EQ(forms::WriteFileAtomically(path, "nueva"), QString());
        EXPECT_EQ(ContentOf(path), "nueva");
        MakeFile(path, "antes", 0600);
        EXPECT_EQ(forms::WriteFileAtomically(path, "despues"), QString()) << "saving over it";
        EXPECT_EQ(ContentOf(path), "despues");
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 3) << "nothing left behind";
}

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

// A save under a symbolic link writes the file the link leads to and leaves
// the link in place, as editors do: following a chain of links, reading a
// relative link from its own folder, and creating the missing target of a
// dangling link. A link to a folder is refused like a folder, a loop of links
// is refused rather than followed for ever, and a failed write leaves the
// target as it was. Nothing is left behind in any folder. The temporary file
// is made beside the target, so a link from another file system (a folder in
// memory, a stick) can still be saved under.
TEST(AtomicFile, SavingUnderALinkWritesTheFileItLeadsTo) {
    struct Link {
        const char* at;
        // A leading '@' stands for the test's folder, making the link absolute;
        // '%' for a folder on another file system.
        const char* to;
    };
    const struct {
        const char* what;
        std::vector<const char*> folders;
        std::vector<const char*> files;  // each holds "antes", with mode 0640
        std::vector<Link> links;
        const char* written;  // the file that must hold the new bytes afterwards
        const char* reason;   // or the reason the save is refused
        rlim_t limit = RLIM_INFINITY;
    } rows[] = {
        {"a link", {"fotos", "trabajo"}, {"fotos/real.bmp"}, {{"trabajo/Imagen.bmp", "../fotos/real.bmp"}},
         "fotos/real.bmp", nullptr},
        {"a chain of two links, the second read from its own folder",
         {"otra", "trabajo"},
         {"otra/real.bmp"},
         {{"trabajo/Imagen.bmp", "@/otra/enlace.bmp"}, {"otra/enlace.bmp", "real.bmp"}},
         "otra/real.bmp",
         nullptr},
        {"a dangling link", {"fotos", "trabajo"}, {}, {{"trabajo/Imagen.bmp", "../fotos/nueva.bmp"}},
         "fotos/nueva.bmp", nullptr},
        {"a link to a folder", {"fotos", "trabajo"}, {}, {{"trabajo/Imagen.bmp", "../fotos"}}, nullptr,
         "ya hay una carpeta con ese nombre"},
        {"a loop of links",
         {"trabajo"},
         {},
         {{"trabajo/Imagen.bmp", "otra.bmp"}, {"trabajo/otra.bmp", "@/trabajo/Imagen.bmp"}},
         nullptr,
         "los enlaces simbólicos forman un bucle"},
        {"a link in a folder on another file system",
         {"fotos"},
         {"fotos/real.bmp"},
         {{"trabajo", "%"}, {"trabajo/Imagen.bmp", "@/fotos/real.bmp"}},
         "fotos/real.bmp",
         nullptr},
        {"a link whose target cannot take the write",
         {"fotos", "trabajo"},
         {"fotos/real.bmp"},
         {{"trabajo/Imagen.bmp", "../fotos/real.bmp"}},
         nullptr,
         "el archivo supera el tamaño máximo permitido",
         4096},
    };
    const UmaskGuard umask(022);
    const QByteArray bytes(8192, 'x');
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        QTemporaryDir dir;
        QDir root(dir.path());
        std::optional<QTemporaryDir> elsewhere;
        QString elsewhereAt;
        bool tried = true;
        QStringList expected;
        for (const char* folder : row.folders) {
            ASSERT_TRUE(root.mkpath(folder));
            expected << folder;
        }
        for (const char* file : row.files) {
            MakeFile(root.filePath(file), "antes", 0640);
            expected << file;
        }
        for (const Link& link : row.links) {
            QByteArray to(link.to);
            if (to.startsWith('@')) to = QFile::encodeName(dir.path()) + to.mid(1);
            if (to == "%") {
                elsewhere.emplace(QStringLiteral("/dev/shm/zelmor-XXXXXX"));
                tried = elsewhere->isValid() && StatOf(elsewhere->path()).st_dev != StatOf(dir.path()).st_dev;
                if (!tried) break;
                to = QFile::encodeName(elsewhere->path());
                elsewhereAt = QString::fromUtf8(link.at);
            }
            ASSERT_EQ(::symlink(to.constData(), QFile::encodeName(root.filePath(link.at)).constData()), 0);
            expected << link.at;
        }
        if (!tried) {
            std::printf("no second file system in /dev/shm: \"%s\" not tried\n", row.what);
            continue;
        }
        if (row.written && !expected.contains(row.written)) expected << row.written;

        QString error;
        {
            testsupport::FileSizeLimit limit(row.limit);
            error = forms::WriteFileAtomically(root.filePath("trabajo/Imagen.bmp"), bytes);
        }
        if (row.reason) {
            EXPECT_TRUE(error.endsWith(QStringLiteral(": %1.").arg(QString::fromUtf8(row.reason))))
                << error.toStdString();
        } else {
            EXPECT_EQ(error, QString());
        }
        for (const Link& link : row.links) {
            const QFileInfo info(root.filePath(link.at));
            EXPECT_TRUE(info.isSymLink()) << link.at << " is no longer a link";
        }
        for (const char* file : row.files) {
            if (row.written && QByteArray(file) == row.written) continue;
            EXPECT_EQ(ContentOf(root.filePath(file)), "antes") << file;
            EXPECT_EQ(ModeOf(root.filePath(file)), "640") << file;
        }
        if (row.written) {
            EXPECT_EQ(ContentOf(root.filePath(row.written)), bytes) << row.written;
            EXPECT_EQ(ModeOf(root.filePath(row.written)), row.files.empty() ? "644" : "640") << row.written;
        }
        QStringList found;
        QDirIterator it(dir.path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) found << root.relativeFilePath(it.next());
        if (elsewhere) {
            for (const QString& name : QDir(elsewhere->path()).entryList(QDir::AllEntries | QDir::Hidden |
                                                                         QDir::NoDotAndDotDot | QDir::System))
                found << elsewhereAt + u'/' + name;
        }
        found.sort();
        expected.sort();
        EXPECT_EQ(found.join(u' ').toStdString(), expected.join(u' ').toStdString())
            << "a temporary file was left behind, or a file was made in the wrong folder";
    }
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
