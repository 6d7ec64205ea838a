/*
 * Works out why a serial device refused to open, from lock files, file permissions and /proc.
 * gather combines the checks: lock holders first, then access rights, and a scan of open
 * descriptors only if neither explains the refusal. Both searches stop at the first match and pass
 * its pid and name to PortOpenFailure::holderName. Nothing is kept between calls, so an answer is
 * a snapshot that may be outdated once returned.
 */
#include "link/deviceholder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostInfo>

#include <cerrno>
#include <csignal>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace deviceholder {
namespace {

// Where serial programs keep their lock files, in the order they look.
QStringList lockFolders()
{
    return {QStringLiteral("/var/lock"), QStringLiteral("/etc/locks"),
            QStringLiteral("/var/spool/locks"), QStringLiteral("/var/spool/uucp"),
            QDir::tempPath()};
}

// "LCK..ttyUSB0" for /dev/ttyUSB0, "LCK..pts_3" for /dev/pts/3: the path below /dev
// with its slashes made underscores.
QString lockName(const QString &path)
{
    QString name = path.startsWith(QLatin1String("/dev/")) ? path.mid(5) : path;
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    return QStringLiteral("LCK..") + name;
}

// Follows symbolic links to the real device node; canonicalFilePath is empty for a path that does
// not exist, so an unplugged device keeps the path given.
QString canonical(const QString &path)
{
    const QString resolved = QFileInfo(path).canonicalFilePath();
    return resolved.isEmpty() ? path : resolved;
}

QString processName(qint64 pid)
{
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    if (!comm.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLocal8Bit(comm.readAll()).trimmed();
}

bool isAlive(qint64 pid)
{
    // Signal 0 only tests for the process; EPERM means it exists under another user. Zero and
    // negative pids are ruled out because kill takes them as process groups.
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

// The holder a lock file names: its first line is the pid (padded in the old
// convention); a lock written by the serial port library adds the program's name
// and the host's.
QString holderOf(const QString &lockPath)
{
    QFile file(lockPath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QList<QByteArray> lines = file.read(1024).split('\n');
    bool ok = false;
    const qint64 pid = lines.value(0).trimmed().toLongLong(&ok);
    if (!ok || pid == qint64(::getpid()) || !isAlive(pid))
        return {};
    // A pid means something only on its own machine, so a lock from another host is passed over;
    // without a third line it counts as local.
    const QByteArray host = lines.value(2).trimmed();
    if (!host.isEmpty() && QString::fromLocal8Bit(host) != QHostInfo::localHostName())
        return {};
    QString name = processName(pid);
    if (name.isEmpty())
        name = QFileInfo(QString::fromLocal8Bit(lines.value(1).trimmed())).fileName();
    return PortOpenFailure::holderName(name, pid);
}

} // namespace

QStringList lockFilePaths(const QString &devicePath)
{
    // /dev/pts/3 gives LCK..pts_3 and LCK..3; a link to /dev/ttyUSB0 adds a name made from the
    // link itself.
    QStringList names{lockName(devicePath), lockName(canonical(devicePath)),
                      QStringLiteral("LCK..") + QFileInfo(canonical(devicePath)).fileName()};
    names.removeDuplicates();
    QStringList paths;
    for (const QString &folder : lockFolders())
        for (const QString &name : std::as_const(names))
            paths << folder + QLatin1Char('/') + name;
    return paths;
}

QString lockHolder(const QString &devicePath)
{
    for (const QString &path : lockFilePaths(devicePath)) {
        const QString holder = holderOf(path);
        if (!holder.isEmpty())
            return holder;
    }
    return {};
}

QString openHolder(const QString &devicePath)
{
    const QString device = canonical(devicePath);
    const qint64 self = ::getpid();
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &entry : pids) {
        bool ok = false;
        const qint64 pid = entry.toLongLong(&ok);
        if (!ok || pid == self)
            continue;
        const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
        // System lets device nodes through the filter. A descriptor folder this user may not read
        // lists as empty, so that process goes unseen.
        for (const QFileInfo &fd : fds.entryInfoList(QDir::System | QDir::NoDotAndDotDot))
            if (fd.symLinkTarget() == device)
                return PortOpenFailure::holderName(processName(pid), pid);
    }
    return {};
}

SerialOpenFacts gather(const QString &devicePath, SerialOpenFacts::Refusal refusal,
                       const QString &systemText)
{
    SerialOpenFacts facts;
    facts.refusal = refusal;
    facts.systemText = systemText;
    if (refusal != SerialOpenFacts::Refusal::Refused)
        return facts;
    const QByteArray path = QFile::encodeName(canonical(devicePath));
    facts.lockHolder = lockHolder(devicePath);
    // Only EACCES counts: a vanished device also fails access, but with ENOENT.
    facts.permissionsDeny = ::access(path.constData(), R_OK | W_OK) != 0 && errno == EACCES;
    // Joining the device's group helps only where the group may use it ("crw-rw----
    // root dialout").
    struct stat info
    {};
    // Mode 0660 passes and 0640 does not, since the group needs both read and write.
    if (::stat(path.constData(), &info) == 0 &&
        (info.st_mode & (S_IRGRP | S_IWGRP)) == (S_IRGRP | S_IWGRP))
        if (const group *g = ::getgrgid(info.st_gid))
            facts.group = QString::fromLocal8Bit(g->gr_name);
    if (facts.lockHolder.isEmpty() && !facts.permissionsDeny)
        facts.openHolder = openHolder(devicePath);
    return facts;
}

} // namespace deviceholder
