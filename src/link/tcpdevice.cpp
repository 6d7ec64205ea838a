#include "link/tcpdevice.h"

#include "common/log.h"
#include "common/platformtime.h"

#include <QElapsedTimer>

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace {

// How long one write may take to leave for the system's network stack.
constexpr int writeTimeoutMs = 10;
// A quiet connection is probed after this many seconds, then every interval, and
// counts as broken after this many probes go unanswered; sent bytes left without
// an acknowledgement this long break it too.
constexpr int keepaliveIdleS = 3;
constexpr int keepaliveIntervalS = 1;
constexpr int keepaliveProbes = 3;
constexpr int unacknowledgedMs = 5000;

PortOpenFailure::Kind failureKind(QAbstractSocket::SocketError error)
{
    switch (error) {
    case QAbstractSocket::HostNotFoundError:
        return PortOpenFailure::Kind::HostNotFound;
    case QAbstractSocket::ConnectionRefusedError:
        return PortOpenFailure::Kind::Refused;
    case QAbstractSocket::SocketTimeoutError:
        return PortOpenFailure::Kind::NoAnswer;
    default:
        return PortOpenFailure::Kind::Other;
    }
}

TcpDevice::HostLookup &hostLookup()
{
    static TcpDevice::HostLookup lookup;
    return lookup;
}

} // namespace

TcpDevice::TcpDevice() = default;

void TcpDevice::setHostLookup(HostLookup lookup)
{
    hostLookup() = std::move(lookup);
}

// The system's lookup blocks for as long as the name service takes, beyond any
// wait the socket is given: it runs on a thread of its own, and the connection
// gives up on it at the end of the wait. A lookup given up on finishes alone.
QList<QHostAddress> TcpDevice::lookUp(const QString &host, int waitMs)
{
    QHostAddress literal;
    if (literal.setAddress(host))
        return {literal};
    struct Lookup
    {
        std::mutex mutex;
        std::condition_variable done;
        std::optional<QHostInfo> info;
    };
    auto shared = std::make_shared<Lookup>();
    const HostLookup lookup = hostLookup() ? hostLookup() : HostLookup(&QHostInfo::fromName);
    std::thread([shared, lookup, host] {
        QHostInfo info = lookup(host);
        const std::lock_guard<std::mutex> lock(shared->mutex);
        shared->info = std::move(info);
        shared->done.notify_all();
    }).detach();
    std::unique_lock<std::mutex> lock(shared->mutex);
    if (!shared->done.wait_for(lock, std::chrono::milliseconds(waitMs),
                               [&] { return shared->info.has_value(); })) {
        openFailure_.kind = PortOpenFailure::Kind::LookupTooSlow;
        openFailure_.waitSeconds = connectWaitMs / 1000;
        return {};
    }
    if (shared->info->error() != QHostInfo::NoError || shared->info->addresses().isEmpty()) {
        openFailure_.kind = PortOpenFailure::Kind::HostNotFound;
        openFailure_.detail = shared->info->errorString();
        return {};
    }
    return shared->info->addresses();
}

bool TcpDevice::open(const QString &host, quint16 port)
{
    ended_ = false;
    openFailure_ = PortOpenFailure();
    QElapsedTimer clock;
    clock.start();
    const QList<QHostAddress> addresses = lookUp(host, connectWaitMs);
    if (addresses.isEmpty())
        return false;
    // Each address the name has, in the resolver's order, within what is left of
    // the wait. Unbuffered: writes go straight to the network stack and reads come
    // straight from it, without the socket's own buffers and the event notices they
    // raise.
    bool connected = false;
    for (const QHostAddress &address : addresses) {
        const qint64 leftMs = connectWaitMs - clock.elapsed();
        if (leftMs <= 0)
            break;
        socket_.connectToHost(address, port, QIODevice::ReadWrite | QIODevice::Unbuffered);
        connected = socket_.waitForConnected(int(leftMs));
        if (connected)
            break;
        openFailure_.kind = failureKind(socket_.error());
        openFailure_.detail = socket_.errorString();
        socket_.abort();
    }
    if (!connected) {
        if (openFailure_.kind == PortOpenFailure::Kind::None)
            openFailure_.kind = PortOpenFailure::Kind::NoAnswer;
        return false;
    }
    socket_.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    askForKeepalive();
    connected_ = true;
    return true;
}

