#include <dlfcn.h>
#include <gtest/gtest.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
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

// Another user's ids, for files and links the test user does not own: the
// usual "nobody".
constexpr uid_t kOtherUser = 65534;
constexpr gid_t kOtherGroup = 65534;

// Saves as the user `uid` would. The test's own user saves here; another
// user saves in a child process that takes that user's ids, which only root
// can do. Empty when the save cannot be tried.
std::optional<QString> SaveAs(uid_t uid, const QString& path, const QByteArray& bytes) {
    if (uid == ::geteuid()) return forms::WriteFileAtomically(path, bytes);
    if (::geteuid() != 0) return std::nullopt;
    int out[2];
    if (::pipe(out) != 0) return std::nullopt;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(out[0]);
        if (::setgroups(0, nullptr) != 0 || ::setgid(kOtherGroup) != 0 || ::setuid(uid) != 0) ::_exit(2);
        const QByteArray error = forms::WriteFileAtomically(path, bytes).toUtf8();
        const bool sent = ::write(out[1], error.constData(), size_t(error.size())) == error.size();
        ::_exit(sent ? 0 : 3);
    }
    ::close(out[1]);
    QByteArray error;
    char buffer[512];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) != 0;) {
        if (n > 0) error.append(buffer, n);
        else if (errno != EINTR) break;
    }
    ::close(out[0]);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return QString::fromUtf8(error);
}

void GiveTo(const QString& path, uid_t uid) {
    ASSERT_EQ(::lchown(QFile::encodeName(path).constData(), uid, uid == ::geteuid() ? gid_t(-1) : kOtherGroup), 0)
        << path.toStdString();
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
// private, a shared one stays shared. Root may write over a read-only file,
// which stays read-only.
TEST(AtomicFile, SavingOverAFileKeepsItsPermissions) {
    QTemporaryDir dir;
    const UmaskGuard umask(022);
    for (const mode_t mode : {mode_t(0600), mode_t(0640), mode_t(0400), mode_t(0664), mode_t(0755)}) {
        SCOPED_TRACE(QString::number(mode, 8).toStdString());
        if (!(mode & S_IWUSR) && ::geteuid() != 0) continue;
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
// Spanish, not in the language of the C library's messages. A read-only file
// is refused to its own unprivileged owner, although the folder would let a
// rename replace it.
TEST(AtomicFile, RefusedWritesGiveTheSystemsReasonInSpanish) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("carpeta"));
    const QString readOnly = dir.filePath("solo_lectura.bmp");
    MakeFile(readOnly, "antes", 0444);
    // An ordinary user: the test's own, or another one when the test runs as
    // root, who may write anything. The folder and the file are that user's.
    const uid_t user = ::geteuid() == 0 ? kOtherUser : ::geteuid();
    GiveTo(dir.path(), user);
    GiveTo(readOnly, user);
    const QByteArray bytes(8192, 'x');
    const struct {
        const char* what;
        QString path;
        int err;
        const char* reason;
        rlim_t limit;  // bytes a file may have, as on a nearly full disk
        uid_t as;
    } rows[] = {
        {"missing folder", dir.filePath("no/existe.bmp"), ENOENT, "no existe la carpeta o el archivo", RLIM_INFINITY,
         ::geteuid()},
        {"a folder by that name", dir.filePath("carpeta"), EISDIR, "ya hay una carpeta con ese nombre",
         RLIM_INFINITY, ::geteuid()},
        {"file size limit", dir.filePath("grande.bmp"), EFBIG, "el archivo supera el tamaño máximo permitido", 4096,
         ::geteuid()},
        {"a read-only file of the user's own", readOnly, EACCES, "no hay permiso de acceso", RLIM_INFINITY, user},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        std::optional<QString> error;
        {
            testsupport::FileSizeLimit limit(row.limit);
            error = SaveAs(row.as, row.path, bytes);
        }
        if (!error) {
            std::printf("cannot save as user %u: \"%s\" not tried\n", unsigned(row.as), row.what);
            continue;
        }
        EXPECT_TRUE(error->endsWith(QStringLiteral(": %1.").arg(QString::fromUtf8(row.reason))))
            << error->toStdString();
        EXPECT_FALSE(error->contains(CLibraryText(row.err), Qt::CaseInsensitive)) << error->toStdString();
    }
    EXPECT_EQ(ContentOf(readOnly), "antes");
    EXPECT_EQ(ModeOf(readOnly), "444");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"solo_lectura.bmp"})
        << "nothing left behind";
}

