// vantrel-send: streams a G-code job to a Grbl board from the command line, on
// the same worker the window uses (the GCode object on a thread of its own,
// driven through queued calls and watched through its signals).

#include "common/boardsetting.h"
#include "common/controlparams.h"
#include "common/coord3d.h"
#include "common/jobpause.h"
#include "common/jobresult.h"
#include "common/metatypes.h"
#include "common/optionranges.h"
#include "common/platformtime.h"
#include "common/probing.h"
#include "common/traffictext.h"
#include "link/gcode.h"
#include "link/grblprotocol.h"
#include "link/networkport.h"
#include "link/restartplan.h"
#include "link/seriallink.h"
#include "link/workerrequests.h"
#include "sim/simcatalog.h"
#include "sim/simports.h"
#include "view/jobestimate.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QThread>

#include <array>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

// Exit statuses.
constexpr int exitSent = 0;        // every line sent, no error reply
constexpr int exitErrors = 1;      // error replies, or the job was interrupted or incomplete
constexpr int exitUnreachable = 2; // no board, unreadable file, or bad arguments

// Set just before the handler is installed and cleared only after SIGINT is back to its default,
// before the worker is deleted. The handler therefore meets either a live worker or null, and
// tests for null.
GCode *interruptTarget = nullptr;
// A Ctrl-C while the port is still opening finds no job to abort. The flag outlives that moment:
// presenceChecked() reads it and ends the run instead of starting the job. The type is one that a
// signal handler may write.
volatile std::sig_atomic_t interruptRequested = 0;
bool interruptHalts = false; // what runs is no job (probing): the stop is a halt

// Ctrl-C stops the job as the window's stop button does: nothing more is sent,
// the feed is held and the board reset. A second Ctrl-C ends the program at once.
extern "C" void onInterrupt(int)
{
    // Set before the worker is told, so the request is on record even when there is no target yet.
    interruptRequested = 1;
    if (interruptTarget && interruptHalts)
        interruptTarget->raiseHalt();
    else if (interruptTarget)
        interruptTarget->raiseAbort();
    // Plain write() is used because the stdio functions may not be called from a signal handler.
    // The length leaves out the string's closing zero byte.
    static const char note[] = "\nvantrel-send: stopping the job and the machine\n";
    [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, note, sizeof note - 1);
    std::signal(SIGINT, SIG_DFL);
}

// What the options vantrel-send alone has may be: a time scale from none at all
// (0: no pauses) to a million times faster, a count of lines, a pause in seconds.
constexpr OptionRange timeScales{0, 1e6};
// The upper bound of 1e9 is below the largest 32-bit int (about 2.1e9), so main's conversion of an
// accepted count to int cannot overflow.
constexpr OptionRange lineCounts{0, 1e9};
constexpr OptionRange resumeSeconds{0, 1e6};
// A line to start at, and a tool number as Grbl takes it.
constexpr OptionRange startLines{1, 1e9};
// The range starts at 0, which leaves -1 free to mean that no tool was named (see
// Start::toolInSpindle).
constexpr OptionRange toolNumbers{0, 255};

QString baudRateList()
{
    QStringList rates;
    for (const qint32 rate : SerialLink::baudRates())
        rates << QString::number(rate);
    return rates.join(QStringLiteral(", "));
}

// Where vantrel-sim serves its board: the slave side of a pseudo-terminal (the
// name may be a link to it), where no serial adapter appears, or a network port.
bool mayBeSimulatorPort(const QString &port)
{
    // canonicalFilePath() follows symbolic links and gives an empty string for a path that does
    // not exist, so a link to /dev/pts/3 passes and a missing device does not. A network name
    // passes by its form alone; nothing is contacted here.
    return QFileInfo(port).canonicalFilePath().startsWith(QLatin1String("/dev/pts/")) ||
           NetworkPort::isNetworkName(port);
}

} // namespace

// The operator's answers to a paused job, read from standard input without
// blocking the event loop: a line (Enter at a terminal) resumes the job, the end
// of the input stops it. Lines typed ahead answer the pauses to come.
class OperatorAnswers : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // The next answer is wanted: resume or stop follows once it is there.
    void ask()
    {
        // Input read earlier may already hold the answer. It is then given from inside this call,
        // so the caller must have finished whatever has to come before the resume or the stop.
        if (answered())
            return;
        if (!notifier_) {
            // Made at the first pause that needs it, so a job that does not pause leaves standard
            // input unread. The object is its parent and deletes it.
            notifier_ = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
            connect(notifier_, &QSocketNotifier::activated, this, &OperatorAnswers::readSome);
        }
        // readSome() switches the notifier off after each answer, so each new wait has to switch
        // it on again.
        notifier_->setEnabled(true);
    }

signals:
    void resume();
    // The end of the input is remembered, so once the lines typed ahead are used up, every later
    // pause is answered with a stop too.
    void stop();

private:
    // Runs when the descriptor is readable and makes one read, so it does not hold up the event
    // loop. Input longer than the buffer comes in turns: 300 bytes without a line end take two
    // activations, 256 and then 44.
    void readSome()
    {
        char bytes[256];
        const ssize_t n = ::read(STDIN_FILENO, bytes, sizeof bytes);
        if (n > 0)
            pending_.append(bytes, qsizetype(n));
        else
            ended_ = true;
        // Without this the notifier would keep firing at the end of the input, where the
        // descriptor stays readable. After a line, it leaves later typing unread until the next
        // pause asks for it.
        if (answered())
            notifier_->setEnabled(false);
    }

    // Emits the answer waiting, if there is one.
    bool answered()
    {
        // Whole lines are used before the end of the input counts. With one empty line piped in
        // and then the end, the first pause resumes and the second stops the job. Text after the
        // last line end is no answer, so it ends in a stop.
        const qsizetype lineEnd = pending_.indexOf('\n');
        if (lineEnd >= 0) {
            // One line is taken for one answer, and before the signal goes out, so a slot that
            // asks again at once meets the next line and not this one.
            pending_.remove(0, lineEnd + 1);
            emit resume();
            return true;
        }
        // A failed read sets the same flag as the end of the input: a job nobody can answer for is
        // stopped, not left waiting.
        if (ended_) {
            emit stop();
            return true;
        }
        return false;
    }

    QSocketNotifier *notifier_ = nullptr;
    QByteArray pending_;
    bool ended_ = false;
};

