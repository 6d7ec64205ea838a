#pragma once

#include "sim/grblboard.h"
#include "support/gcodeprobe.h"
#include "support/simfixture.h"

#include <QByteArray>
#include <QString>

#include <memory>

// A worker connected to a simulated board (banner recognised), with a mark in
// what the board has received so that a test sees only the bytes its own steps
// put on the line.
//
//     GCodeProbe g;
//     SimRig rig(g, "0.9j");
//     g.transmitCommand("G0 X1", false, -1, false, 0);
//     QCOMPARE(rig.newBytes(), QByteArray("G0 X1\r"));
struct SimRig
{
    SimRig(GCodeProbe &probe, const QString &version)
        : board(simfixture::connect(probe, QStringLiteral("sim:grbl-") + version))
    {
        if (board)
            mark = board->receivedBytes().size();
    }

    // The bytes received since the last call (or since connecting).
    QByteArray newBytes()
    {
        const QByteArray all = board->receivedBytes();
        const QByteArray fresh = all.mid(mark);
        mark = all.size();
        return fresh;
    }

    // The same without the status polls the worker sends while it waits (a bare
    // "?": a status request written as a line ends in a carriage return).
    QByteArray newLineBytes() { return withoutPolls(newBytes()); }

    static QByteArray withoutPolls(const QByteArray &bytes)
    {
        QByteArray out;
        for (qsizetype n = 0; n < bytes.size(); ++n)
            if (bytes.at(n) != '?' || (n + 1 < bytes.size() && bytes.at(n + 1) == '\r'))
                out += bytes.at(n);
        return out;
    }

    std::shared_ptr<sim::GrblBoard> board;
    qsizetype mark = 0;
};
