#include "support/simfixture.h"

#include "common/platformtime.h"
#include "link/grblprotocol.h"
#include "link/seriallink.h"

#include <QSignalSpy>

namespace simfixture {

void useVirtualClock()
{
    platform::setTimeScale(0);
}

std::shared_ptr<sim::GrblBoard> open(GCodeProbe &probe, const QString &portName,
                                     const QString &baudRate)
{
    sim::GrblBoard::setLastOpened(nullptr);
    probe.openPort(portName, baudRate);
    if (!probe.port.isOpen())
        return nullptr;
    return sim::GrblBoard::lastOpened();
}

std::shared_ptr<sim::GrblBoard> connect(GCodeProbe &probe, const QString &portName)
{
    std::shared_ptr<sim::GrblBoard> board = open(probe, portName);
    if (!board)
        return nullptr;
    QSignalSpy recognised(&probe, &GCode::enableGrblDialogButton);
    probe.sendGcode(QString());
    if (recognised.isEmpty() || !probe.port.isOpen())
        return nullptr;
    return board;
}

std::shared_ptr<sim::GrblBoard> openLink(SerialLink &link, const QString &portName,
                                         const QString &baudRate)
{
    sim::GrblBoard::setLastOpened(nullptr);
    if (!link.open(portName, baudRate))
        return nullptr;
    std::shared_ptr<sim::GrblBoard> board = sim::GrblBoard::lastOpened();
    // Let the board boot and take its banner off the line.
    const QByteArray banner = "Grbl " + board->version().toLatin1();
    for (int i = 0; i < 5; ++i)
        if (readLine(link).contains(banner))
            return board;
    return nullptr;
}

QByteArray readLine(SerialLink &link, int ms)
{
    char buffer[grbl::readChunk + 1];
    const std::int64_t until = platform::nowMs() + ms;
    do {
        const int n = link.readLine(buffer, grbl::readChunk);
        if (n > 0)
            return QByteArray(buffer, n);
        if (n < 0)
            return QByteArray();
        platform::sleepMs(1);
    } while (platform::nowMs() < until);
    return QByteArray();
}

QStringList linesRunSince(const sim::GrblBoard &board, int from)
{
    QStringList out;
    const QList<QByteArray> run = board.linesRun();
    for (int i = from; i < run.size(); ++i)
        if (!run.at(i).isEmpty() && !run.at(i).startsWith('$'))
            out << QString::fromLatin1(run.at(i));
    return out;
}

} // namespace simfixture