// Drives one run: connect, check for the board, then stream the file and report,
// or list the board's settings.
class SendSession : public QObject
{
    Q_OBJECT

public:
    // A feed hold tried from a script: after this many lines are sent, then a
    // resume that many seconds (on the program's clock) later; none when negative.
    struct HoldPlan
    {
        // Lines are counted as sent, so 0 is a real value (hold as the first line goes out) and -1
        // stands for no hold.
        int afterLines = -1;
        double resumeAfterS = -1;
    };

    // Where the job starts, and whether only its start is shown.
    struct Start
    {
        int line = 1;
        bool dryRun = false;
        // -1 when --tool-in-spindle was not given; it is handed on unchanged in the restart
        // request.
        int toolInSpindle = -1;
    };

    // Every connection is made here, before main starts the worker's thread, so no signal can be
    // missed. The slots run on this object's thread, which is why the members below need no lock.
    SendSession(GCode *gcode, const ControlParams &params, const QString &port, const QString &baud,
                const QString &path, bool progressBar, const HoldPlan &hold, const Start &start)
        : gcode_(gcode)
        , params_(params)
        , port_(port)
        , baud_(baud)
        , path_(path)
        , progressBar_(progressBar)
        , hold_(hold)
        , start_(start)
    {
        connect(gcode, &GCode::probeFinished, this, &SendSession::probed);
        // Worker -> session (queued: the worker lives on its own thread).
        connect(gcode, &GCode::trafficLine, this, &SendSession::receiveList);
        connect(gcode, &GCode::trafficLines, this, &SendSession::receiveListFull);
        connect(gcode, &GCode::trafficSent, this, &SendSession::receiveListOut);
        connect(gcode, &GCode::portIsOpen, this, &SendSession::portIsOpen);
        connect(gcode, &GCode::portIsClosed, this, &SendSession::portIsClosed);
        // Noted when it comes and judged later, in presenceChecked(), which runs once the whole
        // exchange is over.
        connect(gcode, &GCode::boardRecognised, this, [this] { recognised_ = true; });
        connect(gcode, &GCode::setProgress, this, &SendSession::showProgress);
        // Keeps the result for jobEnded(), which is queued behind the job and so finds it here.
        // The file error is tested first because it is also no success and would otherwise exit
        // with 1 instead of 2.
        connect(gcode, &GCode::jobFinished, this, [this](const JobResult &result) {
            outcome_ = result.outcome == JobResult::Outcome::FileError ? exitUnreachable
                       : result.succeeded()                            ? exitSent
                                                                       : exitErrors;
            result_ = result;
        });
        connect(gcode, &GCode::startPlanned, this, &SendSession::startPlanned);
        connect(gcode, &GCode::setLastState, this, [this](const QString &s) { state_ = s; });
        connect(gcode, &GCode::updateCoordinates, this,
                [this](const Coord3D &machine, const Coord3D &work) {
                    machine_ = machine;
                    work_ = work;
                    resumeWhenDue();
                });
        connect(gcode, &GCode::setVisCurrLine, this, &SendSession::holdWhenDue);
        connect(gcode, &GCode::jobPaused, this, &SendSession::jobPaused);
        // Called on the worker directly and not through its queue: the job occupies the worker
        // until it ends, so a queued resume would wait behind the very job it should release. The
        // abort below and the realtime requests are made directly for the same reason.
        connect(&answers_, &OperatorAnswers::resume, this, [this] { gcode_->resumeJob(); });
        connect(&answers_, &OperatorAnswers::stop, this, [this] {
            print(QStringLiteral("vantrel-send: end of input: stopping the job"));
            gcode_->raiseAbort();
        });
        connect(gcode, &GCode::statusDetails, this,
                [this](const MachineStatus &status) { details_ = status; });
        connect(gcode, &GCode::settingsListed, this, &SendSession::settingsListed);
    }

    // Instead of a job: the Z touch-off, its result printed.
    void probeZ(const ProbeRequest &request) { probe_ = request; }

    // Both calls are queued and this returns at once. The options go first, so the port is opened
    // with them in force. The run goes on in portIsOpen() or ends in portIsClosed().
    void start()
    {
        requests_.send(&WorkerRequests::setOptions, params_);
        requests_.send(&WorkerRequests::openPort, port_, baud_);
    }

private:
    // Runs step on this thread once the worker has finished every call queued so
    // far, and with it every signal those calls emitted.
    void afterWorker(void (SendSession::*step)())
    {
        requests_.afterWorker([this, step] { (this->*step)(); });
    }

    // The first opening that asks for it starts the presence check; a later one just updates the
    // flag, so the job cannot be started twice. The verdict waits for afterWorker(), by when the
    // signals of the exchange have been delivered.
    void portIsOpen(bool sendCode)
    {
        portOpen_ = true;
        if (!sendCode || presenceAsked_)
            return;
        presenceAsked_ = true;
        requests_.send(&WorkerRequests::sendGcode, QString()); // the presence check
        afterWorker(&SendSession::presenceChecked);
    }

    // A closing means three things. Before the presence check it is a port that failed to open,
    // and ends the run with 2. After the check was asked it is only noted. While finishing it is
    // the closing finish() itself asked for.
    void portIsClosed()
    {
        portOpen_ = false;
        // The port did not open at all; a failed presence check is judged when it ends.
        if (!presenceAsked_ && !finishing_)
            finish(exitUnreachable, QStringLiteral("can't open port %1").arg(port_));
    }

