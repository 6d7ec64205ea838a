// Figures of the serial line and the simulated board:
//  - bytes per second written through a pseudo-terminal with the per-byte pause;
//  - round trip of a status request ("?" and a carriage return) to the simulated
//    board on a pseudo-terminal, until its "ok" has been read;
//  - lines per second the simulated board itself can run (its own cost, on the
//    virtual clock), so benchmarks built on it know what they measure.

#include "common/platformtime.h"
#include "link/grblprotocol.h"
#include "link/seriallink.h"
#include "sim/grblboard.h"
#include "sim/ptyserver.h"

#include <QByteArray>
#include <QCoreApplication>

#include <chrono>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

QByteArray readLine(SerialLink &link)
{
    char buffer[grbl::maxReplyLength + 1];
    for (;;) {
        const int n = link.readLine(buffer, grbl::maxReplyLength);
        if (n > 0)
            return QByteArray(buffer, n);
        if (n < 0)
            return QByteArray();
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);

    sim::GrblBoard::Options options;
    options.bootDelayMs = 0;
    auto board = sim::GrblBoard::create(options);
    sim::PtyServer server(board);
    if (!server.open()) {
        std::fprintf(stderr, "no pseudo-terminal: %s\n", qPrintable(server.errorString()));
        return 1;
    }
    server.start();
    SerialLink link;
    if (!link.open(server.devicePath(), "115200")) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(server.devicePath()));
        return 1;
    }
    while (!readLine(link).contains("Grbl")) {}

    // 1. Output rate with a pause after every byte, in real time.
    constexpr int bytePauseMs = 10;
    link.setBytePause(bytePauseMs);
    const QByteArray line = "G21 G90 (a comment to make a longer line of text)\r";
    const int lines = 4;
    Clock::time_point start = Clock::now();
    for (int n = 0; n < lines; ++n) {
        link.write(line.constData(), line.size());
        readLine(link);
    }
    const double written = secondsSince(start);
    std::printf("write with %d ms per byte: %.1f bytes/s (%d bytes in %.2f s)\n", bytePauseMs,
                lines * line.size() / written, static_cast<int>(lines * line.size()), written);

    // 2. Status round trip, without the per-byte pause.
    link.setBytePause(0);
    platform::setTimeScale(1e6);
    const int trips = 200;
    start = Clock::now();
    for (int n = 0; n < trips; ++n) {
        link.write("?\r", 2);
        while (!readLine(link).startsWith("ok")) {}
    }
    std::printf("status round trip on a pseudo-terminal: %.0f us\n",
                secondsSince(start) / trips * 1e6);
    link.close();
    server.stop();

    // 3. The board's own cost per line.
    platform::setTimeScale(0);
    auto alone = sim::GrblBoard::create(options);
    alone->portOpened(115200);
    char sink[4096];
    // Fast axes, so the figure is the model's cost rather than simulated motion time.
    for (const QByteArray setting :
         {"$110=1000000\r", "$111=1000000\r", "$120=1000000\r", "$121=1000000\r"})
        alone->receive(setting.constData(), setting.size());
    alone->read(sink, sizeof sink);
    const int count = 100000;
    start = Clock::now();
    for (int n = 0; n < count; ++n) {
        const QByteArray move = "G1 X" + QByteArray::number(n % 100) + " Y1.5 F3000\r";
        alone->receive(move.constData(), move.size());
        while (alone->read(sink, sizeof sink) == 0)
            platform::sleepMs(1);
    }
    const double ran = secondsSince(start);
    std::printf("simulated board: %.0f motion lines/s (%d lines in %.2f s)\n", count / ran, count,
                ran);
    return 0;
}
