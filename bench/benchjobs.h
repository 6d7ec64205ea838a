#pragma once

// What several benchmarks share: a generated CAM-style job, the process's peak
// memory, and a worker on a board whose motion never sets the pace.

#include "common/controlparams.h"
#include "link/gcode.h"

#include <QFile>
#include <QString>
#include <QTextStream>

#include <cmath>
#include <sys/resource.h>

namespace benchjobs {

// A job of the given number of lines, as a CAM program writes it: mostly feed
// moves along a spiral, every tenth line a comment, a Z move or an arc, and with
// compactLines also a lower-case line without spaces ("g1x1.2345y2.3456f900").
inline void writeSpiralJob(const QString &path, int lines, bool compactLines)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    QTextStream out(&file);
    out << "(generated job)\nG21 G90\nG0 Z5\n";
    double angle = 0;
    double lastX = 10;
    double lastY = 0;
    for (int n = 3; n < lines; ++n) {
        const double r = 10 + 80.0 * n / lines;
        angle += 0.05;
        const double x = r * std::cos(angle);
        const double y = r * std::sin(angle);
        switch (n % 10) {
        case 0:
            out << "(pass " << n << ")\n";
            continue;
        case 1:
            out << "G0 Z1\n";
            continue;
        case 4:
            // Counter-clockwise along the spiral, centred on the origin.
            out << "G3 X" << QString::number(x, 'f', 3) << " Y" << QString::number(y, 'f', 3)
                << " I" << QString::number(-lastX, 'f', 3) << " J"
                << QString::number(-lastY, 'f', 3) << "\n";
            break;
        case 7:
            if (compactLines) {
                out << "g1x" << QString::number(x, 'f', 4) << "y" << QString::number(y, 'f', 4)
                    << "f900\n";
                break;
            }
            [[fallthrough]];
        default:
            out << "G1 X" << QString::number(x, 'f', 3) << " Y" << QString::number(y, 'f', 3)
                << " F1200\n";
        }
        lastX = x;
        lastY = y;
    }
}

// Peak resident memory of the process so far, in KiB.
inline long peakKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Rates and accelerations far beyond any short move: motion never delays a reply.
// A 1.1 board refuses a rate whose step rate would pass 30 kHz (error:12), so the
// axes first take one step a millimetre.
inline constexpr const char *instantMotion[] = {
    "$100=1", "$101=1", "$110=1000000", "$111=1000000", "$120=1000000000", "$121=1000000000"};

// Opens the port on the worker, checks for the board as the window does and makes
// its motion instant. False when no board answered.
inline bool connectInstant(GCode &gcode, const QString &port, const ControlParams &params)
{
    gcode.setOptions(params);
    bool recognised = false;
    const QMetaObject::Connection seen = QObject::connect(&gcode, &GCode::boardRecognised, &gcode,
                                                          [&recognised] { recognised = true; });
    gcode.openPort(port, QStringLiteral("115200"));
    gcode.sendGcode(QString()); // the presence check
    QObject::disconnect(seen);
    if (!recognised)
        return false;
    for (const char *setting : instantMotion)
        gcode.sendGcode(QString::fromLatin1(setting));
    return true;
}

} // namespace benchjobs