    // Chooses what the run does, now that the board has answered or not. The order matters: an
    // interrupt comes before everything, and the probe before the settings, since both of those
    // leave the path empty.
    void presenceChecked()
    {
        if (interruptRequested) {
            finish(exitErrors, QStringLiteral("interrupted before the job started"));
            return;
        }
        if (!recognised_ || !portOpen_) {
            finish(exitUnreachable, QStringLiteral("no Grbl board answered on %1").arg(port_));
            return;
        }
        if (probe_) {
            requests_.send(&WorkerRequests::runProbe, *probe_);
            return;
        }
        // main leaves the path empty for --settings and --probe-z alone, and the probe has been
        // dealt with above, so an empty path here means the settings listing.
        if (path_.isEmpty()) {
            requests_.send(&WorkerRequests::listSettings);
            return;
        }
        if (start_.line > 1 || start_.dryRun) {
            requests_.send(&WorkerRequests::planStart, path_, request());
            return;
        }
        requests_.sendJob(&WorkerRequests::sendFile, path_);
        // Queued behind the job, so jobEnded() runs after it whether it succeeded, failed or was
        // aborted, and after its jobFinished has been stored.
        afterWorker(&SendSession::jobEnded);
    }

    // Built from the same options for the plan and for the sending, so the start that goes out is
    // the start that was planned and shown.
    RestartRequest request() const
    {
        RestartRequest r;
        r.startLine = start_.line;
        r.toolInSpindle = start_.toolInSpindle;
        return r;
    }

    // --start-line, --dry-run: the start as planned, printed before anything goes out.
    void startPlanned(const RestartPlan &plan)
    {
        // A refused plan ends the run with 2 before any line of the job or its preamble has gone
        // out.
        if (!plan.ok()) {
            finish(
                exitUnreachable,
                QStringLiteral("can't start at line %1: %2").arg(plan.startLine).arg(plan.refusal));
            return;
        }
        if (plan.startLine > 1) {
            print(QStringLiteral("Start at line %1 of %2, after this preamble:")
                      .arg(plan.startLine)
                      .arg(plan.fileLines));
            for (const QString &line : plan.preamble)
                print(QStringLiteral("  ") + line);
        }
        if (start_.dryRun) {
            print(QStringLiteral("Then the file's lines from line %1 on:").arg(plan.startLine));
            for (qsizetype n = 0; n < plan.firstLines.size(); ++n)
                print(QStringLiteral("  %1: %2").arg(plan.startLine + n).arg(plan.firstLines[n]));
            print(QStringLiteral("Nothing was sent (--dry-run)."));
            finish(exitSent, QString());
            return;
        }
        // The preamble passed on is the one just printed, so what the operator has read is what
        // goes to the board.
        requests_.sendJob(&WorkerRequests::sendFileFrom, path_, request(), plan.preamble);
        afterWorker(&SendSession::jobEnded);
    }

    // --settings: the board's listing, each setting with its name and units.
    void settingsListed(const QList<BoardSetting> &settings)
    {
        // The value and the description are filled in by one call, so a percent sign in the value
        // is not taken for a place marker. A setting 13 with value 0 and no description prints as
        // "$13=0", the two spaces trimmed off.
        for (const BoardSetting &s : settings)
            print(QStringLiteral("$%1=%2  %3").arg(s.number).arg(s.value, s.description).trimmed());
        finish(settings.isEmpty() ? exitErrors : exitSent,
               settings.isEmpty() ? QStringLiteral("the board listed no settings") : QString());
    }

    // --probe-z: where the plate's top was touched (machine Z) and the work Z the
    // tool stands at after the retract, both in the board's report units.
    void probed(const ProbeOutcome &outcome)
    {
        // The connection exists in every run, so an outcome that no --probe-z asked for is ignored
        // here.
        if (!probe_)
            return;
        if (!outcome.succeeded()) {
            finish(exitErrors, outcome.message);
            return;
        }
        // Index 2 is the Z axis. Three decimals are printed whatever the value, so -12.5 reads
        // -12.500, with a decimal point in any locale, which a script can rely on.
        print(QStringLiteral("PROBE z_contact=%1 work_z=%2")
                  .arg(QString::number(outcome.contact[2], 'f', 3),
                       QString::number(outcome.workAfter[2], 'f', 3)));
        finish(exitSent, QString());
    }

    // The last step of a job, also of one that sent no result: result_ and outcome_ then still
    // hold their initial values, and the exit status is 1.
    void jobEnded()
    {
        clearProgress();
        // An interrupted job is resumed from the first line the machine had not finished.
        const int resume = result_.resumeLine();
        // The hint is given only where a resume makes sense: a real job that failed with a
        // readable file, at a line from 2 to the file's last. In a file of 500 lines, 120 gives
        // the hint; 1 would be the whole job again and 501 has nothing left.
        if (!result_.succeeded() && !result_.checkOnly &&
            result_.outcome != JobResult::Outcome::FileError && resume > 1 &&
            resume <= result_.fileLines)
            print(result_.positionLost
                      ? QStringLiteral("Resume with --start-line %1 once the machine is homed or "
                                       "its work zero set again.")
                            .arg(resume)
                      : QStringLiteral("Resume with --start-line %1").arg(resume));
        // Printed after good and bad jobs alike, from the state, positions and details that came
        // last from the worker.
        print(machineStateLine(state_, machine_, work_, params_.fourAxis) +
              machineDetailsText(details_));
        finish(outcome_, QString());
    }

    // The way out of every run. It records the exit status, has the worker close the port and
    // leaves the event loop only when that is done, so the port is not abandoned open. An empty
    // problem text prints nothing.
    void finish(int code, const QString &problem)
    {
        // Set before the port is closed, so that portIsClosed() does not take this closing for a
        // port that failed to open.
        finishing_ = true;
        exitCode_ = code;
        clearProgress();
        if (!problem.isEmpty())
            std::fprintf(stderr, "vantrel-send: %s\n", qPrintable(problem));
        std::fflush(stdout);
        requests_.send(&WorkerRequests::closePort, false);
        afterWorker(&SendSession::quit);
    }

