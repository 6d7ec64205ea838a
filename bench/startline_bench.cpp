// Times a start from line 900,000 of a 1,000,000-line job: vantrel-send
// --start-line 900000 --dry-run on the simulated board, from the program's
// launch to the first line of the start it prints, and the part of it that is
// the reading of the lines before the start and the building of the preamble.

#include "benchjobs.h"
#include "common/gcodelines.h"
#include "link/restartplan.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int lines = 1000000;
constexpr int startLine = 900000;

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("job.nc"));
    benchjobs::writeSpiralJob(path, lines, false);

    // The plan alone, as the worker makes it once the board has told its offsets.
    QElapsedTimer timer;
    timer.start();
    GCodeLines in;
    if (!in.open(path))
        qFatal("cannot read %s", qPrintable(path));
    RestartRequest request;
    request.startLine = startLine;
    const RestartPlan plan = RestartPlanner(request, RestartBoard()).plan(in);
    const double planSeconds = timer.nsecsElapsed() / 1e9;
    if (!plan.ok())
        qFatal("no start: %s", qPrintable(plan.refusal));

    // The whole program: started, connected to its simulated board, the start
    // planned and its first line printed.
    QProcess send;
    send.setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/../vantrel-send"));
    send.setArguments({QStringLiteral("--time-scale"), QStringLiteral("0"),
                       QStringLiteral("--start-line"), QString::number(startLine),
                       QStringLiteral("--dry-run"), path});
    timer.restart();
    send.start();
    double firstLineSeconds = -1;
    QByteArray out;
    while (firstLineSeconds < 0 && send.waitForReadyRead(30000)) {
        out += send.readAllStandardOutput();
        if (out.contains("Start at line"))
            firstLineSeconds = timer.nsecsElapsed() / 1e9;
    }
    send.waitForFinished(30000);
    if (firstLineSeconds < 0 || send.exitCode() != 0)
        qFatal("vantrel-send gave no start (exit %d): %s", send.exitCode(),
               (out + send.readAllStandardError()).constData());

    std::printf("RESULT bench=start-line lines=%d start=%d seconds=%.3f plan_seconds=%.3f\n", lines,
                startLine, firstLineSeconds, planSeconds);
    return 0;
}