// A save under a symbolic link writes the file the link leads to and leaves
// the link in place, as editors do: following a chain of links, reading a
// relative link from its own folder, and creating the missing target of a
// dangling link. A link to a folder is refused like a folder, a loop of links
// is refused rather than followed for ever, and a failed write leaves the
// target as it was. Nothing is left behind in any folder. The temporary file
// is made beside the target, so a link from another file system (a folder in
// memory, a stick) can still be saved under. In a shared sticky folder (as
// /tmp) only the links of the user and of the folder's owner are followed:
// another user's link there could lead the save onto any file the user may
// write.
TEST(AtomicFile, SavingUnderALinkWritesTheFileItLeadsTo) {
    struct Link {
        const char* at;
        // A leading '@' stands for the test's folder, making the link absolute;
        // '%' for a folder on another file system.
        const char* to;
        bool others = false;  // the link belongs to another user
    };
    const struct {
        const char* what;
        std::vector<const char*> folders;
        std::vector<const char*> files;  // each holds "antes", with mode 0640
        std::vector<Link> links;
        const char* written;  // the file that must hold the new bytes afterwards
        const char* reason;   // or the reason the save is refused
        rlim_t limit = RLIM_INFINITY;
        const char* shared = nullptr;  // a folder anyone may write to, with the sticky bit
        bool sharedByOthers = false;   // that folder belongs to another user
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
        {"another user's link in a shared sticky folder",
         {"fotos", "trabajo"},
         {"fotos/real.bmp"},
         {{"trabajo/Imagen.bmp", "@/fotos/real.bmp", true}},
         nullptr,
         "no hay permiso de acceso",
         RLIM_INFINITY,
         "trabajo"},
        {"the user's own link in another user's shared sticky folder",
         {"fotos", "trabajo"},
         {"fotos/real.bmp"},
         {{"trabajo/Imagen.bmp", "@/fotos/real.bmp"}},
         "fotos/real.bmp",
         nullptr,
         RLIM_INFINITY,
         "trabajo",
         true},
        {"the folder owner's link in a shared sticky folder",
         {"fotos", "trabajo"},
         {"fotos/real.bmp"},
         {{"trabajo/Imagen.bmp", "@/fotos/real.bmp", true}},
         "fotos/real.bmp",
         nullptr,
         RLIM_INFINITY,
         "trabajo",
         true},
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
                if (!tried) {
                    std::printf("no second file system in /dev/shm: \"%s\" not tried\n", row.what);
                    break;
                }
                to = QFile::encodeName(elsewhere->path());
                elsewhereAt = QString::fromUtf8(link.at);
            }
            if ((link.others || row.sharedByOthers) && ::geteuid() != 0) {
                std::printf("only root can give a file to another user: \"%s\" not tried\n", row.what);
                tried = false;
                break;
            }
            ASSERT_EQ(::symlink(to.constData(), QFile::encodeName(root.filePath(link.at)).constData()), 0);
            if (link.others) GiveTo(root.filePath(link.at), kOtherUser);
            expected << link.at;
        }
        if (!tried) continue;
        if (row.shared) {
            ASSERT_EQ(::chmod(QFile::encodeName(root.filePath(row.shared)).constData(), 01777), 0);
            if (row.sharedByOthers) GiveTo(root.filePath(row.shared), kOtherUser);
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
