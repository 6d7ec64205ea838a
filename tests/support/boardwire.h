#pragma once

#include "common/platformtime.h"
#include "sim/grblboard.h"

#include <QByteArray>
#include <QString>

#include <memory>

// Talking to a simulated board directly on its side of the line, without a link:
// for tests of the board itself.
namespace boardwire {

// A board that has booted and printed its banner (read and dropped), with its
// byte record on.
inline std::shared_ptr<sim::GrblBoard> bootedBoard(const QString &version = "0.9j", int axes = 3)
{
    sim::GrblBoard::Options options;
    options.version = version;
    options.axes = axes;
    options.bootDelayMs = 0;
    std::shared_ptr<sim::GrblBoard> board = sim::GrblBoard::create(options);
    board->setTap(true);
    board->portOpened(115200);
    char skip[256];
    board->read(skip, sizeof skip);
    return board;
}

inline void send(sim::GrblBoard &board, const QByteArray &bytes)
{
    board.receive(bytes.constData(), bytes.size());
}

// Everything the board has for the host now.
inline QByteArray drain(sim::GrblBoard &board)
{
    QByteArray out;
    char buffer[512];
    qint64 n;
    while ((n = board.read(buffer, sizeof buffer)) > 0)
        out.append(buffer, static_cast<int>(n));
    return out;
}

// A line with its carriage return, and what the board answers at once.
inline QByteArray ask(sim::GrblBoard &board, const QByteArray &line)
{
    send(board, line + "\r");
    return drain(board);
}

// One status report (the real-time request alone), without its line end.
inline QByteArray report(sim::GrblBoard &board)
{
    send(board, "?");
    return drain(board).trimmed();
}

// Lets the board's clock run until its work is done; what it printed meanwhile.
inline QByteArray settle(sim::GrblBoard &board)
{
    QByteArray out;
    while (board.moving()) {
        platform::sleepMs(5);
        out += drain(board);
    }
    return out + drain(board);
}

// A line run to its end: everything it printed.
inline QByteArray runLine(sim::GrblBoard &board, const QByteArray &line)
{
    const QByteArray answer = ask(board, line);
    return answer + settle(board);
}

} // namespace boardwire
