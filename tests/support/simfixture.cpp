/*
 * Opens simulated boards through a worker, a serial link or a bare device, and reads back what
 * they sent or ran. Each opening function hands its own open step to tappedBoard, which picks up
 * the board from the shared lastOpened() slot and turns its tap on. connect builds on open, while
 * openLink looks for the banner through readLine. The read loops take their limits from
 * platform::nowMs(), so they follow the virtual clock once useVirtualClock has run.
 */
#include "support/simfixture.h"

#include "common/platformtime.h"
#include "link/boardreplies.h"
#include "link/grblprotocol.h"
#include "link/serialdevice.h"
#include "link/seriallink.h"
#include "sim/simdevice.h"

#include <QSignalSpy>

namespace simfixture {
namespace {

// Runs open, which opens a "sim:" port, and returns the board that opened behind
// it with its tap on, or null when none did.
template <typename Open>
std::shared_ptr<sim::GrblBoard> tappedBoard(Open &&open)
{
    // Cleared first, so an open that fails gives null and not the board left by an earlier one.
    sim::GrblBoard::setLastOpened(nullptr);
    open();
    std::shared_ptr<sim::GrblBoard> board = sim::GrblBoard::lastOpened();
    if (board)
        board->setTap(true);
    return board;
}

} // namespace

void useVirtualClock()
{
    platform::setTimeScale(0);
}

std::shared_ptr<sim::GrblBoard> open(GCodeProbe &probe, const QString &portName,
                                     const QString &baudRate)
{
    std::shared_ptr<sim::GrblBoard> board =
        tappedBoard([&] { probe.openPort(portName, baudRate); });
    return probe.port().isOpen() ? board : nullptr;
}

std::shared_ptr<sim::GrblBoard> connect(GCodeProbe &probe, const QString &portName)
{
    std::shared_ptr<sim::GrblBoard> board = open(probe, portName);
    if (!board)
        return nullptr;
    // The spy must exist before sendGcode: the signal is looked for as soon as that call returns.
    QSignalSpy recognised(&probe, &GCode::boardRecognised);
    probe.sendGcode(QString());
    if (recognised.isEmpty() || !probe.port().isOpen())
        return nullptr;
    return board;
}

std::shared_ptr<sim::GrblBoard> openLink(SerialLink &link, const QString &portName,
                                         const QString &baudRate)
{
    bool opened = false;
    std::shared_ptr<sim::GrblBoard> board =
        tappedBoard([&] { opened = link.open(portName, baudRate); });
    if (!opened || !board)
        return nullptr;
    // Let the board boot and take its banner off the line. A board that does not
    // reset on opening is asked with a reset.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Other lines may come before the banner, so up to five are read. A read that times out
        // uses up one of them: a silent board takes 5 x 3000 ms before the reset goes out.
        for (int i = 0; i < 5; ++i)
            if (recognizeBanner(QString::fromLatin1(readLine(link, 3000))))
                return board;
        const char reset = grbl::resetByte;
        link.write(&reset, 1);
    }
    return nullptr;
}

QByteArray readLine(SerialLink &link, int ms)
{
    char buffer[grbl::maxReplyLength + 1];
    const std::int64_t until = platform::nowMs() + ms;
    do {
        const int n = link.readLine(buffer, grbl::maxReplyLength);
        if (n > 0)
            return QByteArray(buffer, n);
        if (n < 0)
            return QByteArray();
        // The pause also moves the virtual clock on towards the limit.
        platform::sleepMs(1);
    } while (platform::nowMs() < until);
    return QByteArray();
}

QByteArray readUntil(SerialLink &link, const QByteArray &end, int ms)
{
    QByteArray got;
    char buffer[grbl::maxReplyLength];
    const std::int64_t until = platform::nowMs() + ms;
    // The match is made on the tail of everything read: with end "ok", a read that brings "ok\r\n"
    // does not stop the loop. The time limit is checked only when a read brings nothing.
    while (!got.endsWith(end) && link.isOpen()) {
        const int n = link.read(buffer, sizeof buffer);
        if (n > 0)
            got.append(buffer, n);
        else if (platform::nowMs() >= until)
            break;
        else
            platform::sleepMs(1);
    }
    return got;
}

std::unique_ptr<SerialDevice> openDevice(std::shared_ptr<sim::GrblBoard> &board,
                                         const QString &portName, qint32 baudRate)
{
    std::unique_ptr<SerialDevice> device;
    board = tappedBoard([&] { device = sim::openSimulatedDevice(portName, baudRate); });
    return device;
}

QByteArray readUntil(SerialDevice &device, const QByteArray &end, int ms)
{
    QByteArray got;
    const std::int64_t until = platform::nowMs() + ms;
    while (!got.endsWith(end)) {
        char buffer[512];
        const qint64 n = device.read(buffer, sizeof buffer);
        if (n > 0) {
            got.append(buffer, static_cast<qsizetype>(n));
            continue;
        }
        // Only the time still left is waited for, so several short waits together keep to ms.
        const std::int64_t left = until - platform::nowMs();
        if (n < 0 || left <= 0 || !device.waitForReadyRead(static_cast<int>(left)))
            break;
    }
    return got;
}

QStringList linesRunSince(const sim::GrblBoard &board, int from)
{
    QStringList out;
    const QList<QByteArray> run = board.linesRun();
    // from counts in the board's unfiltered list: with "G0 X1", "", "$G", "G1 X2" and from 1, only
    // "G1 X2" is returned.
    for (int i = from; i < run.size(); ++i)
        if (!run.at(i).isEmpty() && !run.at(i).startsWith('$'))
            out << QString::fromLatin1(run.at(i));
    return out;
}

} // namespace simfixture
