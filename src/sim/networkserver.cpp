#include "sim/networkserver.h"

#include "sim/grblboard.h"

#include "common/platformtime.h"

#include <QEventLoop>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <future>

namespace sim {
namespace {

// The longest pause between passes: how soon the server notices stop() or a board
// that vanished while nothing else happens.
constexpr double idleRealMs = 20;
// Bytes the server takes in for either side before it stops taking more: a client
// writing faster than a modelled line then waits in the connection's buffers.
constexpr qint64 holdBytes = 4096;
// The rate the board is told its port opened at; a network link has none.
constexpr qint32 nominalBaud = 115200;

// Real milliseconds until the board's next event, at most idleRealMs.
int realMsUntil(TimeMs eventMs)
{
    const double scale = platform::timeScale();
    if (scale <= 0)
        return 1; // a virtual clock moves only by others' pauses: look again soon
    if (eventMs == neverMs)
        return static_cast<int>(idleRealMs);
    const double ms = (eventMs - platform::nowMsExact()) / scale;
    return static_cast<int>(std::ceil(std::clamp(ms, 0.0, idleRealMs)));
}

// One listening socket and the connection it serves, on the serving thread.
class Serving
{
public:
    Serving(GrblBoard &board, QEventLoop &loop, QTcpServer &listener,
            const std::atomic<bool> &stopRequested)
        : board_(board)
        , loop_(loop)
        , listener_(listener)
        , stopRequested_(stopRequested)
    {
        pace_.setSingleShot(true);
        pace_.setTimerType(Qt::PreciseTimer); // a modelled line's bytes fall due every ms
        QObject::connect(&pace_, &QTimer::timeout, &loop_, [this] { pump(); });
        QObject::connect(&listener_, &QTcpServer::newConnection, &loop_, [this] { accept(); });
    }

    void run()
    {
        pace_.start(0); // the first pass inside the loop, so that finish() can end it
        loop_.exec();
    }

private:
    void accept()
    {
        while (QTcpSocket *socket = listener_.nextPendingConnection()) {
            // A client that has just left may not have been noticed yet.
            if (client_ && client_->bytesAvailable() == 0)
                client_->waitForReadyRead(0);
            if (client_) {
                refuse(socket);
                continue;
            }
            client_ = socket;
            stalled_ = false;
            socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
            // Unread bytes stay in the connection, so a fast client is held back.
            socket->setReadBufferSize(holdBytes);
            QObject::connect(socket, &QTcpSocket::readyRead, &loop_, [this] { pump(); });
            QObject::connect(socket, &QTcpSocket::bytesWritten, &loop_, [this] { pump(); });
            QObject::connect(socket, &QTcpSocket::disconnected, &loop_,
                             [this, socket] { clientGone(socket); });
            board_.portOpened(nominalBaud);
        }
        pump();
    }

    void refuse(QTcpSocket *socket)
    {
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        socket->write(board_.feedbackMessage("Busy: one client at a time") + "\r\n");
        socket->disconnectFromHost();
    }

    void clientGone(QTcpSocket *socket)
    {
        if (socket != client_)
            return;
        client_ = nullptr;
        board_.portClosed();
        socket->deleteLater();
    }

    // Hands what the client wrote to the board and what the board sent to the
    // client, then sleeps until either side moves or the board's next event.
    void pump()
    {
        if (stopRequested_.load() || board_.vanished()) {
            finish();
            return;
        }
        if (client_ && stalled_)
            client_->readAll(); // lost in the dead link; reading also sees the client go
        else if (client_)
            carry();
        pace_.start(realMsUntil(board_.nextEventMs()));
    }

    // After the link drops, what the board sent before still goes out; then the
    // connection closes, or stays open carrying nothing.
    void carry()
    {
        const std::optional<GrblBoard::LinkDrop> drop = board_.linkDropped();
        char buffer[4096];
        while (!drop && board_.incomingInTransit() < holdBytes && client_->bytesAvailable() > 0) {
            const qint64 n = client_->read(buffer, sizeof buffer);
            if (n <= 0)
                break;
            board_.receive(buffer, n);
        }
        while (client_->bytesToWrite() < holdBytes) {
            const qint64 n = board_.read(buffer, sizeof buffer);
            if (n <= 0)
                break;
            client_->write(buffer, n);
        }
        if (drop == GrblBoard::LinkDrop::Stall)
            stalled_ = true;
        else if (drop == GrblBoard::LinkDrop::Close)
            client_->disconnectFromHost();
    }

    void finish()
    {
        pace_.stop();
        listener_.close();
        if (QTcpSocket *client = client_) {
            client->abort();
            clientGone(client); // unless the abort has already told
        }
        loop_.quit();
    }

    GrblBoard &board_;
    QEventLoop &loop_;
    QTcpServer &listener_;
    const std::atomic<bool> &stopRequested_;
    QTimer pace_;
    QTcpSocket *client_ = nullptr;
    bool stalled_ = false; // the link stalled: nothing crosses until the client goes
};

} // namespace

NetworkServer::NetworkServer(std::shared_ptr<GrblBoard> board)
    : board_(std::move(board))
{}

NetworkServer::~NetworkServer()
{
    stop();
    wait();
}

bool NetworkServer::start(const QHostAddress &address, quint16 port)
{
    if (thread_.joinable())
        return false;
    stopRequested_.store(false);
    std::promise<bool> listening;
    std::future<bool> result = listening.get_future();
    thread_ = std::thread([this, address, port, &listening] {
        // The loop first: it gives this thread the event dispatcher sockets need.
        QEventLoop loop;
        QTcpServer listener;
        listener.setMaxPendingConnections(4);
        if (!listener.listen(address, port)) {
            error_ = listener.errorString();
            listening.set_value(false);
            return;
        }
        port_ = listener.serverPort();
        listening.set_value(true);
        Serving(*board_, loop, listener, stopRequested_).run();
    });
    if (result.get())
        return true;
    wait();
    return false;
}

void NetworkServer::wait()
{
    if (thread_.joinable())
        thread_.join();
}

} // namespace sim
