/*
 * Opens both ends of a pseudo-terminal and moves bytes through the master end. The constructor
 * sets the slave raw before a test can use its path, and the descriptors stay open until
 * destruction. Waits are timed on the steady clock, not the simulated one.
 */
#include "support/ptypair.h"

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

PtyPair::PtyPair()
{
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0 || !ptsname(master_)) {
        if (master_ >= 0)
            ::close(master_);
        // Marks the pair as invalid and keeps the destructor from closing the descriptor twice.
        master_ = -1;
        return;
    }
    slavePath_ = QString::fromLocal8Bit(ptsname(master_));
    slave_ = ::open(ptsname(master_), O_RDWR | O_NOCTTY);
    termios raw{};
    tcgetattr(slave_, &raw);
    // Without raw mode the terminal would echo input and translate line endings, so the two sides
    // would not see the exact bytes.
    cfmakeraw(&raw);
    tcsetattr(slave_, TCSANOW, &raw);
}

PtyPair::~PtyPair()
{
    if (slave_ >= 0)
        ::close(slave_);
    if (master_ >= 0)
        ::close(master_);
}

bool PtyPair::send(const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(master_, bytes.constData() + done, bytes.size() - done);
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

QByteArray PtyPair::receive(int count, int ms)
{
    QByteArray out;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (out.size() < count && std::chrono::steady_clock::now() < until) {
        pollfd pfd{master_, POLLIN, 0};
        // Waits in slices of 10 ms so that the deadline is checked again. One read takes up to 256
        // bytes, so the result can be longer than count.
        if (::poll(&pfd, 1, 10) > 0 && (pfd.revents & POLLIN)) {
            char buffer[256];
            const ssize_t n = ::read(master_, buffer, sizeof buffer);
            if (n > 0)
                out.append(buffer, static_cast<int>(n));
        }
    }
    return out;
}
