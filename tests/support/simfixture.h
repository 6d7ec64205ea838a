#pragma once

#include "sim/grblboard.h"
#include "support/gcodeprobe.h"

#include <QString>
#include <QStringList>

#include <memory>

class SerialDevice;
class SerialLink;

// Opens simulated Grbl boards for tests, through the same serial layer the program
// uses. The board behind a link is the one GrblBoard::lastOpened() returns right
// after the open: set its faults, then drive the worker, then inspect what the
// board received (receivedBytes(), linesRun(), overflowed()). The boards these
// functions open have their tap on from the start, so those records are complete.
//
//     simfixture::useVirtualClock();
//     GCodeProbe probe;
//     auto board = simfixture::connect(probe, "sim:grbl-0.9j");
//     probe.transmitCommand("G0 X10", false, -1, false, 0);
//     QCOMPARE(board->linesRun().last(), QByteArray("G0 X10"));
namespace simfixture {

// Every pause instantaneous on a virtual clock, for the rest of the process.
void useVirtualClock();

// openPort on the worker, as the window does; the board behind it, or null when
// the port did not open. Nothing has been exchanged yet (the banner is still due).
std::shared_ptr<sim::GrblBoard> open(GCodeProbe &probe,
                                     const QString &portName = QStringLiteral("sim:grbl-0.9j"),
                                     const QString &baudRate = QStringLiteral("115200"));

// open plus the presence check: the board has printed its banner and the worker
// has recognised it (its generation learned from it). Null when either failed.
std::shared_ptr<sim::GrblBoard> connect(GCodeProbe &probe,
                                        const QString &portName = QStringLiteral("sim:grbl-0.9j"));

// Opens a bare serial link on a simulated board whose banner is already out.
std::shared_ptr<sim::GrblBoard> openLink(SerialLink &link,
                                         const QString &portName = QStringLiteral("sim:grbl-0.9j"),
                                         const QString &baudRate = QStringLiteral("115200"));

// Reads from the link until a complete line arrives or ms pass on the program's
// clock; the line with its ending, or empty.
QByteArray readLine(SerialLink &link, int ms = 10000);

// Reads bytes from the link as they come, without cutting lines (so the link
// learns no line ending from a line still on its way), until they end with `end`
// or ms pass on the program's clock; what came.
QByteArray readUntil(SerialLink &link, const QByteArray &end, int ms = 10000);

// Opens the device of a simulated board by name, as the serial link does, with the
// board's tap on; nothing has been read yet (the banner is still due).
std::unique_ptr<SerialDevice> openDevice(std::shared_ptr<sim::GrblBoard> &board,
                                         const QString &portName = QStringLiteral("sim:grbl-0.9j"),
                                         qint32 baudRate = 115200);

// Reads from a device, waiting on it whenever nothing waits, until what came ends
// with `end` or ms pass on the program's clock; what came.
QByteArray readUntil(SerialDevice &device, const QByteArray &end, int ms = 10000);

// The lines the board ran from index `from` on, without the empty line behind
// each status request and without the worker's own "$" queries: the lines a job
// or a manual command put on the line.
QStringList linesRunSince(const sim::GrblBoard &board, int from);

} // namespace simfixture
