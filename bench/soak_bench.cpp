// Fault soak: a long job streamed to the simulated 1.1h board in both modes, once
// clean and once with each fault a real board or its cable shows (error answers,
// output that stalls for less and for more than the response wait, a lost "ok",
// a line corrupted in the board's buffer, the device unplugged mid-job). Each run
// is then judged line by line against the board's own record of the lines it
// took:
//   reported  - the job's result names the line: not confirmed, not sent (after
//               the last line written), refused with an error answer, or rejected;
//   delivered - otherwise, the board took the line exactly once and in order;
//   lost      - neither: a line the machinist would believe ran but did not, or
//               ran twice, or out of order, or ran though the result says it was
//               never sent (resuming there would run it twice).
//
//   RESULT case=dropped-ok mode=preload lines=100000 delivered=99999 reported=1 lost=0
//          seconds=12.3
//
// followed by indented lines with the job's outcome, its summary as the operator
// reads it, and the first lost lines with why. Runs on the virtual clock, so a
// silence of seconds costs nothing; seconds is the case's real time. Exits 1 when
// any line was lost unreported.
//
// Arguments: [lines] (default 100000) [case ...] (default: every case).

#include "benchjobs.h"
#include "common/controlparams.h"
#include "common/jobresult.h"
#include "common/metatypes.h"
#include "common/platformtime.h"
#include "link/gcode.h"
#include "link/grblprotocol.h"
#include "sim/grblboard.h"
#include "sim/simports.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

const QString boardPort = QStringLiteral("sim:grbl-1.1h");
// One wait count: the board may stay silent for about 2 s before a wait gives up.
constexpr int responseWait = 1;
constexpr int responseWaitMs = responseWait * grbl::silencePerWaitCountMs;
constexpr int shortSilenceMs = responseWaitMs * 3 / 4;
constexpr int longSilenceMs = responseWaitMs * 2;
// Lost lines listed per case, with their reason.
constexpr int lostShown = 5;
// Summary lines shown per case.
constexpr int summaryShown = 8;

// File line n (from 1): "G1 X<n mod 100> Y<(n / 100) / 10> F6000", distinct for
// every n below a million and read back by lineNumberOf. Steps of 1 mm at
// 100 mm/s keep the planner full, so answers come at the machine's pace.
QByteArray fileLine(int n)
{
    return "G1 X" + QByteArray::number(n % 100) + " Y" +
           QByteArray::number((n / 100) / 10.0, 'f', 1) + " F6000";
}

// The file line number a line as the board received it stands for; 0 for any
// other line (the program's own queries, empty lines, a garbled line).
int lineNumberOf(const QByteArray &line)
{
    int x = -1, whole = -1, tenth = -1, end = 0;
    if (std::sscanf(line.constData(), "G1 X%d Y%d.%1d F6000%n", &x, &whole, &tenth, &end) != 3 ||
        end != line.size() || x < 0 || x > 99 || whole < 0 || tenth < 0)
        return 0;
    const int n = (whole * 10 + tenth) * 100 + x;
    return fileLine(n) == line ? n : 0;
}

bool writeJob(const QString &path, int lines)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    for (int n = 1; n <= lines; ++n)
        if (file.write(fileLine(n) + '\n') < 0)
            return false;
    return true;
}

// The line in the middle of the job where a fault strikes: a short move, not the
// long one back to X0 that every hundredth line makes.
int faultLine(int lines)
{
    return lines / 2 + std::min(50, lines / 4);
}

// A fault, switched on against the board (or armed on the worker's signals) before
// the job starts.
struct Case
{
    const char *name;
    std::function<void(sim::GrblBoard &board, GCode &gcode, int lines)> inject;
};

// A rule on file lines, as the board's fault rules see lines.
sim::GrblBoard::LineRule onFileLines(const std::function<bool(int)> &which)
{
    return [which](int, const QByteArray &received) {
        const int n = lineNumberOf(received);
        return n > 0 && which(n);
    };
}

// Runs f once, as the worker takes file line n for sending.
void whenTaken(GCode &gcode, int n, const std::function<void()> &f)
{
    QObject::connect(&gcode, &GCode::setVisCurrLine, &gcode,
                     [n, f, done = false](int line) mutable {
                         if (!done && line == n) {
                             done = true;
                             f();
                         }
                     });
}

