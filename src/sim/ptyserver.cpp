#include "sim/ptyserver.h"

#include "sim/grblboard.h"

#include "common/platformtime.h"

#include <QByteArray>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace sim {
namespace {

// The longest sleep between passes: how soon the server notices stop() from
// another thread or a board that vanished while nothing else happens.
constexpr double idleRealMs = 20;
// Bytes the server takes in for either side before it stops taking more: a client
// writing faster than a modelled line then waits in the terminal, as it would in
// a real port's driver.
constexpr qint64 holdBytes = 4096;

// Real time until the board's next event, at most idleRealMs.
timespec timeUntil(TimeMs eventMs)
{
    const double scale = platform::timeScale();
    double ms = idleRealMs;
    if (scale <= 0)
        ms = 1; // a virtual clock moves only by others' pauses: look again soon
    else if (eventMs != neverMs)
        ms = std::clamp((eventMs - platform::nowMsExact()) / scale, 0.0, ms);
    timespec ts{};
    ts.tv_nsec = static_cast<long>(ms * 1e6);
    return ts;
}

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

// Each pass hands the board's output to the client in bulk, then sleeps until the
// client writes, the terminal takes more output, or the board's next event falls
// due, and hands what the client wrote to the board. No pass adds a pause of its
// own, so a modelled line stays as busy as the board keeps it.
void PtyServer::serve()
{
    if (master_ < 0)
        return;
    board_->portOpened(115200);
    QByteArray toClient;
    char buffer[4096];
    while (!stopRequested_.load()) {
        if (board_->vanished() || (board_->linkDropped() == GrblBoard::LinkDrop::Close &&
                                   toClient.isEmpty() && board_->available() <= 0)) {
            closeAll();
            return;
        }
        while (toClient.size() < holdBytes) {
            const qint64 n = board_->read(buffer, sizeof buffer);
            if (n <= 0)
                break;
            toClient.append(buffer, static_cast<qsizetype>(n));
        }
        if (!toClient.isEmpty()) {
            const ssize_t n = ::write(master_, toClient.constData(), toClient.size());
            if (n > 0)
                toClient.remove(0, n);
        }
        const bool takeIn = board_->incomingInTransit() < holdBytes;
        pollfd pfd{master_, 0, 0};
        pfd.events = static_cast<short>((takeIn ? POLLIN : 0) | (toClient.isEmpty() ? 0 : POLLOUT));
        const timespec timeout = timeUntil(board_->nextEventMs());
        if (::ppoll(&pfd, 1, &timeout, nullptr) <= 0 || !(pfd.revents & POLLIN))
            continue;
        for (;;) {
            const ssize_t n = ::read(master_, buffer, sizeof buffer);
            if (n <= 0)
                break;
            board_->receive(buffer, n);
            if (board_->incomingInTransit() >= holdBytes)
                break;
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