    void quit() { QCoreApplication::exit(exitCode_); }

    // The job waits for the operator: say what for, and read the answer.
    void jobPaused(const JobPause &pause)
    {
        const QString how =
            QStringLiteral("press Enter to resume, or end the input (Ctrl-D) to stop the job");
        if (pause.reason == JobPause::Reason::ToolChange) {
            // A negative number means that the job named no tool. Tool 3 with the name "drill" is
            // announced as "tool T3 (drill)", and a change without a number as "the next tool".
            QString tool = pause.tool >= 0 ? QStringLiteral("tool T%1").arg(pause.tool)
                                           : QStringLiteral("the next tool");
            if (!pause.toolName.isEmpty())
                tool += QStringLiteral(" (%1)").arg(pause.toolName);
            print(QStringLiteral("vantrel-send: change to %1, then %2").arg(tool, how));
        } else {
            print(QStringLiteral("vantrel-send: held at the error on line %1: %2")
                      .arg(pause.lineNumber)
                      .arg(how));
        }
        // Comes last because a line typed ahead can resume the job within this call; the prompt
        // has to be out by then.
        answers_.ask();
    }

    void holdWhenDue(int lineBeingSent)
    {
        if (hold_.afterLines < 0 || heldAtMs_ >= 0 || lineBeingSent <= hold_.afterLines)
            return;
        gcode_->requestRealtime(grbl::feedHold);
        heldAtMs_ = platform::nowMs();
    }

    // Status reports keep coming while the machine is held: each one checks the time.
    void resumeWhenDue()
    {
        // The wait is a minimum: held at 10000 ms with a resume after 1.5 s, the first report at
        // 11500 ms or later sends the resume. The flag set below keeps later reports from sending
        // it again.
        if (heldAtMs_ < 0 || resumed_ || hold_.resumeAfterS < 0 ||
            platform::nowMs() - heldAtMs_ < std::int64_t(hold_.resumeAfterS * 1000))
            return;
        gcode_->requestRealtime(grbl::cycleStart);
        resumed_ = true;
    }

    // Lines that are empty once cleaned are dropped, so they leave no blank lines in the output.
    void receiveList(const QString &line)
    {
        const QString cleaned = cleanTrafficLine(line);
        if (!cleaned.isEmpty())
            print(cleaned);
    }

    // Lines that come in a batch take the same path as single ones, in their order.
    void receiveListFull(const QStringList &lines)
    {
        for (const QString &line : lines)
            receiveList(line);
    }

    void receiveListOut(const QString &line)
    {
        const QString cleaned = cleanTrafficLine(line);
        if (!cleaned.isEmpty())
            print(QStringLiteral("> ") + cleaned);
    }

    // All standard output of a running session goes through here. The bar, on standard error, may
    // share the terminal: it is wiped, the line written and flushed, and the bar drawn again
    // below. Without the flush the two streams could appear in the wrong order.
    void print(const QString &line)
    {
        clearProgress();
        std::fprintf(stdout, "%s\n", line.toLocal8Bit().constData());
        std::fflush(stdout);
        drawProgress();
    }

    void showProgress(int percent)
    {
        percent_ = percent;
        drawProgress();
    }

    void drawProgress()
    {
        // Nothing is drawn when standard error is no terminal, or before the first percentage has
        // come.
        if (!progressBar_ || percent_ < 0)
            return;
        constexpr int width = 30;
        // The bounds keep both parts of the bar from a negative length. 50 percent gives 15 of the
        // 30 marks, 7 percent gives 2 (210 / 100, rounded down). The number beside the bar is
        // printed as it came.
        const int filled = qBound(0, percent_, 100) * width / 100;
        std::fprintf(stderr, "\r[%s%s] %3d%%", QByteArray(filled, '#').constData(),
                     QByteArray(width - filled, '.').constData(), percent_);
        std::fflush(stderr);
        barShown_ = true;
    }

    void clearProgress()
    {
        // The flag is set only where a bar was drawn, so a redirected standard error receives no
        // escape codes.
        if (!barShown_)
            return;
        // Goes back to the first column and erases to the end of the line, so nothing of the bar
        // is left behind a shorter text.
        std::fprintf(stderr, "\r\033[K");
        std::fflush(stderr);
        barShown_ = false;
    }

    // Not owned: main creates the worker and its own thread deletes it.
    GCode *gcode_;
    // Built from the member above, so gcode_ must stay declared before it; members are initialised
    // in the order of their declaration.
    WorkerRequests requests_{gcode_};
    ControlParams params_;
    QString port_;
    QString baud_;
    QString path_;
    bool progressBar_;
    HoldPlan hold_;
    Start start_;
    JobResult result_;
    // Holding a value is what makes this a probing run. It has to be set before start().
    std::optional<ProbeRequest> probe_;
    OperatorAnswers answers_;
    // The time of the hold on the program's clock, or -1 while none has been made; holdWhenDue()
    // and resumeWhenDue() both test its sign.
    std::int64_t heldAtMs_ = -1;
    bool resumed_ = false;

    bool portOpen_ = false;
    bool recognised_ = false;
    bool presenceAsked_ = false; // the presence check has gone out; it is asked once
    bool finishing_ = false;
    int exitCode_ = exitErrors;
    int outcome_ = exitErrors; // a job that ends without a result did not complete
    QString state_;
    Coord3D machine_;
    Coord3D work_;
    MachineStatus details_;
    // -1 until the worker reports progress, which keeps print() from drawing an empty bar during
    // the connection.
    int percent_ = -1;
    bool barShown_ = false;
};

namespace {

// An option with a value whose default is named in its description (as %1).
QCommandLineOption valueOption(const QString &name, const QString &description,
                               const QString &valueName, const QString &defaultValue)
{
    // The same text serves the help and the parser, so the default shown is the default used.
    // value() then gives a usable text even when the option is absent; isSet() tells the two cases
    // apart.
    return QCommandLineOption(name, description.arg(defaultValue), valueName, defaultValue);
}

} // namespace