const std::vector<Case> &cases()
{
    static const std::vector<Case> all = {
        {"none",
         [](sim::GrblBoard &, GCode &, int) {
         }},
        {"error-replies",
         [](sim::GrblBoard &board, GCode &, int lines) {
             // The first line, a few further on (one pair back to back) and the last.
             const std::vector<int> refused = {1, lines / 3, faultLine(lines), faultLine(lines) + 1,
                                               lines};
             board.setErrorRule(onFileLines([refused](int n) {
                 return std::find(refused.begin(), refused.end(), n) != refused.end();
             }));
         }},
        {"short-silence",
         [](sim::GrblBoard &board, GCode &gcode, int lines) {
             whenTaken(gcode, faultLine(lines), [&board] { board.silenceFor(0, shortSilenceMs); });
         }},
        {"long-silence",
         [](sim::GrblBoard &board, GCode &gcode, int lines) {
             whenTaken(gcode, faultLine(lines), [&board] { board.silenceFor(0, longSilenceMs); });
         }},
        {"dropped-ok",
         [](sim::GrblBoard &board, GCode &, int lines) {
             board.setDropAnswerRule(
                 onFileLines([n = faultLine(lines)](int line) { return line == n; }));
         }},
        {"swallowed-line",
         [](sim::GrblBoard &board, GCode &, int lines) {
             board.setSwallowRule(
                 onFileLines([n = faultLine(lines)](int line) { return line == n; }));
         }},
        {"vanished-device",
         [](sim::GrblBoard &board, GCode &gcode, int lines) {
             // The cable comes out just after the line has gone out, before its answer.
             const QByteArray text = fileLine(faultLine(lines));
             QObject::connect(&gcode, &GCode::trafficSent, &gcode,
                              [&board, text](const QString &l) {
                                  if (l.toLatin1() == text)
                                      board.vanish();
                              });
         }},
    };
    return all;
}

const char *outcomeName(JobResult::Outcome o)
{
    switch (o) {
    case JobResult::Outcome::Completed:
        return "completed";
    case JobResult::Outcome::Stopped:
        return "stopped";
    case JobResult::Outcome::Incomplete:
        return "incomplete";
    case JobResult::Outcome::Alarm:
        return "alarm";
    case JobResult::Outcome::Lost:
        return "lost";
    case JobResult::Outcome::FileError:
        return "file-error";
    }
    return "?";
}

// What became of each file line, index n for line n.
enum Verdict : unsigned char { Missing, Delivered, Twice, OutOfOrder };

struct Tally
{
    int delivered = 0;
    int reported = 0;
    int lost = 0;
    QStringList lostLines; // the first few, with why
    int unknownLines = 0;  // lines the board took that are neither the program's nor the file's
};

// How the result names a line: not at all, as refused or written and not
// confirmed (the board may have taken it), or as never sent (it must not have).
enum Named : unsigned char { NotNamed, Unconfirmed, NotSent };

// The lines the result names: the error entries ("Line 7: ..."), the lines written
// and not confirmed, and the lines after the last one taken when the job stopped
// early.
std::vector<unsigned char> namedLines(const JobResult &r, int lines)
{
    std::vector<unsigned char> named(size_t(lines) + 1, NotNamed);
    static const QRegularExpression entry(QStringLiteral("^Line (\\d+)\\b"));
    for (const QString &e : r.errors) {
        const QRegularExpressionMatch m = entry.match(e);
        const int n = m.hasMatch() ? m.captured(1).toInt() : 0;
        if (n >= 1 && n <= lines)
            named[size_t(n)] = Unconfirmed;
    }
    if (r.unanswered > 0)
        for (int n = std::max(1, r.firstUnanswered); n <= std::min(lines, r.lastUnanswered); ++n)
            named[size_t(n)] = Unconfirmed;
    if (!r.succeeded() || r.lastLineSent < lines)
        for (int n = std::max(1, r.lastLineSent + 1); n <= lines; ++n)
            named[size_t(n)] = NotSent;
    return named;
}

Tally judge(const QList<QByteArray> &taken, const JobResult &r, int lines)
{
    std::vector<unsigned char> verdict(size_t(lines) + 1, Missing);
    int previous = 0;
    Tally t;
    for (const QByteArray &line : taken) {
        const int n = lineNumberOf(line);
        if (n < 1 || n > lines) {
            if (!line.isEmpty() && !line.startsWith('$'))
                ++t.unknownLines;
            continue;
        }
        unsigned char &v = verdict[size_t(n)];
        if (v != Missing)
            v = Twice;
        else
            v = n > previous ? Delivered : OutOfOrder;
        previous = std::max(previous, n);
    }
    const std::vector<unsigned char> named = namedLines(r, lines);
    for (int n = 1; n <= lines; ++n) {
        const unsigned char v = verdict[size_t(n)];
        const char *why = nullptr;
        if (v == Twice)
            why = "taken twice";
        else if (v == OutOfOrder)
            why = "taken out of order";
        else if (v == Delivered && named[size_t(n)] == NotSent)
            why = "taken by the board, yet the result says it was not sent";
        else if (named[size_t(n)] != NotNamed)
            ++t.reported;
        else if (v == Delivered)
            ++t.delivered;
        else
            why = "never taken by the board, not named by the result";
        if (why) {
            ++t.lost;
            if (t.lostLines.size() < lostShown)
                t.lostLines << QStringLiteral("line %1: %2").arg(n).arg(QLatin1String(why));
        }
    }
    return t;
}