void TcpDevice::askForKeepalive()
{
    socket_.setSocketOption(QAbstractSocket::KeepAliveOption, 1);
    const int fd = int(socket_.socketDescriptor());
    const auto set = [fd](int level, int option, int value) {
        ::setsockopt(fd, level, option, &value, sizeof value);
    };
#ifdef TCP_KEEPIDLE
    set(IPPROTO_TCP, TCP_KEEPIDLE, keepaliveIdleS);
    set(IPPROTO_TCP, TCP_KEEPINTVL, keepaliveIntervalS);
    set(IPPROTO_TCP, TCP_KEEPCNT, keepaliveProbes);
#endif
#ifdef TCP_USER_TIMEOUT
    set(IPPROTO_TCP, TCP_USER_TIMEOUT, unacknowledgedMs);
#endif
}

bool TcpDevice::isOpen() const
{
    return connected_ && !failed();
}

void TcpDevice::close()
{
    socket_.abort();
    received_.clear();
    connected_ = false;
}

// Open and failed are one test, so that a connection is never neither: a socket
// that the system or Qt has closed has ended, whichever call saw it. What it
// received and the link has not read ends with it, since nothing more can be
// written: no job and no stop can go on through it.
bool TcpDevice::failed() const
{
    return connected_ && (ended_ || socket_.state() != QAbstractSocket::ConnectedState);
}

// A wait that timed out leaves the connection as it was; a read or write that
// fails, the board closing it or the keepalives going unanswered end it.
void TcpDevice::noteEnd()
{
    if (ended_ || socket_.state() == QAbstractSocket::ConnectedState)
        return;
    logError("Network connection ended: %s\n", qPrintable(socket_.errorString()));
    ended_ = true;
}

void TcpDevice::pull()
{
    if (ended_)
        return;
    // Read without first asking how much there is: one call to the system for what
    // has come, as a plain sender makes it.
    char chunk[4096];
    qint64 got = 0;
    do {
        got = socket_.read(chunk, sizeof chunk);
        if (got > 0)
            received_.append(chunk, got);
    } while (got == qint64(sizeof chunk));
    if (got < 0)
        noteEnd();
}

qint64 TcpDevice::bytesAvailable()
{
    if (received_.isEmpty())
        pull();
    return failed() ? -1 : received_.size();
}

qint64 TcpDevice::read(char *data, qint64 maxCount)
{
    if (received_.isEmpty())
        pull();
    if (failed())
        return -1;
    if (received_.isEmpty())
        return 0;
    const qint64 n = std::min<qint64>(maxCount, received_.size());
    std::copy(received_.constData(), received_.constData() + n, data);
    received_.remove(0, n);
    return n;
}

bool TcpDevice::waitForReadyRead(int ms)
{
    if (failed())
        return false;
    if (!received_.isEmpty())
        return true;
    // A faster program clock (a simulated board serving at a time scale) shortens
    // the wait in real time as it shortens every pause. The wait returns at once
    // for bytes already there.
    const double scale = platform::timeScale();
    const int realMs = scale > 0 ? std::max(0, int(ms / scale)) : 0;
    if (!socket_.waitForReadyRead(realMs)) {
        noteEnd();
        return false;
    }
    return true;
}

qint64 TcpDevice::write(const char *data, qint64 count)
{
    if (failed())
        return -1;
    // A write the network stack refuses (the board has closed its end, the link
    // broke) ends the connection, whatever state the socket still shows.
    const qint64 written = socket_.write(data, count);
    if (written < 0) {
        logError("Network connection ended: %s\n", qPrintable(socket_.errorString()));
        ended_ = true;
        socket_.abort();
        return -1;
    }
    // As on the serial port: straight to the network stack, and only what it could
    // not take yet waited for; a time-out leaves that queued for the next wait.
    socket_.flush();
    if (socket_.bytesToWrite() > 0)
        socket_.waitForBytesWritten(writeTimeoutMs);
    noteEnd();
    return failed() ? -1 : written;
}