// Everything that can be refused is refused before the worker exists or a port is opened, by a
// plain return. After that the order is fixed: worker, session with its connections, signal
// handler, thread, event loop, and the teardown in reverse.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    sim::installSimulatedPorts();
    QCoreApplication::setApplicationName(QStringLiteral("vantrel-send"));
    // Signals and calls between the two threads carry these types through event queues, which need
    // them registered before the first one is queued.
    registerSharedMetaTypes();

    // The source of the defaults named in several options below, so that the help follows the
    // structure's own values.
    const ControlParams defaults;
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Streams a G-code job file to a Grbl board and prints the traffic.\n\n"
        "Lines sent are shown behind \"> \", everything else as the board or the program "
        "wrote it. The output ends with the job's summary and a line with the last machine "
        "state and the work and machine positions (on a 1.1 board also the feed, the spindle "
        "speed and the overrides). A progress bar goes to standard error when "
        "it is a terminal. Ctrl-C stops the job: nothing more is sent, the feed is held and "
        "the board reset; a second Ctrl-C ends the program at once.\n\n"
        "Exit status: 0 when every line was sent without an error reply; 1 when the board "
        "answered with errors or the job was interrupted or incomplete; 2 when the board "
        "could not be reached, the file could not be read or the arguments are wrong."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The G-code job file."));

    const QCommandLineOption portOpt(
        QStringLiteral("port"),
        QStringLiteral("Serial port, a board on the network as tcp://HOST[:PORT] (port 23 when "
                       "left out), or a simulated board: %1 (default %2).")
            .arg(simulatedPortNames().join(QStringLiteral(", ")), QStringLiteral("sim:grbl-1.1h")),
        QStringLiteral("NAME"), QStringLiteral("sim:grbl-1.1h"));
    const QCommandLineOption baudOpt =
        valueOption(QStringLiteral("baud"), QStringLiteral("Baud rate (default %1)."),
                    QStringLiteral("N"), QStringLiteral("115200"));
    const QCommandLineOption preloadOpt(
        QStringLiteral("preload"),
        QStringLiteral("Keep the board's input buffer full (character-counting preload) "
                       "instead of waiting for each line's reply."));
    const QCommandLineOption filterOpt(
        QStringLiteral("filter"),
        QStringLiteral("Remove comments and words the board does not support."));
    const QCommandLineOption allowSettingsOpt(
        QStringLiteral("allow-settings-lines"),
        QStringLiteral("Send the job's \"$\" lines that change the board's settings or state "
                       "(\"$10=1\", \"$RST=$\"); without it the job stops before such a line. "
                       "Homing, unlocking, jogs and queries always go out."));
    const QCommandLineOption onErrorOpt = valueOption(
        QStringLiteral("on-error"),
        QStringLiteral("What the job does when the board answers one of its lines with an "
                       "error: pause (the machine held; Enter on standard input resumes, the end "
                       "of the input stops the job), stop, or continue with the next line "
                       "(default %1)."),
        QStringLiteral("MODE"), QStringLiteral("stop"));
    const QCommandLineOption toolChangeOpt = valueOption(
        QStringLiteral("tool-change"),
        QStringLiteral("At a tool change (M6): pause (the machine at rest, the spindle "
                       "stopped; Enter on standard input resumes and starts the spindle again, "
                       "the end of the input stops the job), or skip (neither the M6 nor a "
                       "pause, for a dry run in the air) (default %1)."),
        QStringLiteral("MODE"), QStringLiteral("pause"));
    const QCommandLineOption toolChangeAtOpt = valueOption(
        QStringLiteral("tool-change-at"),
        QStringLiteral("Where the machine goes for a tool change: here (it stays), G28 or G30 "
                       "(the positions the board stores), or X,Y,Z in machine coordinates, "
                       "millimetres (default %1)."),
        QStringLiteral("WHERE"), QStringLiteral("here"));
    const QCommandLineOption reduceOpt(
        QStringLiteral("reduce-precision"),
        QStringLiteral("Send lines without spaces and cut decimals from lines longer than "
                       "the line buffer."));
    const QCommandLineOption bufferOpt = valueOption(
        QStringLiteral("line-buffer"),
        QStringLiteral("Longest line the board accepts, for --reduce-precision (default %1)."),
        QStringLiteral("N"), QString::number(defaults.grblLineBufferLen));
    const QCommandLineOption zLimitOpt(
        QStringLiteral("z-rate-limit"),
        QStringLiteral("Never let a move with Z run faster than the Z rate; combined XY+Z "
                       "moves are split."));
    const QCommandLineOption zRateOpt =
        valueOption(QStringLiteral("z-rate"), QStringLiteral("Z feed-rate limit (default %1)."),
                    QStringLiteral("RATE"), QString::number(defaults.zRateLimitAmount));
    const QCommandLineOption xyRateOpt =
        valueOption(QStringLiteral("xy-rate"),
                    QStringLiteral("XY feed rate given back after a limited Z move (default %1)."),
                    QStringLiteral("RATE"), QString::number(defaults.xyRateAmount));
    const QCommandLineOption inchesOpt(
        QStringLiteral("inches"),
        QStringLiteral("Manual commands and the parser in inches (default: millimetres); the "
                       "units the board reports in (its $13) are left as they are."));
    const QCommandLineOption fourAxisOpt(QStringLiteral("four-axis"),
                                         QStringLiteral("The machine has a fourth (C) axis."));
    const QCommandLineOption waitOpt = valueOption(
        QStringLiteral("wait"),
        QStringLiteral("Response wait count: an exchange gives up after about N x 2 s of "
                       "silence (default %1)."),
        QStringLiteral("N"), QString::number(defaults.responseWaitTime));
    const QCommandLineOption timeScaleOpt(
        QStringLiteral("time-scale"),
        QStringLiteral("Simulated boards only: run every pause F times faster, 0 for no "
                       "pauses at all (default 1, real time). On vantrel-sim's "
                       "pseudo-terminal or network port give F above 0, the same as "
                       "vantrel-sim's."),
        QStringLiteral("F"), QStringLiteral("1"));
    const QCommandLineOption holdAfterOpt(
        QStringLiteral("hold-after"),
        QStringLiteral("Hold the feed (\"!\") once N lines of the job have been sent."),
        QStringLiteral("N"));
    const QCommandLineOption resumeAfterOpt(
        QStringLiteral("resume-after"),
        QStringLiteral("With --hold-after: resume (\"~\") S seconds after the hold."),
        QStringLiteral("S"));
    const QCommandLineOption bytePauseOpt = valueOption(
        QStringLiteral("byte-pause"),
        QStringLiteral("Pause after each byte written, 0 to 20 ms, for serial adapters that "
                       "need it (default %1: each line goes out in one write)."),
        QStringLiteral("MS"), QString::number(defaults.bytePauseMs));
    const QCommandLineOption settingsOpt(
        QStringLiteral("settings"),
        QStringLiteral("Instead of a job: print the board's \"$\" settings, each with its name and "
                       "units, and exit."));
    const QCommandLineOption estimateOpt(
        QStringLiteral("estimate"),
        QStringLiteral("Open no board: print how long the job would take at the board's "
                       "factory settings (0.9), as \"ESTIMATE seconds=S lines=N\" with S to a "
                       "tenth of a second, and exit."));
    const QCommandLineOption probeZOpt(
        QStringLiteral("probe-z"),
        QStringLiteral("Instead of a job: touch a plate of this thickness below the tool (at its "
                       "X and Y) twice, at the probe feed and then at a fifth of it, make the "
                       "plate's top read its thickness in the active work coordinate system "
                       "(G10 L20), lift the tool 5 mm above it, print \"PROBE z_contact=Z "
                       "work_z=W\" (the machine Z of the contact and the work Z the tool stands "
                       "at, in the board's report units) and exit. A miss changes nothing and "
                       "exits with 1."),
        QStringLiteral("THICKNESS"));
    const QCommandLineOption probeFeedOpt =
        valueOption(QStringLiteral("probe-feed"),
                    QStringLiteral("With --probe-z: the feed of the first touch (default %1)."),
                    QStringLiteral("RATE"), QStringLiteral("100"));
    const QCommandLineOption probeTravelOpt =
        valueOption(QStringLiteral("probe-travel"),
                    QStringLiteral("With --probe-z: the longest move down (default %1)."),
                    QStringLiteral("DISTANCE"), QStringLiteral("10"));
    parser.addOptions({probeZOpt, probeFeedOpt, probeTravelOpt});
    const QCommandLineOption startLineOpt(
        QStringLiteral("start-line"),
        QStringLiteral("Start the job at line N. The lines before it are read, not sent; a "
                       "preamble, printed before it goes out, sets the modes, work system, "
                       "offsets, tool length, feed and tool the file has in force there, goes up "
                       "to the safe height (the file's highest Z before line N, or "
                       "--safe-height), across to where line N starts, starts the spindle and "
                       "coolant as the file had them (with --spin-up), and goes down at the Z "
                       "rate (--z-rate). A start that cannot be made safe is refused with the "
                       "reason (exit 2)."),
        QStringLiteral("N"));
    const QCommandLineOption dryRunOpt(
        QStringLiteral("dry-run"),
        QStringLiteral("Send nothing: print the preamble (with --start-line) and the file's first "
                       "lines that would follow it, and exit."));
    const QCommandLineOption toolInSpindleOpt(
        QStringLiteral("tool-in-spindle"),
        QStringLiteral("With --start-line after a tool change (M6): the tool now in the "
                       "spindle, which must be the one the file changed to."),
        QStringLiteral("T"));
    const QCommandLineOption spinUpOpt = valueOption(
        QStringLiteral("spin-up"),
        QStringLiteral("With --start-line: seconds the spindle is given to start before the "
                       "tool goes down; none in laser mode (default %1)."),
        QStringLiteral("S"), QString::number(defaults.spinUpSeconds));
    const QCommandLineOption safeHeightOpt(
        QStringLiteral("safe-height"),
        QStringLiteral("With --start-line: the work Z (mm) to cross to the start at, instead "
                       "of the file's highest Z before the line."),
        QStringLiteral("Z"));
    parser.addOptions({settingsOpt,      portOpt,          baudOpt,      preloadOpt,
                       filterOpt,        allowSettingsOpt, onErrorOpt,   toolChangeOpt,
                       toolChangeAtOpt,  reduceOpt,        bufferOpt,    zLimitOpt,
                       zRateOpt,         xyRateOpt,        inchesOpt,    fourAxisOpt,
                       waitOpt,          timeScaleOpt,     bytePauseOpt, holdAfterOpt,
                       resumeAfterOpt,   estimateOpt,      startLineOpt, dryRunOpt,
                       toolInSpindleOpt, spinUpOpt,        safeHeightOpt});

    // Gives back the exit status, so a caller can print the problem and leave main in one
    // statement.
    const auto usage = [](const QString &problem) {
        std::fprintf(stderr, "vantrel-send: %s\nTry 'vantrel-send --help'.\n", qPrintable(problem));
        return exitUnreachable;
    };
    // parse() and not process(): the latter ends the program itself with status 1 on a bad option,
    // where the help promises 2. The help option therefore has to be handled by hand; showHelp()
    // does not return.
    if (!parser.parse(QCoreApplication::arguments()))
        return usage(parser.errorText());
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(exitSent);
    const bool probing = parser.isSet(probeZOpt);
    const bool listing = parser.isSet(settingsOpt);
    // Each flag counts as 0 or 1, so a sum above 1 means that at least two of the three were
    // given.
    if (int(listing) + int(probing) + int(parser.isSet(estimateOpt)) > 1)
        return usage(QStringLiteral("--settings, --probe-z and --estimate do not go together"));
    if ((parser.isSet(probeFeedOpt) || parser.isSet(probeTravelOpt)) && !probing)
        return usage(QStringLiteral("--probe-feed and --probe-travel go with --probe-z"));
    const bool noFile = listing || probing;
    // The one count covers both a missing file and one too many; the message is picked by the kind
    // of run.
    if (parser.positionalArguments().size() != (noFile ? 0 : 1))
        return usage(listing   ? QStringLiteral("--settings takes no job file")
                     : probing ? QStringLiteral("--probe-z takes no job file")
                               : QStringLiteral("expected one job file"));
    // Answered before the worker is made, so no board is opened and no event loop runs.
    if (parser.isSet(estimateOpt)) {
        const QString path = parser.positionalArguments().first();
        JobEstimate estimate;
        if (!estimate.estimate(path)) {
            std::fprintf(stderr, "vantrel-send: can't read '%s': %s\n", qPrintable(path),
                         qPrintable(estimate.errorString()));
            return exitUnreachable;
        }
        // The point is a point whatever the locale says.
        std::printf("ESTIMATE seconds=%s lines=%d\n",
                    qPrintable(QString::number(estimate.totalSeconds(), 'f', 1)),
                    estimate.lineCount());
        return exitSent;
    }

    // Every number given is checked where it is read: a value out of its range
    // (not finite, zero or negative where that makes no sense) ends the program here.
    ControlParams params;
    // Holds the first problem found by the readers below. They carry on after it, and the check of
    // this text further down ends the program, so one bad option does not need a return at every
    // place a value is read.
    QString refusal;
    // Refuses text that is no number, a value outside the range and, where a whole number is
    // wanted, a fraction: 70.5 differs from its whole part 70. A refused value yields the range's
    // minimum, which keeps the conversions to int at the callers well defined until the refusal is
    // reported.
    const auto number = [&](const QCommandLineOption &opt, const OptionRange &range, bool whole) {
        bool good = false;
        const double value = parser.value(opt).toDouble(&good);
        if (good && range.holds(value) && (!whole || value == std::trunc(value)))
            return value;
        if (refusal.isEmpty())
            refusal =
                QStringLiteral("--%1 must be %2 from %3 to %4, not '%5'")
                    .arg(opt.names().first(),
                         whole ? QStringLiteral("a whole number") : QStringLiteral("a number"),
                         QString::number(range.minimum), QString::number(range.maximum),
                         parser.value(opt));
        return range.minimum;
    };
    params.aggressivePreload = parser.isSet(preloadOpt);
    params.filterFileCommands = parser.isSet(filterOpt);
    params.allowSettingsLines = parser.isSet(allowSettingsOpt);
    // A choice among named values: its place in the list, or the first with a refusal.
    const auto choice = [&](const QCommandLineOption &opt, const QStringList &values) {
        // Compared in lower case, so "Pause" is accepted as well; the lists passed in must be in
        // lower case themselves.
        const qsizetype at = values.indexOf(parser.value(opt).toLower());
        if (at >= 0)
            return int(at);
        if (refusal.isEmpty())
            refusal =
                QStringLiteral("--%1 must be one of %2, not '%3'")
                    .arg(opt.names().first(), values.join(QStringLiteral(", ")), parser.value(opt));
        return 0;
    };
    using OnError = ControlParams::OnError;
    // The place in the list of names is the index into the array, so both must keep the same
    // order: "pause" is 0 and gives Hold, "stop" is 1 and gives Stop.
    params.onError = std::array{OnError::Hold, OnError::Stop, OnError::Continue}[std::size_t(
        choice(onErrorOpt,
               {QStringLiteral("pause"), QStringLiteral("stop"), QStringLiteral("continue")}))];
    params.pauseForToolChange =
        choice(toolChangeOpt, {QStringLiteral("pause"), QStringLiteral("skip")}) == 0;
    // The number of parts decides how the value is read. "10,20,-5" has three and is a point;
    // "g28" has one and "10,20" two, so both go to the named places, where the second is refused.
    const QStringList point = parser.value(toolChangeAtOpt).split(QLatin1Char(','));
    if (point.size() == 3) {
        params.toolChangeAt = ControlParams::ToolChangeAt::Point;
        for (int axis = 0; axis < 3; ++axis) {
            bool good = false;
            // The parts are trimmed, so spaces after the commas do no harm. A bad part is stored
            // all the same, but the refusal ends the program before it is used.
            params.toolChangePoint[axis] = point[axis].trimmed().toDouble(&good);
            if ((!good ||
                 !optionranges::toolChangeCoordinate.holds(params.toolChangePoint[axis])) &&
                refusal.isEmpty())
                refusal = QStringLiteral("--tool-change-at takes X,Y,Z from %1 to %2 mm, not '%3'")
                              .arg(optionranges::toolChangeCoordinate.minimum)
                              .arg(optionranges::toolChangeCoordinate.maximum)
                              .arg(parser.value(toolChangeAtOpt));
        }
    } else {
        using At = ControlParams::ToolChangeAt;
        params.toolChangeAt = std::array{At::Here, At::G28, At::G30}[std::size_t(
            choice(toolChangeAtOpt,
                   {QStringLiteral("here"), QStringLiteral("g28"), QStringLiteral("g30")}))];
    }
    params.reducePrecisionForLongLines = parser.isSet(reduceOpt);
    params.grblLineBufferLen = int(number(bufferOpt, optionranges::lineBuffer, true));
    params.zRateLimit = parser.isSet(zLimitOpt);
    params.zRateLimitAmount = number(zRateOpt, optionranges::zRateLimit, false);
    params.xyRateAmount = number(xyRateOpt, optionranges::xyRate, false);
    params.useMMForManualCommands = !parser.isSet(inchesOpt);
    params.fourAxis = parser.isSet(fourAxisOpt);
    params.responseWaitTime = int(number(waitOpt, optionranges::responseWait, true));
    params.bytePauseMs = int(number(bytePauseOpt, optionranges::bytePauseMs, true));
    const double timeScale = number(timeScaleOpt, timeScales, false);
    SendSession::HoldPlan hold;
    // Without the option the plan keeps its -1. It has no default text either, so reading it
    // unasked would be refused as no number; the same holds for the other options guarded by
    // isSet().
    if (parser.isSet(holdAfterOpt))
        hold.afterLines = int(number(holdAfterOpt, lineCounts, true));
    if (parser.isSet(resumeAfterOpt)) {
        if (!parser.isSet(holdAfterOpt))
            return usage(QStringLiteral("--resume-after goes with --hold-after"));
        // A wait that is not a finite time would never resume: the job would hang held.
        hold.resumeAfterS = number(resumeAfterOpt, resumeSeconds, false);
    }
    SendSession::Start start;
    if (parser.isSet(startLineOpt))
        start.line = int(number(startLineOpt, startLines, true));
    start.dryRun = parser.isSet(dryRunOpt);
    if (parser.isSet(toolInSpindleOpt))
        start.toolInSpindle = int(number(toolInSpindleOpt, toolNumbers, true));
    params.spinUpSeconds = number(spinUpOpt, optionranges::spinUpSeconds, false);
    params.ownSafeHeight = parser.isSet(safeHeightOpt);
    if (params.ownSafeHeight)
        params.safeHeight = number(safeHeightOpt, optionranges::safeHeight, false);
    if (listing && (parser.isSet(startLineOpt) || start.dryRun))
        return usage(QStringLiteral("--settings takes no --start-line or --dry-run"));
    if (probing && (parser.isSet(startLineOpt) || start.dryRun))
        return usage(QStringLiteral("--probe-z takes no --start-line or --dry-run"));
    ProbeRequest probe;
    if (probing) {
        probe.routine = ProbeRequest::Routine::ZTouchOff;
        probe.inches = parser.isSet(inchesOpt);
        // One millimetre in the unit the probe is given in. With --inches it is about 0.0394, so
        // the thickness limit of 1000 mm becomes about 39.37 and the 5 mm retract about 0.197
        // inches.
        const double mm = probe.inches ? 1 / 25.4 : 1;
        probe.plateThickness = number(probeZOpt, {0, 1000 * mm}, false);
        probe.seekFeed = number(probeFeedOpt, {0.1 * mm, 10000 * mm}, false);
        // With the default feed of 100 the second touch runs at 20. It is derived from the checked
        // feed and so has no range check of its own.
        probe.slowFeed = probe.seekFeed / 5;
        probe.maxTravel = number(probeTravelOpt, {0.1 * mm, 1000 * mm}, false);
        probe.retract = 5 * mm;
    }
    if (!SerialLink::baudRates().contains(parser.value(baudOpt).toInt()))
        return usage(QStringLiteral("--baud must be one of %1, not '%2'")
                         .arg(baudRateList(), parser.value(baudOpt)));
    // All numbers and choices have been read by now, so a refusal from any of them ends the
    // program before the clock is changed or the port opened.
    if (!refusal.isEmpty())
        return usage(refusal);

    const QString port = parser.value(portOpt);
    // A scale of 1 leaves the clock alone and goes with any port. Another scale passes at once for
    // a board within the program, needs to be above 0 for a possible simulator outside it, and is
    // refused for the rest.
    if (timeScale != 1) {
        // A real board runs in real time. A simulated board on a pseudo-terminal or
        // a network port (vantrel-sim) can share a faster clock, given the same
        // scale; it has no virtual clock to share.
        const bool simulated = isSimulatedPortName(port);
        if (!simulated && !mayBeSimulatorPort(port))
            return usage(QStringLiteral("--time-scale works with simulated boards only"));
        if (!simulated && timeScale <= 0)
            return usage(QStringLiteral("--time-scale 0 needs a board in this program (sim:)"));
        platform::setTimeScale(timeScale);
    }

    const QString path = noFile ? QString() : parser.positionalArguments().first();
    // Opened only to see that it can be read, and closed again at the end of this statement. An
    // unreadable file is thus reported before the board is disturbed. Without a file the test
    // stops at noFile.
    if (QFile file(path); !noFile && !file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "vantrel-send: can't read '%s': %s\n", qPrintable(path),
                     qPrintable(file.errorString()));
        return exitUnreachable;
    }

    QThread workerThread;
    workerThread.setObjectName(QStringLiteral("worker"));
    // Created without a parent, since Qt does not move an object that has one to another thread.
    // Its deletion is tied to the end of the thread instead.
    auto *gcode = new GCode;
    gcode->moveToThread(&workerThread);
    // The worker's timer lives on its thread, so the worker is deleted there too.
    QObject::connect(&workerThread, &QThread::finished, gcode, &QObject::deleteLater);

    // Made on the main thread and before the worker's thread starts, so its slots run here and no
    // early signal is lost. The bar is allowed only when standard error is a terminal.
    SendSession session(gcode, params, port, parser.value(baudOpt), path,
                        ::isatty(STDERR_FILENO) == 1, hold, start);
    if (probing)
        session.probeZ(probe);
    // Both are set before the handler is installed, so a Ctrl-C right after it already finds the
    // worker and the right kind of stop.
    interruptHalts = probing;
    interruptTarget = gcode;
    std::signal(SIGINT, onInterrupt);

    workerThread.start();
    session.start();
    // Runs until the session's quit(), which passes on the exit status chosen in finish().
    const int code = app.exec();

    // The handler goes first and the pointer after it, both before the worker can be deleted, so
    // no signal reaches a worker that is gone.
    std::signal(SIGINT, SIG_DFL);
    interruptTarget = nullptr;
    // Raised directly, since a queued call would wait behind whatever the worker is still doing.
    // quit() ends the thread's event loop, and wait() holds main until the thread is over, because
    // a QThread must not be destroyed while it runs.
    gcode->raiseShutdown();
    workerThread.quit();
    workerThread.wait();
    return code;
}

#include "vantrel-send.moc"
