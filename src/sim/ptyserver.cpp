#include "sim/ptyserver.h"

#include "sim/grblboard.h"

#include <QByteArray>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace sim {
namespace {

// How long one pass waits for the client; the board catches up at every pass.
constexpr int passMs = 1;

QString lastError(const char *what)
{
    return QString::fromLatin1(what) + QStringLiteral(": ") +
           QString::fromLocal8Bit(strerror(errno));
}

} // namespace

PtyServer::PtyServer(std::shared_ptr<GrblBoard> board)
    : board_(std::move(board))
{}

PtyServer::~PtyServer()
{
    stop();
    if (thread_.joinable())
        thread_.join();
    closeAll();
}

bool PtyServer::open(const QString &symlinkPath)
{
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
        error_ = lastError("posix_openpt");
        closeAll();
        return false;
    }
    const char *name = ptsname(master_);
    if (!name) {
        error_ = lastError("ptsname");
        closeAll();
        return false;
    }
    devicePath_ = QString::fromLocal8Bit(name);

    // Hold the other side open in raw mode: no echo of what the board sends, no
    // translation of line ends, and no hang-up while no client is connected.
    slave_ = ::open(name, O_RDWR | O_NOCTTY);
    if (slave_ < 0) {
        error_ = lastError("open");
        closeAll();
        return false;
    }
    termios raw{};
    tcgetattr(slave_, &raw);
    cfmakeraw(&raw);
    tcsetattr(slave_, TCSANOW, &raw);
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);

    if (!symlinkPath.isEmpty()) {
        const QByteArray link = QFileInfo(symlinkPath).absoluteFilePath().toLocal8Bit();
        if (QFileInfo(symlinkPath).isSymLink())
            ::unlink(link.constData());
        if (::symlink(name, link.constData()) != 0) {
            error_ = lastError("symlink");
            closeAll();
            return false;
        }
        symlinkPath_ = QString::fromLocal8Bit(link);
    }
    return true;
}

void PtyServer::closeAll()
{
    if (!symlinkPath_.isEmpty()) {
        ::unlink(symlinkPath_.toLocal8Bit().constData());
        symlinkPath_.clear();
    }
    if (slave_ >= 0)
        ::close(slave_);
    if (master_ >= 0)
        ::close(master_);
    slave_ = master_ = -1;
}

void PtyServer::serve()
{
    if (master_ < 0)
        return;
    board_->portOpened(115200);
    QByteArray outgoing;
    char buffer[512];
    while (!stopRequested_.load()) {
        if (board_->vanished()) {
            closeAll();
            return;
        }
        pollfd pfd{master_, POLLIN, 0};
        if (::poll(&pfd, 1, passMs) > 0 && (pfd.revents & POLLIN)) {
            const ssize_t n = ::read(master_, buffer, sizeof buffer);
            if (n > 0)
                board_->receive(buffer, n);
        }
        const qint64 waiting = board_->read(buffer, sizeof buffer);
        if (waiting > 0)
            outgoing.append(buffer, static_cast<int>(waiting));
        if (!outgoing.isEmpty()) {
            const ssize_t n = ::write(master_, outgoing.constData(), outgoing.size());
            if (n > 0)
                outgoing.remove(0, static_cast<int>(n));
        }
    }
    board_->portClosed();
}

void PtyServer::start()
{
    stopRequested_.store(false);
    thread_ = std::thread([this] { serve(); });
}

} // namespace sim