struct Run
{
    bool connected = false;
    JobResult result;
    QStringList summary; // what the operator was told after the last line was taken
    Tally tally;
    bool overflowed = false;
    double seconds = 0;
};

Run runCase(const Case &c, bool preload, const QString &path, int lines)
{
    Run run;
    QElapsedTimer clock;
    clock.start();

    GCode gcode;
    ControlParams params;
    params.aggressivePreload = preload;
    params.responseWaitTime = responseWait;
    sim::GrblBoard::setLastOpened(nullptr);
    // Each move takes its length at the file's F6000 and no more.
    if (!benchjobs::connectInstant(gcode, boardPort, params))
        return run;
    const std::shared_ptr<sim::GrblBoard> board = sim::GrblBoard::lastOpened();
    if (!board)
        return run;
    run.connected = true;

    board->setTap(true);
    c.inject(*board, gcode, lines);
    QObject::connect(&gcode, &GCode::setVisCurrLine, &gcode, [&run](int) { run.summary.clear(); });
    QObject::connect(&gcode, &GCode::sendMsg, &gcode, [&run](const QString &m) {
        if (!m.isEmpty() && run.summary.size() < summaryShown)
            run.summary << m;
    });
    QObject::connect(&gcode, &GCode::jobFinished, &gcode,
                     [&run](const JobResult &r) { run.result = r; });

    gcode.sendFile(path);

    run.tally = judge(board->linesRun(), run.result, lines);
    run.overflowed = board->overflowed();
    board->setTap(false);
    gcode.closePort(false);
    run.seconds = clock.nsecsElapsed() / 1e9;
    return run;
}

void print(const Case &c, bool preload, int lines, const Run &run)
{
    const Tally &t = run.tally;
    std::printf("RESULT case=%s mode=%s lines=%d delivered=%d reported=%d lost=%d seconds=%.1f\n",
                c.name, preload ? "preload" : "wait", lines, t.delivered, t.reported, t.lost,
                run.seconds);
    if (!run.connected) {
        std::printf("  the simulated board did not answer\n");
        return;
    }
    const JobResult &r = run.result;
    std::printf("  outcome=%s taken=%d sent=%d errors=%d rejected=%d unanswered=%d",
                outcomeName(r.outcome), r.lastLineTaken, r.linesSent, r.errorReplies,
                r.rejectedLines, r.unanswered);
    if (r.unanswered > 0)
        std::printf(" (lines %d-%d)", r.firstUnanswered, r.lastUnanswered);
    std::printf(" board-time=%.1fs", r.runMs / 1e3);
    if (run.overflowed)
        std::printf(" receive-buffer-overflowed");
    if (t.unknownLines > 0)
        std::printf(" unknown-lines=%d", t.unknownLines);
    std::printf("\n");
    for (const QString &m : run.summary)
        std::printf("  | %s\n", qPrintable(m));
    for (const QString &l : t.lostLines)
        std::printf("  lost %s\n", qPrintable(l));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    sim::installSimulatedPorts();
    registerSharedMetaTypes();
    platform::setTimeScale(0);

    const QStringList args = app.arguments().mid(1);
    int lines = 100000;
    QStringList chosen;
    for (const QString &a : args) {
        bool number = false;
        const int n = a.toInt(&number);
        if (number && n > 0 && n < 1000000)
            lines = n;
        else
            chosen << a;
    }
    for (const QString &name : std::as_const(chosen)) {
        const auto &all = cases();
        if (std::none_of(all.begin(), all.end(),
                         [&name](const Case &c) { return name == QLatin1String(c.name); })) {
            std::fprintf(stderr, "soak_bench: no case '%s'\n", qPrintable(name));
            return 2;
        }
    }

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("soak.gcode"));
    if (!dir.isValid() || !writeJob(path, lines)) {
        std::fprintf(stderr, "soak_bench: cannot write the job file\n");
        return 2;
    }

    int lostTotal = 0;
    for (const Case &c : cases()) {
        if (!chosen.isEmpty() && !chosen.contains(QLatin1String(c.name)))
            continue;
        for (const bool preload : {false, true}) {
            const Run run = runCase(c, preload, path, lines);
            print(c, preload, lines, run);
            lostTotal += run.connected ? run.tally.lost : lines;
        }
    }
    return lostTotal == 0 ? 0 : 1;
}
