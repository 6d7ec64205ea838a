#include "support/jobfile.h"
#include "support/testenv.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <csignal>

// The headless streamer run as the operator runs it, against the simulated board.
class TestVantrelSend : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    static QString program()
    {
        return QDir(QCoreApplication::applicationDirPath()).filePath("../vantrel-send");
    }

    // Starts vantrel-sim and returns the path of the pseudo-terminal it serves, as
    // it prints it first; empty when the tool did not start or printed none.
    static QString startSimulator(QProcess &simulator, const QStringList &args)
    {
        simulator.start(QDir(QCoreApplication::applicationDirPath()).filePath("../vantrel-sim"),
                        args);
        QByteArray device;
        if (simulator.waitForStarted())
            while (!device.endsWith('\n') && simulator.waitForReadyRead(5000))
                device += simulator.readAllStandardOutput();
        return QString::fromLocal8Bit(device.trimmed());
    }

    QString writeJob(const QString &name, const QStringList &lines)
    {
        return jobfile::write(dir.filePath(name), lines);
    }

    struct Result
    {
        int exitCode = -1;
        QStringList out;
        QString err;
    };

    // Runs the program with input on its standard input, which then ends.
    static Result run(const QStringList &args, const QByteArray &input = QByteArray())
    {
        QProcess p;
        p.start(program(), args);
        if (!input.isNull()) {
            p.write(input);
            p.closeWriteChannel();
        }
        return finish(p);
    }

    // Runs the program and presses Ctrl-C once its output shows `marker`, or,
    // with an empty marker, afterMs of real time after its start.
    static Result runInterrupted(const QStringList &args, const QByteArray &marker, int afterMs = 0)
    {
        QProcess p;
        p.start(program(), args);
        if (!p.waitForStarted())
            return Result();
        QByteArray out;
        if (marker.isEmpty())
            QThread::msleep(afterMs);
        while (!out.contains(marker) && p.state() == QProcess::Running) {
            p.waitForReadyRead(1000);
            out += p.readAllStandardOutput();
        }
        ::kill(pid_t(p.processId()), SIGINT);
        return finish(p, out);
    }

    // Waits for the end of the run; exit code -1 for a crash or a run that hangs.
    static Result finish(QProcess &p, const QByteArray &outSoFar = QByteArray())
    {
        Result r;
        if (!p.waitForFinished(30000)) {
            p.kill();
            p.waitForFinished();
            return r;
        }
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = QString::fromLocal8Bit(outSoFar + p.readAllStandardOutput())
                    .split('\n', Qt::SkipEmptyParts);
        r.err = QString::fromLocal8Bit(p.readAllStandardError());
        return r;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        QVERIFY2(QFile::exists(program()), qPrintable(program()));
    }

    // The last line: state and positions as ever, then what only 1.1 boards report.
    void cleanJob_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("details");
        // The board reports its overrides every few status reports.
        const QString oneOne = "  Feed: 0  Speed: 0  Overrides: 100% 100% 100%";
        QTest::newRow("1.1h, the default") << QString() << oneOne;
        QTest::newRow("0.9j") << "sim:grbl-0.9j"
                              << "";
        QTest::newRow("grblHAL") << "sim:grblhal" << oneOne;
    }

    void cleanJob()
    {
        QFETCH(QString, port);
        QFETCH(QString, details);
        const QString path = writeJob("clean.gcode", {"G21 G90", "G1 X1.5 Y2 F600", "G1 Z-0.25"});
        QStringList args{"--time-scale", "0", path};
        if (!port.isEmpty())
            args << "--port" << port;
        const Result r = run(args);

        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
        QVERIFY(r.out.contains("> G1 X1.5 Y2 F600"));
        QVERIFY(r.out.contains(QStringLiteral("Sending file '%1'").arg(path)));
        QCOMPARE(r.out.size() >= 2, true);
        QCOMPARE(r.out.at(r.out.size() - 2),
                 QStringLiteral("Code sent successfully with no errors."));
        QCOMPARE(r.out.last(), QStringLiteral("State: Idle  Work: X 1.500 Y 2.000 Z -0.250  "
                                              "Machine: X 1.500 Y 2.000 Z -0.250") +
                                   details);
        for (const QString &line : r.out)
            QVERIFY2(line == line.trimmed() && !line.contains('\r'), qPrintable(line));
    }

    // The options reach the worker: filtering and the preload mode.
    void filteredPreloadJob()
    {
        const QString path =
            writeJob("filter.gcode", {"%", "N10 G90 G0 X2 (corner)", "N20 M62 Q7", "%"});
        const Result r = run({"--time-scale", "0", "--preload", "--filter", path});

        QCOMPARE(r.exitCode, 0);
        QVERIFY(r.out.contains("> G90 G0 X2"));
        const int summary = int(r.out.indexOf("Code sent successfully with no errors."));
        QVERIFY2(summary >= 0, qPrintable(r.out.join('\n')));
        QCOMPARE(r.out.mid(summary + 1, 3),
                 QStringList({"Filtered 4 commands:", "Removed program delimiter '%' (2 times)",
                              "Removed unsupported M command 'M62'"}));
        QVERIFY(r.out.last().startsWith("State: Idle  Work: X 2.000"));
    }

    // A "$" line that changes the board stops the job before it, unless allowed.
    void settingsLines_data()
    {
        QTest::addColumn<bool>("allow");
        QTest::newRow("refused") << false;
        QTest::newRow("allowed") << true;
    }

    void settingsLines()
    {
        QFETCH(bool, allow);
        const QString path = writeJob("settings.gcode", {"G21", "$10=0", "G0 X2"});
        QStringList args{"--time-scale", "0", path};
        if (allow)
            args.prepend("--allow-settings-lines");
        const Result r = run(args);

        QCOMPARE(r.exitCode, allow ? 0 : 1);
        QCOMPARE(r.out.contains("> $10=0"), allow);
        QCOMPARE(r.out.contains("> G0 X2"), allow);
        QCOMPARE(r.out.contains("Job stopped before line 2, which was not sent: '$10=0' would "
                                "change the board's own settings or state; a job sends such a "
                                "line only where the options allow settings lines in jobs"),
                 !allow);
    }

    // An error answer stops the job by default; --on-error continue goes on, and
    // --on-error pause holds the machine until a line on standard input resumes it
    // or the end of the input stops it. Every run names the error and exits 1.
    void errorReplies_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<bool>("ranOn");
        QTest::addColumn<QString>("summary");
        const QString finished = "Job finished with 1 error(s); these lines did not run:";
        QTest::newRow("stop by default")
            << QStringList() << QByteArray() << false
            << "Job stopped at the board's error on line 2: error:20 \u2014 unsupported G-code "
               "command";
        QTest::newRow("continue") << QStringList{"--on-error", "continue"} << QByteArray() << true
                                  << finished;
        QTest::newRow("pause, Enter resumes")
            << QStringList{"--on-error", "pause"} << QByteArray("\n") << true << finished;
        QTest::newRow("pause, the end of the input stops")
            << QStringList{"--on-error", "pause"} << QByteArray("") << false
            << "Process interrupted.";
    }

    void errorReplies()
    {
        QFETCH(QStringList, options);
        QFETCH(QByteArray, input);
        QFETCH(bool, ranOn);
        QFETCH(QString, summary);
        const QString path = writeJob("errors.gcode", {"G0 X1", "G99", "G0 X2"});
        const Result r = run(options + QStringList{"--time-scale", "0", path}, input);
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.out.contains(summary), qPrintable(r.out.join('\n')));
        QVERIFY(r.out.contains("Line 2: error:20 \u2014 unsupported G-code command [for G99]"));
        QCOMPARE(r.out.contains("> G0 X2"), ranOn);
        const bool paused = options.contains("pause");
        QCOMPARE(r.out.contains("vantrel-send: held at the error on line 2: press Enter to "
                                "resume, or end the input (Ctrl-D) to stop the job"),
                 paused);
        QCOMPARE(r.out.contains("> (resume)"), paused && ranOn);
    }

    // A start from a line: its preamble printed, then sent before the line and
    // nothing of the lines before it; with --dry-run nothing at all. A start that
    // cannot be made safe is refused with the reason, and nothing moves.
    void startLine_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("shown"); // in this order
        QTest::addColumn<QStringList>("notShown");
        const QStringList preamble{"Start at line 5 of 6, after this preamble:",
                                   "  G21 G90 G94 G17 G54",
                                   "  G53 G0 Z5",
                                   "  G92.1",
                                   "  G49",
                                   "  G0 X5 Y0",
                                   "  M3 S1000",
                                   "  M9",
                                   "  G4 P1.5",
                                   "  G1 Z-1 F100",
                                   "  F300",
                                   "  T2"};
        QTest::newRow("refused past a tool change")
            << QStringList{"--start-line", "5"} << 2 << QStringList()
            << QStringList{"> G1 X9", "Start at line 5 of 6, after this preamble:"};
        QTest::newRow("dry run")
            << QStringList{"--start-line", "5", "--tool-in-spindle", "2", "--dry-run"} << 0
            << preamble + QStringList{"Then the file's lines from line 5 on:", "  5: G1 X9",
                                      "  6: M5", "Nothing was sent (--dry-run)."}
            << QStringList{"> G21 G90 G94 G17 G54", "> G1 X9"};
        QTest::newRow("sent") << QStringList{"--start-line", "5", "--tool-in-spindle", "2"} << 0
                              << preamble + QStringList{"> G21 G90 G94 G17 G54",
                                                        "> G53 G0 Z5",
                                                        "> G4 P1.5",
                                                        "> G1 Z-1 F100",
                                                        "> G1 X9",
                                                        "Code sent successfully with no errors."}
                              << QStringList{"> G0 X5 Y0 Z5", "> G1 Z-1 F300"};
    }

    void startLine()
    {
        QFETCH(QStringList, options);
        QFETCH(int, exitCode);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, notShown);
        const QString path = writeJob(
            "changes.gcode", {"T2 M6", "M3 S1000", "G0 X5 Y0 Z5", "G1 Z-1 F300", "G1 X9", "M5"});
        const Result r =
            run(options + QStringList{"--time-scale", "0", "--spin-up", "1.5", path}, "\n");
        QCOMPARE(r.exitCode, exitCode);
        qsizetype at = 0;
        for (const QString &line : shown) {
            const qsizetype found = r.out.indexOf(line, at);
            QVERIFY2(found >= 0, qPrintable(line + "\n" + r.out.join('\n')));
            at = found + 1;
        }
        for (const QString &line : notShown)
            QVERIFY2(!r.out.contains(line), qPrintable(line));
        if (exitCode == 2)
            QCOMPARE(r.err.trimmed(),
                     QString("vantrel-send: can't start at line 5: Line 5 comes after the tool "
                             "change to T2 on line 1: load tool T2, then say that it is in the "
                             "spindle."));
    }

    // A job that ends before its end says where to resume it.
    void resumeLineOfAnInterruptedJob()
    {
        const QString path = writeJob("stops.gcode", {"G0 X1", "G4 P0.2", "G0 X2", "G99", "G0 X3"});
        const Result r = run({"--time-scale", "0", path});
        QCOMPARE(r.exitCode, 1);
        // The dwell of line 2 was under way when the error held the machine.
        QVERIFY2(r.out.contains("Resume with --start-line 2"), qPrintable(r.out.join('\n')));
        const Result whole = run({"--time-scale", "0", writeJob("whole.gcode", {"G0 X1"})});
        QCOMPARE(whole.exitCode, 0);
        QVERIFY(!whole.out.join('\n').contains("Resume with"));
    }

    // The choices of --on-error, --tool-change and --tool-change-at are checked
    // before any port opens.
    void choiceOptions_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("on-error") << QStringList{"--on-error", "skip"}
                                  << "--on-error must be one of pause, stop, continue, not 'skip'";
        QTest::newRow("tool-change") << QStringList{"--tool-change", "stop"}
                                     << "--tool-change must be one of pause, skip, not 'stop'";
        QTest::newRow("tool-change-at")
            << QStringList{"--tool-change-at", "G29"}
            << "--tool-change-at must be one of here, g28, g30, not 'G29'";
        QTest::newRow("tool-change point") << QStringList{"--tool-change-at", "0,0,x"}
                                           << "--tool-change-at takes X,Y,Z from -10000 to 10000 "
                                              "mm, not '0,0,x'";
    }

    // A tool change pauses until a line comes on standard input, which resumes the
    // job with the spindle started again; the end of the input stops it; skipped,
    // neither the M6 nor a pause.
    void toolChange_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("Enter resumes") << "pause" << QByteArray("\n") << 0;
        QTest::newRow("the end of the input stops") << "pause" << QByteArray("") << 1;
        QTest::newRow("skipped") << "skip" << QByteArray("") << 0;
    }

    void toolChange()
    {
        QFETCH(QString, mode);
        QFETCH(QByteArray, input);
        QFETCH(int, exitCode);
        const QString path =
            writeJob("tools.gcode", {"M3 S1000", "G0 X1", "T2 M6 (6 mm end mill)", "G0 X2"});
        const Result r = run(
            {"--time-scale", "0", "--tool-change", mode, "--tool-change-at", "G28", path}, input);
        QCOMPARE(r.exitCode, exitCode);
        for (const QString &line : r.out)
            QVERIFY2(!(line.startsWith("> ") && line.contains("M6")), qPrintable(line));
        const bool paused = mode == "pause";
        QCOMPARE(r.out.contains("vantrel-send: change to tool T2 (6 mm end mill), then press "
                                "Enter to resume, or end the input (Ctrl-D) to stop the job"),
                 paused);
        QCOMPARE(r.out.contains("> G91 G28 Z0"), paused);
        QCOMPARE(r.out.contains("Line 3: the tool change is left out, as the options ask"),
                 !paused);
        QCOMPARE(r.out.contains("> G0 X2"), exitCode == 0);
        if (paused && exitCode == 0)
            QVERIFY(r.out.indexOf("> M3 S1000", r.out.indexOf("> M05")) > 0);
    }

    void choiceOptions()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, refusal);
        const Result r = run(options + QStringList{"--port", "sim:none", "job.gcode"});
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(r.err.contains("vantrel-send: " + refusal), qPrintable(r.err));
    }

    // An alarm during a job (a probe that touches nothing) ends it at once, failed:
    // exit 1, the alarm named with its meaning, nothing sent after it, and the last
    // state the board's, read after the halt.
    void alarmEndsTheJob()
    {
        const QString path = writeJob("probe.gcode", {"G91 G38.2 Z-5 F100", "G0 X1", "G0 X2"});
        const Result r = run({"--time-scale", "0", path});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.out.contains("Job failed: the board raised an alarm: ALARM:5 \u2014 probe "
                                "fail: no contact within the programmed travel"),
                 qPrintable(r.out.join('\n')));
        QVERIFY(!r.out.contains("> G0 X1"));
        QVERIFY2(r.out.last().startsWith("State: Alarm"), qPrintable(r.out.last()));
    }

    // --byte-pause takes 0 to 20 ms; anything else is refused before any port opens.
    void bytePauseOption_data()
    {
        QTest::addColumn<QString>("pause");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("0") << "0" << 0;
        QTest::newRow("2") << "2" << 0;
        QTest::newRow("21") << "21" << 2;
        QTest::newRow("-1") << "-1" << 2;
        QTest::newRow("text") << "fast" << 2;
    }

    void bytePauseOption()
    {
        QFETCH(QString, pause);
        QFETCH(int, exitCode);
        const QString path = writeJob("pause.gcode", {"G21 G90"});
        const Result r = run({"--time-scale", "0", "--byte-pause", pause, path});
        QCOMPARE(r.exitCode, exitCode);
        QCOMPARE(r.out.contains("> G21 G90"), exitCode == 0);
    }

    // --settings: the listing of a 1.1 board, bare "$N=value" lines, shown with the
    // settings' names and units; an older board's own descriptions.
    void settingsListing_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("line");
        QTest::newRow("1.1h") << "sim:grbl-1.1h"
                              << "$13=0  Report in inches (boolean)";
        QTest::newRow("0.9j") << "sim:grbl-0.9j"
                              << "$13=0  report inches, bool";
    }

    void settingsListing()
    {
        QFETCH(QString, port);
        QFETCH(QString, line);
        const Result r = run({"--time-scale", "0", "--settings", "--port", port});
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.out.contains(line), qPrintable(r.out.join('\n')));
    }

    // A hold tried from a script: the feed is held after the given lines, resumed
    // later, and the job still sends every line once and ends well. The moves take
    // time (10 mm at F3000, 100 times faster than real), so the hold reaches the
    // board while the job still runs: with no pauses at all the whole job could end
    // before the request left the program.
    void holdAndResume()
    {
        QStringList lines;
        for (int i = 1; i <= 40; ++i)
            lines << QStringLiteral("G1 X%1 F3000").arg(i * 10);
        const QString path = writeJob("hold.gcode", lines);
        const Result r =
            run({"--time-scale", "100", "--hold-after", "10", "--resume-after", "2", path});
        QCOMPARE(r.exitCode, 0);
        const qsizetype held = r.out.indexOf("> (feed hold)");
        const qsizetype resumed = r.out.indexOf("> (resume)");
        QVERIFY2(held >= 0 && resumed > held, qPrintable(r.out.join('\n')));
        for (const QString &line : lines)
            QCOMPARE(r.out.count("> " + line), 1);
        QCOMPARE(r.out.value(r.out.size() - 2),
                 QStringLiteral("Code sent successfully with no errors."));
    }

    // --estimate opens no board (not even the port given) and prints one line: the
    // job's time at the factory settings to a tenth of a second, and its lines.
    void estimate_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("extra");
        QTest::addColumn<QString>("output");
        QTest::newRow("a long cut, a dwell, the way back")
            << QStringList{"G21 G90", "G1 X10 F500", "G4 P1.5", "G0 X0"} << QStringList{}
            << "ESTIMATE seconds=5.6 lines=4";
        QTest::newRow("no motion")
            << QStringList{"(nothing)", "M5"} << QStringList{} << "ESTIMATE seconds=0.0 lines=2";
        QTest::newRow("a port that does not exist")
            << QStringList{"G0 X10"} << QStringList{"--port", testenv::missingDevice()}
            << "ESTIMATE seconds=2.0 lines=1";
    }
    void estimate()
    {
        QFETCH(QStringList, lines);
        QFETCH(QStringList, extra);
        QFETCH(QString, output);
        const QString path = writeJob("estimate.gcode", lines);
        const Result r = run(QStringList{"--estimate", path} + extra);
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
        QCOMPARE(r.out, QStringList{output});
    }

    void estimateUnreadable()
    {
        const Result r = run({"--estimate", dir.filePath("no-such-job.nc")});
        QCOMPARE(r.exitCode, 2);
        QVERIFY(r.out.isEmpty());
        QVERIFY(r.err.contains("no-such-job.nc"));
    }

    void unreachable_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("missing file") << QStringList{"--time-scale", "0", "/nonexistent/job.nc"};
        QTest::newRow("port that does not open")
            << QStringList{"--port", testenv::missingDevice(), "JOB"};
        QTest::newRow("network port nobody serves")
            << QStringList{"--port", "tcp://127.0.0.1:1", "JOB"};
        QTest::newRow("no file given") << QStringList{"--time-scale", "0"};
        QTest::newRow("time scale on a real port")
            << QStringList{"--port", "/dev/ttyS0", "--time-scale", "0", "JOB"};
        QTest::newRow("resume without a hold")
            << QStringList{"--time-scale", "0", "--resume-after", "1", "JOB"};
        QTest::newRow("hold before the first line")
            << QStringList{"--time-scale", "0", "--hold-after", "-1", "JOB"};
        QTest::newRow("resume that never comes")
            << QStringList{"--time-scale", "0", "--hold-after", "0", "--resume-after", "-1", "JOB"};
        QTest::newRow("settings with a job file")
            << QStringList{"--time-scale", "0", "--settings", "JOB"};
        QTest::newRow("settings and estimate together") << QStringList{"--settings", "--estimate"};
    }

    void unreachable()
    {
        QFETCH(QStringList, args);
        const QString job = writeJob("ok.gcode", {"G0 X1"});
        args.replaceInStrings(QStringLiteral("JOB"), job);
        const Result r = run(args);
        QCOMPARE(r.exitCode, 2);
        QVERIFY(!r.err.isEmpty());
        QVERIFY(!r.out.contains("> G0 X1"));
    }

    // A number that makes no sense for its option (not finite, zero or negative
    // where that means nothing) is refused before any port opens, with the reason.
    void outOfRangeValues_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("option");
        const QStringList fast{"--time-scale", "0"};
        QTest::newRow("endless time scale") << QStringList{"--time-scale", "inf"} << "--time-scale";
        QTest::newRow("negative time scale") << QStringList{"--time-scale", "-2"} << "--time-scale";
        QTest::newRow("resume after no number")
            << fast + QStringList{"--hold-after", "1", "--resume-after", "nan"} << "--resume-after";
        QTest::newRow("negative Z rate") << fast + QStringList{"--z-rate", "-1"} << "--z-rate";
        QTest::newRow("endless Z rate") << fast + QStringList{"--z-rate", "inf"} << "--z-rate";
        QTest::newRow("no XY rate") << fast + QStringList{"--xy-rate", "0"} << "--xy-rate";
        QTest::newRow("no wait") << fast + QStringList{"--wait", "0"} << "--wait";
        QTest::newRow("negative wait") << fast + QStringList{"--wait", "-1"} << "--wait";
        QTest::newRow("part of a wait") << fast + QStringList{"--wait", "2.5"} << "--wait";
        QTest::newRow("negative line buffer")
            << fast + QStringList{"--line-buffer", "-5"} << "--line-buffer";
        QTest::newRow("baud rate no port offers")
            << fast + QStringList{"--baud", "abc"} << "--baud";
        QTest::newRow("start at line 0")
            << fast + QStringList{"--start-line", "0"} << "--start-line";
        QTest::newRow("negative spin-up") << fast + QStringList{"--spin-up", "-1"} << "--spin-up";
        QTest::newRow("no such tool")
            << fast + QStringList{"--tool-in-spindle", "300"} << "--tool-in-spindle";
    }

    void outOfRangeValues()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, option);
        const Result r = run(args << writeJob("ok.gcode", {"G0 X1"}));
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(r.err.startsWith("vantrel-send: " + option + " must be"), qPrintable(r.err));
        QVERIFY(r.out.isEmpty());
    }

    void throughVantrelSim_data()
    {
        QTest::addColumn<QStringList>("serve");
        QTest::addColumn<QString>("banner");
        QTest::addColumn<QString>("note"); // a line the output must hold besides
        QTest::newRow("pseudo-terminal")
            << QStringList{"--grbl", "0.9j"} << "Grbl 0.9j ['$' for help]" << QString();
        QTest::newRow("network") << QStringList{"--grbl", "1.1h", "--listen", "0"}
                                 << "Grbl 1.1h ['$' for help]" << QString();
        // Over the network the board boots when the client connects, as a real one
        // resets when its port opens; on the terminal it boots when served, and a
        // client that opens late meets the middle of its first words.
        QTest::newRow("first boot")
            << QStringList{"--grbl", "1.1h", "--first-boot", "--listen", "0"}
            << "Grbl 1.1h ['$' for help]"
            << "The board could not read its settings memory (its first start, or a firmware "
               "update) and has just restored its default settings: check them (steps per "
               "millimetre, rates, homing, soft limits) before any motion.";
    }

    // Through the real serial path: vantrel-sim puts the board on a pseudo-terminal
    // or a TCP port on loopback, and vantrel-send opens it by name like any port.
    // Both run ten times faster than real time, on clocks of their own.
    void throughVantrelSim()
    {
        QFETCH(QStringList, serve);
        QFETCH(QString, banner);
        QFETCH(QString, note);
        QProcess simulator;
        const QString device = startSimulator(simulator, serve + QStringList{"--time-scale", "10"});
        QVERIFY2(device.startsWith("/dev/") || device.startsWith("tcp://127.0.0.1:"),
                 qPrintable(device));
        const QString path = writeJob("pty.gcode", {"G21 G90", "G1 X0.5 F300"});

        const Result r = run({"--time-scale", "10", "--port", device, path});
        simulator.terminate();
        QVERIFY(simulator.waitForFinished(5000));

        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.out.contains(banner), qPrintable(r.out.join('\n')));
        QVERIFY(note.isEmpty() || r.out.contains(note));
        QVERIFY(r.out.contains("> G1 X0.5 F300"));
        QCOMPARE(r.out.value(r.out.size() - 2),
                 QStringLiteral("Code sent successfully with no errors."));
        QVERIFY(r.out.last().startsWith("State: Idle  Work: X 0.500"));
    }

    // The Z touch-off headless, on vantrel-sim's board with a block under the tool
    // (its top at machine Z -5): the top reads the thickness, and a miss beside the
    // block changes nothing and says why.
    void probeZ_data()
    {
        QTest::addColumn<QString>("workpiece");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("said");
        QTest::newRow("contact") << "-10,-10,50,50,-5" << 0
                                 << "PROBE z_contact=-5.000 work_z=8.000";
        QTest::newRow("miss") << "20,20,50,50,-5" << 1 << "Nothing was set";
    }

    void probeZ()
    {
        QFETCH(QString, workpiece);
        QFETCH(int, exitCode);
        QFETCH(QString, said);
        QProcess simulator;
        const QString device = startSimulator(
            simulator, {"--grbl", "1.1h", "--time-scale", "50", "--workpiece", workpiece});
        QVERIFY2(device.startsWith("/dev/"), qPrintable(device));

        const Result r = run({"--time-scale", "50", "--port", device, "--probe-z", "3",
                              "--probe-feed", "300", "--probe-travel", "8"});
        // The board keeps what was set: the offsets as a job would find them.
        const Result listed = run({"--time-scale", "50", "--port", device,
                                   jobfile::write(dir.filePath("q.gcode"), {"$#"})});
        simulator.terminate();
        QVERIFY(simulator.waitForFinished(5000));

        QCOMPARE(r.exitCode, exitCode);
        const QString all = r.out.join('\n') + r.err;
        QVERIFY2(all.contains(said), qPrintable(all));
        QVERIFY2(listed.out.contains(exitCode == 0 ? "[G54:0.000,0.000,-8.000]"
                                                   : "[G54:0.000,0.000,0.000]"),
                 qPrintable(listed.out.join('\n')));
    }

    void probeZArguments_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("said");
        QTest::newRow("with a file")
            << QStringList{"--probe-z", "1", "job.nc"} << "--probe-z takes no job file";
        QTest::newRow("feed alone") << QStringList{"--probe-feed", "100", "job.nc"}
                                    << "--probe-feed and --probe-travel go with --probe-z";
        QTest::newRow("no travel") << QStringList{"--probe-z", "1", "--probe-travel", "0"}
                                   << "--probe-travel must be a number from 0.1";
    }

    void probeZArguments()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, said);
        const Result r = run(args);
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(r.err.contains(said), qPrintable(r.err));
    }

    // A board that loses one "ok" or one line, on a pseudo-terminal: the job never
    // claims a success; it says how many lines were not acknowledged, names them,
    // and exits with 1.
    void lostAnswerOrLine_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("preload");
        for (const char *fault : {"--drop-answer", "--swallow"}) {
            QTest::addRow("%s, wait-for-ok", fault) << fault << false;
            QTest::addRow("%s, preload", fault) << fault << true;
        }
    }

    void lostAnswerOrLine()
    {
        QFETCH(QString, fault);
        QFETCH(bool, preload);
        QStringList lines;
        for (int i = 1; i <= 30; ++i)
            lines << QStringLiteral("G1 X%1 F3000").arg(i);
        QProcess simulator;
        const QString device =
            startSimulator(simulator, {"--grbl", "1.1h", "--time-scale", "5", fault, lines.at(11)});
        QVERIFY2(device.startsWith("/dev/"), qPrintable(device));
        // Five times faster than real time: the four seconds of silence that end the
        // job take most of a real one, far longer than a busy machine's hiccups.
        QStringList args{
            "--time-scale", "5", "--wait", "2", "--port", device, writeJob("lost.gcode", lines)};
        if (preload)
            args << "--preload";

        const Result r = run(args);
        simulator.terminate();
        QVERIFY(simulator.waitForFinished(5000));

        QCOMPARE(r.exitCode, 1);
        const QString shown = r.out.join('\n');
        QVERIFY2(shown.contains("Job incomplete: 1 line(s) were never acknowledged by the board."),
                 qPrintable(shown));
        QVERIFY(!shown.contains("Code sent successfully"));
    }

    // Ctrl-C stops the job as the window's stop does: nothing more goes out and the
    // job ends with "Process interrupted." and how far it got.
    void interrupt()
    {
        QStringList lines;
        for (int i = 1; i <= 400; ++i)
            lines << QStringLiteral("G1 X%1 F6000").arg(i % 20);
        lines << "G0 X99";
        const QString path = writeJob("long.gcode", lines);

        const Result r = runInterrupted({"--time-scale", "20", path}, "> G1 X3 ");
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.out.contains("Process interrupted."), qPrintable(r.out.join('\n')));
        QVERIFY(std::any_of(r.out.begin(), r.out.end(), [](const QString &l) {
            return l.startsWith(QLatin1String("Stopped after line"));
        }));
        QVERIFY(r.out.last().startsWith("State: "));
        QVERIFY(!r.out.contains(QStringLiteral("> ") + lines.last()));
    }

    // A Ctrl-C while the board is still being checked: no job starts. A board that
    // says nothing is waited for four seconds, reset, and waited for four more (1.6 s
    // at five times real time); the Ctrl-C comes well inside that wait.
    void interruptBeforeJob()
    {
        const QString path = writeJob("never.gcode", {"G0 X1"});
        QProcess simulator;
        const QString device = startSimulator(simulator, {"--mute", "--time-scale", "5"});
        QVERIFY2(device.startsWith("/dev/"), qPrintable(device));

        const Result r =
            runInterrupted({"--time-scale", "5", "--port", device, path}, QByteArray(), 200);
        simulator.terminate();
        QVERIFY(simulator.waitForFinished(5000));
        QCOMPARE(r.exitCode, 1);
        const QString shown = r.out.join('\n');
        QVERIFY2(!shown.contains("Sending file"), qPrintable(shown));
        QVERIFY(!shown.contains("> G0 X1"));
        QVERIFY2(r.err.contains("interrupted before the job started"), qPrintable(r.err));
    }
};

QTEST_GUILESS_MAIN(TestVantrelSend)
#include "tst_vantrelsend.moc"
