#include "support/countingdevice.h"
#include "support/gcodeprobe.h"
#include "support/jobfile.h"
#include "support/simfixture.h"
#include "support/spyargs.h"

#include "common/platformtime.h"
#include "link/seriallink.h"
#include "sim/simdevice.h"
#include "sim/simports.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

// File jobs streamed to the simulated 0.9j board on the virtual clock, in both
// streaming modes.
class TestFileStreaming : public QObject
{
    Q_OBJECT

    static constexpr char nothingSent[] =
        "Nothing could be sent to the board to stop the machine: it may still run what the "
        "board holds. Stop it at the machine.";

    QTemporaryDir dir;

    QString writeJob(const QStringList &lines) { return jobfile::writeNew(dir.path(), lines); }

    static void addModes()
    {
        QTest::addColumn<bool>("preload");
        QTest::newRow("wait-for-ok") << false;
        QTest::newRow("preload") << true;
    }

    struct Session
    {
        GCodeProbe g;
        std::shared_ptr<sim::GrblBoard> board;
        int linesBefore = 0;
    };

    static bool connect(Session &s, bool preload,
                        const QString &port = QStringLiteral("sim:grbl-0.9j"))
    {
        s.g.options().aggressivePreload = preload;
        s.board = simfixture::connect(s.g, port);
        if (!s.board)
            return false;
        s.linesBefore = int(s.board->linesRun().size());
        return true;
    }

private slots:
    void initTestCase()
    {
        simfixture::useVirtualClock();
        QVERIFY(dir.isValid());
    }

    void emptyFile()
    {
        Session s;
        QVERIFY(connect(s, false));
        QSignalSpy list(&s.g, &GCode::trafficLine);
        QSignalSpy vis(&s.g, &GCode::setVisCurrLine);
        QSignalSpy progress(&s.g, &GCode::setProgress);
        QSignalSpy timer(&s.g, &GCode::resetTimer);
        QSignalSpy finished(&s.g, &GCode::jobFinished);
        const QString path = writeJob({});

        s.g.sendFile(path);

        QCOMPARE(ints(vis), QList<int>{});
        QCOMPARE(ints(progress), QList<int>({0, 100}));
        QCOMPARE(texts(list).first(), QStringLiteral("Sending file '%1'").arg(path));
        QVERIFY(texts(list).contains(QStringLiteral("Code sent successfully with no errors.")));
        QCOMPARE(timer.count(), 2);
        QCOMPARE(timer.at(0).at(0).toBool(), true);
        QCOMPARE(timer.at(1).at(0).toBool(), false);
        QCOMPARE(finished.count(), 1);
        QVERIFY(simfixture::linesRunSince(*s.board, s.linesBefore).isEmpty());
    }

    // Nothing is sent, yet every line is shown and counted; no status request
    // follows each line (the status is polled on a timer).
    void commentsOnlyWithFilter()
    {
        Session s;
        s.g.options().filterFileCommands = true;
        QVERIFY(connect(s, false));
        QSignalSpy vis(&s.g, &GCode::setVisCurrLine);
        QSignalSpy progress(&s.g, &GCode::setProgress);
        QList<int> statusRequestsAtLine;
        QObject::connect(&s.g, &GCode::setVisCurrLine, &s.g,
                         [&] { statusRequestsAtLine << int(s.board->receivedBytes().count('?')); });

        s.g.sendFile(writeJob({"(first)", "; second", "% (third)"}));

        QCOMPARE(ints(vis), QList<int>({1, 2, 3}));
        QCOMPARE(ints(progress), QList<int>({0, 100}));
        QCOMPARE(statusRequestsAtLine.size(), 3);
        QCOMPARE(statusRequestsAtLine[2], statusRequestsAtLine[0]);
        QVERIFY(simfixture::linesRunSince(*s.board, s.linesBefore).isEmpty());
    }

    // Status requests go out on the timer, not after each line: a request per line
    // would double the board's answers and fill the line back first.
    void statusPolledOnATimer_data() { addModes(); }
    void statusPolledOnATimer()
    {
        QFETCH(bool, preload);
        Session s;
        QVERIFY(connect(s, preload));
        const qsizetype bytesBefore = s.board->receivedBytes().size();
        const std::int64_t start = platform::nowMs();

        s.g.sendFile(writeJob(jobfile::numberedMoves(100)));

        QCOMPARE(simfixture::linesRunSince(*s.board, s.linesBefore), jobfile::numberedMoves(100));
        const std::int64_t elapsed = platform::nowMs() - start;
        const qsizetype requests = s.board->receivedBytes().mid(bytesBefore).count('?');
        QVERIFY2(requests <= elapsed / 200 + 10,
                 qPrintable(QStringLiteral("%1 in %2 ms").arg(requests).arg(elapsed)));
    }

    // The done line and the progress follow the tool, not the lines sent: each
    // line reported done has been run to its end by the board, while the board
    // already holds lines beyond it.
    void progressFollowsTheTool_data() { addModes(); }
    void progressFollowsTheTool()
    {
        QFETCH(bool, preload);
        Session s;
        QVERIFY(connect(s, preload));
        QStringList lines;
        for (int n = 1; n <= 30; ++n) // 5 mm steps along X, each about 0.6 s
            lines << QStringLiteral("G1 X%1 F500").arg(5 * n);
        QList<int> done;
        int sentWhenFirstDone = 0, lastSent = 0;
        bool ahead = false;
        QObject::connect(&s.g, &GCode::setVisCurrLine, &s.g, [&](int line) { lastSent = line; });
        QObject::connect(&s.g, &GCode::setDoneLine, &s.g, [&](int line) {
            if (done.isEmpty())
                sentWhenFirstDone = lastSent;
            done << line;
            // Line n ends at X = 5 n: the tool is there or beyond.
            ahead = ahead || s.board->status().work[0] < 5.0 * line - 0.01;
        });
        // So does the progress: p % of the 30 lines is done at X = 1.5 p.
        QObject::connect(&s.g, &GCode::setProgress, &s.g, [&](int percent) {
            if (percent < 100)
                ahead = ahead || s.board->status().work[0] < 1.5 * percent - 0.01;
        });
        QSignalSpy progress(&s.g, &GCode::setProgress);

        s.g.sendFile(writeJob(lines));

        QVERIFY(!ahead);
        QVERIFY(done.size() > 10); // step by step, not all at the end
        QCOMPARE(done.last(), 30);
        QVERIFY(std::is_sorted(done.begin(), done.end()));
        QVERIFY2(sentWhenFirstDone > done.first() + 5,
                 qPrintable(QString::number(sentWhenFirstDone)));
        const QList<int> percents = ints(progress);
        QVERIFY(std::is_sorted(percents.begin(), percents.end()));
        QCOMPARE(percents.last(), 100);
        QCOMPARE(percents.count(100), 1);
    }

    // With the options' "continue" an error answer is listed and the job goes on.
    void errorReplyOnLine7_data() { addModes(); }
    void errorReplyOnLine7()
    {
        QFETCH(bool, preload);
        Session s;
        s.g.options().onError = ControlParams::OnError::Continue;
        QVERIFY(connect(s, preload));
        s.board->setErrorRule([](int, const QByteArray &line) { return line.contains("X7 "); });
        QSignalSpy list(&s.g, &GCode::trafficLine);
        QSignalSpy full(&s.g, &GCode::trafficLines);

        s.g.sendFile(writeJob(jobfile::numberedMoves(10)));

        QCOMPARE(simfixture::linesRunSince(*s.board, s.linesBefore), jobfile::numberedMoves(10));
        QCOMPARE(s.g.job().errorCount(), 1);
        const QStringList shown = texts(list);
        const int summary =
            int(shown.indexOf("Job finished with 1 error(s); these lines did not run:"));
        QVERIFY2(summary >= 0, qPrintable(shown.join('|')));
        QVERIFY(shown.filter("successfully").isEmpty());
        // The error list is the first list emitted, in both modes: the line number,
        // the board's answer and the line.
        QVERIFY(!full.isEmpty());
        const QStringList entries = full.at(0).at(0).toStringList();
        QCOMPARE(entries, QStringList{"Line 7: error: Unsupported command [for G1 X7 F1000]"});
    }

    // An error answer holds the machine at once (a feed hold before any later line
    // goes out in wait-for-ok mode), and the job waits for the operator: Resume runs
    // it on from the next line, Stop ends it there. With the options' "stop" it ends
    // at once. Every error counted is listed.
    void errorReplyHoldsTheJob_data()
    {
        QTest::addColumn<bool>("preload");
        QTest::addColumn<QString>("answer"); // resume, stop, or the option's stop
        for (const bool preload : {false, true}) {
            const char *mode = preload ? "preload" : "wait-for-ok";
            for (const char *answer : {"resume", "stop", "option"})
                QTest::addRow("%s, %s", mode, answer) << preload << QString(answer);
        }
    }

    void errorReplyHoldsTheJob()
    {
        QFETCH(bool, preload);
        QFETCH(QString, answer);
        Session s;
        if (answer == "option")
            s.g.options().onError = ControlParams::OnError::Stop;
        QVERIFY(connect(s, preload));
        s.board->setErrorRule([](int, const QByteArray &line) { return line.contains("X7 "); });
        const qsizetype before = s.board->receivedBytes().size();
        QList<JobPause> pauses;
        QByteArray receivedAtPause;
        QByteArray stateAtPause;
        QObject::connect(&s.g, &GCode::jobPaused, &s.g, [&](const JobPause &pause) {
            pauses << pause;
            receivedAtPause = s.board->receivedBytes().mid(before);
            stateAtPause = s.board->status().state;
            if (answer == "resume")
                s.g.resumeJob();
            else
                s.g.raiseAbort();
        });
        QSignalSpy resumed(&s.g, &GCode::jobResumed);
        QSignalSpy list(&s.g, &GCode::trafficLine);
        QSignalSpy finished(&s.g, &GCode::jobFinished);

        s.g.sendFile(writeJob(jobfile::numberedMoves(12)));

        const QByteArray received = s.board->receivedBytes().mid(before);
        const qsizetype errorLine = received.indexOf("G1 X7 F1000");
        QVERIFY(errorLine >= 0);
        const QString error = "error: Unsupported command";
        const JobResult r = finished.at(0).at(0).value<JobResult>();
        QCOMPARE(r.errors, QStringList{"Line 7: " + error + " [for G1 X7 F1000]"});
        QVERIFY(!r.succeeded());
        if (answer == "option") {
            QVERIFY(pauses.isEmpty());
            QCOMPARE(r.outcome, JobResult::Outcome::Stopped);
            QCOMPARE(r.errorStopLine, 7);
            QVERIFY2(texts(list).contains("Job stopped at the board's error on line 7: " + error),
                     qPrintable(texts(list).join('|')));
        } else {
            QCOMPARE(pauses.size(), 1);
            QCOMPARE(pauses[0].reason, JobPause::Reason::ErrorReply);
            QCOMPARE(pauses[0].lineNumber, 7);
            QCOMPARE(pauses[0].line, QStringLiteral("G1 X7 F1000"));
            QCOMPARE(pauses[0].error, error);
            QVERIFY2(stateAtPause.startsWith("Hold"), stateAtPause.constData());
            QVERIFY(receivedAtPause.indexOf('!', errorLine) > errorLine);
            QCOMPARE(resumed.count(), answer == "resume" ? 1 : 0);
        }
        // Held at once: in wait-for-ok mode no line after the error went out before
        // the operator answered.
        if (!preload && !pauses.isEmpty())
            QVERIFY(!receivedAtPause.contains("X8 "));
        const QStringList run = simfixture::linesRunSince(*s.board, s.linesBefore);
        if (answer == "resume") {
            QCOMPARE(run, jobfile::numberedMoves(12));
            QVERIFY(received.indexOf('~') > received.indexOf('!'));
            QCOMPARE(r.outcome, JobResult::Outcome::Completed);
        } else {
            QCOMPARE(r.outcome, JobResult::Outcome::Stopped);
            QVERIFY(!run.contains("G1 X12 F1000"));
            if (!preload)
                QCOMPARE(run, jobfile::numberedMoves(7));
        }
    }

    // The units check after a job is no line of the job: a board that refuses its
    // "$$" (a 0.9 board still busy with the last move) adds no error to the job, and
    // every error the summary counts is one it lists.
    void errorToTheUnitsCheckIsNotTheJobs_data() { addModes(); }
    void errorToTheUnitsCheckIsNotTheJobs()
    {
        QFETCH(bool, preload);
        Session s;
        QVERIFY(connect(s, preload));
        s.board->setErrorRule([](int, const QByteArray &line) { return line == "$$"; });
        QSignalSpy list(&s.g, &GCode::trafficLine);
        QSignalSpy finished(&s.g, &GCode::jobFinished);

        s.g.sendFile(writeJob(jobfile::numberedMoves(3)));

        QVERIFY(s.board->linesRun().mid(s.linesBefore).contains("$$"));
        const JobResult r = finished.at(0).at(0).value<JobResult>();
        QCOMPARE(r.errorReplies, 0);
        QVERIFY(r.succeeded());
        QVERIFY2(texts(list).contains("Code sent successfully with no errors."),
                 qPrintable(texts(list).join('|')));
    }

    // A numbered error comes with the program's explanation, in the traffic list and
    // in the summary's list, with the line number and the line.
    void errorExplainedOn11()
    {
        Session s;
        s.g.options().onError = ControlParams::OnError::Continue;
        QVERIFY(connect(s, true, QStringLiteral("sim:grbl-1.1h")));
        QSignalSpy list(&s.g, &GCode::trafficLine);
        QSignalSpy finished(&s.g, &GCode::jobFinished);

        s.g.sendFile(writeJob({"G21", "G99 X1", "G0 X1"}));

        const QString entry =
            QStringLiteral("Line 2: error:20 \u2014 unsupported G-code command [for G99 X1]");
        QVERIFY2(texts(list).contains(entry), qPrintable(texts(list).join('|')));
        QCOMPARE(finished.at(0).at(0).value<JobResult>().errors, QStringList{entry});
    }

    // Stop (abort only): the line being handled completes, nothing after it goes.
    void stopDuringJob_data() { addModes(); }
    void stopDuringJob()
    {
        QFETCH(bool, preload);
        Session s;
        s.g.options().filterFileCommands = true;
        QVERIFY(connect(s, preload));
        QObject::connect(&s.g, &GCode::setVisCurrLine, &s.g, [&](int line) {
            if (line == 3)
                s.g.raiseAbort();
        });
        QSignalSpy list(&s.g, &GCode::trafficLine);
        QSignalSpy progress(&s.g, &GCode::setProgress);
        QSignalSpy finished(&s.g, &GCode::jobFinished);

        QStringList lines = jobfile::numberedMoves(6);
        lines[0] += " Q1"; // a filter report that the summary must not list
        s.g.sendFile(writeJob(lines));

        QCOMPARE(simfixture::linesRunSince(*s.board, s.linesBefore), jobfile::numberedMoves(3));
        const QStringList shown = texts(list);
        QVERIFY(shown.contains(QStringLiteral("Process interrupted.")));
        QVERIFY(std::none_of(shown.begin(), shown.end(), [](const QString &l) {
            return l.startsWith("Filtered") || l.startsWith("Code sent");
        }));
        QVERIFY(!ints(progress).contains(100));
        QCOMPARE(finished.count(), 1);
    }

    // Stop in preload mode stops the machine: a feed hold, then a reset, so the
    // lines already in the board do not run on. The queue is empty afterwards and
    // each later command gets its own reply.
    void stopInPreloadHaltsTheMachine()
    {
        Session s;
        QVERIFY(connect(s, true));
        QObject::connect(&s.g, &GCode::setVisCurrLine, &s.g, [&](int line) {
            if (line == 30)
                s.g.raiseAbort();
        });
        QStringList lines;
        for (int n = 1; n <= 60; ++n)
            lines << QStringLiteral("G1 X%1 Y%2 F3000").arg(n % 7).arg(n % 5);
        QSignalSpy list(&s.g, &GCode::trafficLine);
        QSignalSpy finished(&s.g, &GCode::jobFinished);

        s.g.sendFile(writeJob(lines));

        QVERIFY(texts(list).contains(QStringLiteral("Process interrupted.")));
        QVERIFY(s.g.job().queue().isEmpty());
        QVERIFY(!s.board->moving());
        const QStringList run = simfixture::linesRunSince(*s.board, s.linesBefore);
        QCOMPARE(run, lines.mid(0, run.size())); // in order, and nothing from line 30 on
        QVERIFY(run.size() < 30);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(0).value<JobResult>().outcome, JobResult::Outcome::Stopped);
        list.clear();
        s.g.sendManualCommand(QStringLiteral("$G"));
        // The reset brought the parser back to its start-up state.
        QVERIFY2(texts(list).join('\n').startsWith("[G0 G54"), qPrintable(texts(list).join('\n')));
    }

    // Reset (abort and reset) cuts the wait for the line short, and nothing is
    // written after it; the exchange clears the reset once it has acted on it, so
    // the job still ends. In preload mode the lines that found room together go
    // out in one write: those sent with line 3 may run, no line after them.
    void resetDuringJob_data() { addModes(); }
    void resetDuringJob()
    {
        QFETCH(bool, preload);
        Session s;
        QVERIFY(connect(s, preload));
        GCodeProbe &g = s.g;
        s.board->setErrorRule([&g](int, const QByteArray &line) {
            if (line.contains("X3 ")) {
                g.raiseAbort();
                g.raiseReset();
            }
            return false;
        });
        QSignalSpy list(&s.g, &GCode::trafficLine);
        QSignalSpy finished(&s.g, &GCode::jobFinished);

        s.g.sendFile(writeJob(jobfile::numberedMoves(60)));

        const QStringList run = simfixture::linesRunSince(*s.board, s.linesBefore);
        QCOMPARE(run, jobfile::numberedMoves(int(run.size())));
        QVERIFY2(run.size() >= 3 && run.size() <= (preload ? 12 : 3), qPrintable(run.join('|')));
        const QStringList shown = texts(list);
        if (!preload)
            QVERIFY2(shown.contains("Wait interrupted by user"), qPrintable(shown.join('|')));
        QVERIFY(shown.contains(QStringLiteral("Process interrupted.")));
        QCOMPARE(finished.count(), 1);
        QVERIFY(!s.g.resetPending());
    }

    // A reset (or a close of the port) during a job does not wait until the board
    // has run the lines it holds: the job ends with the machine still moving, so
    // the reset that follows in the queue stops it. The request may come during
    // the wait for a line, between two lines, or once every line is out, while the
    // job waits for the machine to run them out (not a job that completed).
    void resetDoesNotWaitForTheBuffer_data()
    {
        QTest::addColumn<bool>("preload");
        QTest::addColumn<int>("when");
        for (const bool preload : {false, true}) {
            const char *mode = preload ? "preload" : "wait-for-ok";
            QTest::addRow("%s, during the wait for a line", mode) << preload << 0;
            QTest::addRow("%s, between lines", mode) << preload << 1;
            QTest::addRow("%s, as a line goes out", mode) << preload << 2;
            QTest::addRow("%s, after the last line", mode) << preload << 3;
        }
    }
    void resetDoesNotWaitForTheBuffer()
    {
        QFETCH(bool, preload);
        QFETCH(int, when);
        Session s;
        QVERIFY(connect(s, preload));
        GCodeProbe &g = s.g;
        const QString cue = QStringLiteral("G1 X30 Y0 F3000");
        const auto request = [&g] {
            g.raiseAbort();
            g.raiseReset();
        };
        if (when == 0) {
            s.board->setErrorRule([&](int, const QByteArray &line) {
                if (line == cue.toLatin1())
                    request();
                return false;
            });
        } else if (when == 1) {
            QObject::connect(&g, &GCode::setVisCurrLine, &g, [&](int line) {
                if (line == 30)
                    request();
            });
        } else if (when == 3) {
            // The board has taken every line; the job waits for its last answers
            // or for the machine to run out its lines.
            QObject::connect(&g, &GCode::updateCoordinates, &g, [&] {
                if (!g.stopPending() &&
                    simfixture::linesRunSince(*s.board, s.linesBefore).size() == 60)
                    request();
            });
        } else {
            // Early in the job, with the answers late: the exchange finds room and
            // nothing to read, so no wait loop looks at the request.
            s.board->setReplyDelayMs(500);
            QObject::connect(&g, &GCode::trafficSent, &g, [&](const QString &line) {
                if (line.trimmed() == QLatin1String("G1 X3 Y5 F3000"))
                    request();
            });
        }
        QStringList lines;
        for (int n = 1; n <= 60; ++n)
            lines << QStringLiteral("G1 X%1 Y%2 F3000").arg(n).arg(n % 2 ? 5 : 0);
        QSignalSpy list(&s.g, &GCode::trafficLine);
        QSignalSpy finished(&s.g, &GCode::jobFinished);
        const qsizetype before = s.board->receivedBytes().size();

        s.g.sendFile(writeJob(lines));

        QVERIFY(texts(list).contains(QStringLiteral("Process interrupted.")));
        QVERIFY(s.board->moving());
        // No idle wait and units check after the job. The only "$G" is the job's
        // own check of its answers, right behind its last line (status polls aside).
        const QByteArray received = s.board->receivedBytes().mid(before);
        const qsizetype check = received.indexOf("$G");
        if (check >= 0) {
            QCOMPARE(received.lastIndexOf("$G"), check);
            const QByteArray lastLine = QByteArray("G1 X60 Y0 F3000") + grbl::lineTerminator;
            const qsizetype last = received.lastIndexOf(lastLine);
            QVERIFY(last >= 0);
            QVERIFY(received.mid(last + lastLine.size(), check - last - lastLine.size())
                        .replace('?', "")
                        .isEmpty());
        }
        QCOMPARE(finished.count(), 1);
    }

    // Closing the application (all three flags): the job ends without a summary,
    // without the idle wait and units check, and without jobFinished.
    void shutdownDuringJob_data() { addModes(); }
    void shutdownDuringJob()
    {
        QFETCH(bool, preload);
        Session s;
        QVERIFY(connect(s, preload));
        QObject::connect(&s.g, &GCode::setVisCurrLine, &s.g, [&](int line) {
            if (line == 3) {
                s.g.raiseAbort();
                s.g.raiseReset();
                s.g.raiseShutdown();
            }
        });
        QSignalSpy list(&s.g, &GCode::trafficLine);
        QSignalSpy msg(&s.g, &GCode::sendMsg);
        QSignalSpy finished(&s.g, &GCode::jobFinished);
        const qsizetype before = s.board->receivedBytes().size();

        s.g.sendFile(writeJob(jobfile::numberedMoves(6)));

        const QStringList run = simfixture::linesRunSince(*s.board, s.linesBefore);
        QVERIFY2(run.size() <= 3 && run == jobfile::numberedMoves(int(run.size())),
                 qPrintable(run.join('|')));
        const QStringList shown = texts(list) + texts(msg);
        QVERIFY2(std::none_of(shown.begin(), shown.end(),
                              [](const QString &l) {
                                  return l.startsWith("Code sent") || l.startsWith("Process") ||
                                         l.startsWith("Job incomplete");
                              }),
                 qPrintable(shown.join('|')));
        QVERIFY(!s.board->receivedBytes().mid(before).contains("$G"));
        QCOMPARE(finished.count(), 0);
    }

    // The filter removes what the board does not execute, the program delimiters
    // among it, and lists its notes with their counts.
    void filteredJobSummary()
    {
        Session s;
        s.g.options().filterFileCommands = true;
        QVERIFY(connect(s, false));
        QSignalSpy list(&s.g, &GCode::trafficLine);
        QSignalSpy full(&s.g, &GCode::trafficLines);

        s.g.sendFile(writeJob({"%", "N10 G21 G90", "N20 T1 M62", "N30 G0 X2 (corner)",
                               "N50 G1 X3 F500 Q7", "N60 M30", "%"}));

        QCOMPARE(simfixture::linesRunSince(*s.board, s.linesBefore),
                 QStringList({"G21 G90", "T1", "G0 X2", "G1 X3 F500", "M30"}));
        const QStringList shown = texts(list);
        const int summary = int(shown.indexOf("Code sent successfully with no errors."));
        QVERIFY2(summary >= 0, qPrintable(shown.join('|')));
        QCOMPARE(shown.value(summary + 1), QStringLiteral("Filtered 4 commands:"));
        QVERIFY(!full.isEmpty());
        QCOMPARE(full.at(0).at(0).toStringList(),
                 QStringList({"Removed program delimiter '%' (2 times)",
                              "Removed unsupported M command 'M62'",
                              "Removed unsupported command 'Q7'"}));
    }

    // The character count keeps the board's 128-byte buffer from overflowing, and
    // every line arrives whole and in order, with several lines in flight.
    void preloadKeepsBufferAndOrder()
    {
        Session s;
        QVERIFY(connect(s, true));
        QStringList lines;
        for (int i = 0; i < 150; ++i)
            lines << QStringLiteral("G1 X%1 Y%2 F6000").arg(i % 17).arg((i * 7) % 13);
        int mostInFlight = 0;
        QObject::connect(&s.g, &GCode::setVisCurrLine, &s.g, [&] {
            mostInFlight = std::max(mostInFlight, int(s.g.job().queue().size()));
        });

        s.g.sendFile(writeJob(lines));

        QVERIFY(!s.board->overflowed());
        QCOMPARE(simfixture::linesRunSince(*s.board, s.linesBefore), lines);
        QVERIFY2(mostInFlight > 3, qPrintable(QString::number(mostInFlight)));
        QCOMPARE(s.g.job().errorCount(), 0);
    }

    // A stop asked for before the job began ends it before its first line, and is
    // used up with it: the next job runs.
    void stopBeforeTheFirstLine_data() { addModes(); }
    void stopBeforeTheFirstLine()
    {
        QFETCH(bool, preload);
        Session s;
        QVERIFY(connect(s, preload));
        QSignalSpy finished(&s.g, &GCode::jobFinished);
        QSignalSpy list(&s.g, &GCode::trafficLine);

        s.g.raiseAbort();
        s.g.sendFile(writeJob(jobfile::numberedMoves(5)));

        QVERIFY(simfixture::linesRunSince(*s.board, s.linesBefore).isEmpty());
        QCOMPARE(finished.count(), 1);
        const JobResult r = finished.at(0).at(0).value<JobResult>();
        QCOMPARE(r.outcome, JobResult::Outcome::Stopped);
        QCOMPARE(r.linesSent, 0);
        QVERIFY(texts(list).contains(QStringLiteral("Process interrupted.")));

        s.g.sendFile(writeJob(jobfile::numberedMoves(5)));
        QCOMPARE(simfixture::linesRunSince(*s.board, s.linesBefore), jobfile::numberedMoves(5));
    }

    // Stop, Start, Stop: a stop raised while the first job is still stopping (its
    // machine being held and reset) is kept for the job asked for next, which then
    // ends before its first line.
    void stopStartStop()
    {
        Session s;
        QVERIFY(connect(s, true));
        QObject::connect(&s.g, &GCode::setVisCurrLine, &s.g, [&](int line) {
            if (line == 3)
                s.g.raiseAbort();
        });
        bool secondStop = false;
        QObject::connect(&s.g, &GCode::trafficLine, &s.g, [&](const QString &line) {
            if (!secondStop && line.startsWith(QLatin1String("The board was halted"))) {
                secondStop = true;
                s.g.raiseAbort();
            }
        });
        QSignalSpy finished(&s.g, &GCode::jobFinished);

        s.g.sendFile(writeJob(jobfile::numberedMoves(10)));
        QVERIFY(secondStop);
        const int before = int(s.board->linesRun().size());
        s.g.sendFile(writeJob(jobfile::numberedMoves(10)));

        QVERIFY(simfixture::linesRunSince(*s.board, before).isEmpty());
        QCOMPARE(finished.count(), 2);
        QCOMPARE(finished.at(1).at(0).value<JobResult>().outcome, JobResult::Outcome::Stopped);
        QCOMPARE(finished.at(1).at(0).value<JobResult>().linesSent, 0);
    }

    // A line longer than the preload room (here padded with spaces, which the
    // board leaves out as it reads) goes once everything before it is answered, as
    // it would in wait-for-ok mode, instead of waiting for room that never comes.
    void lineLongerThanTheRoom_data() { addModes(); }
    void lineLongerThanTheRoom()
    {
        QFETCH(bool, preload);
        Session s;
        s.g.options().responseWaitTime = 1;
        QVERIFY(connect(s, preload));
        QStringList lines = jobfile::numberedMoves(6);
        lines.insert(3, "G1 X9" + QString(140, ' ') + "F1000");
        QSignalSpy finished(&s.g, &GCode::jobFinished);

        s.g.sendFile(writeJob(lines));

        QCOMPARE(simfixture::linesRunSince(*s.board, s.linesBefore), lines);
        QVERIFY(!s.board->overflowed());
        QVERIFY(finished.at(0).at(0).value<JobResult>().succeeded());
    }

    // A job that ends on a line it cannot send (too long for the board) has still
    // sent the lines before it: they are written then, and none is left to go out
    // ahead of the operator's next command.
    void failedLineLeavesNothingBehind()
    {
        Session s;
        s.g.options().responseWaitTime = 1;
        QVERIFY(connect(s, true));
        QStringList lines = jobfile::numberedMoves(5);
        lines.insert(2, "G1 X9." + QString(90, '0') + " F1000");
        QSignalSpy finished(&s.g, &GCode::jobFinished);
        const qsizetype before = s.board->receivedBytes().size();

        s.g.sendFile(writeJob(lines));

        const JobResult r = finished.at(0).at(0).value<JobResult>();
        QCOMPARE(r.outcome, JobResult::Outcome::Stopped);
        QCOMPARE(r.refusedLine, 3);
        QCOMPARE(r.linesSent, 2);
        const QByteArray duringJob = s.board->receivedBytes().mid(before);
        QVERIFY(duringJob.contains("G1 X1 F1000\rG1 X2 F1000\r"));
        const qsizetype afterJob = s.board->receivedBytes().size();
        QVERIFY(s.g.sendCommand("G0 Y7"));
        QCOMPARE(s.board->receivedBytes().mid(afterJob).replace("?", ""), QByteArray("G0 Y7\r"));
    }

    // A job that fails with every line it wrote answered (the port takes nothing
    // more, in wait-for-ok mode) says it is incomplete, that nothing could halt the
    // board, and where it stopped, with no count of lines never acknowledged.
    void failedWithEveryLineAnswered()
    {
        Session s;
        QVERIFY(connect(s, false));
        QObject::connect(&s.g, &GCode::setVisCurrLine, &s.g, [&](int line) {
            if (line == 3)
                s.board->setWritesRefused(true);
        });
        QSignalSpy list(&s.g, &GCode::trafficLine);

        s.g.sendFile(writeJob(jobfile::numberedMoves(6)));

        const QStringList shown = texts(list);
        QCOMPARE(shown.mid(shown.indexOf("Sending to port failed")),
                 QStringList({"Sending to port failed", "Job incomplete.", nothingSent,
                              "Stopped after line 2 of 6.",
                              "The tool was on line 1 when the board was last heard; lines 1-2 "
                              "were in the board and may still run."}));
    }

    // Long moves: the board keeps reporting that it runs, so waits that span
    // several moves (far longer than the response wait) never fail.
    void slowMovesSucceed_data() { addModes(); }
    void slowMovesSucceed()
    {
        QFETCH(bool, preload);
        Session s;
        s.g.options().responseWaitTime = 5; // 10 s of silence allowed
        QVERIFY(connect(s, preload));
        QStringList lines;
        for (int n = 0; n < 40; ++n) // 19 mm at F60: 19 s each
            lines << QString::fromLatin1(n % 2 ? "G1 X0 F60" : "G1 X19 F60");
        QSignalSpy finished(&s.g, &GCode::jobFinished);
        QSignalSpy list(&s.g, &GCode::trafficLine);

        const std::int64_t start = platform::nowMs();
        s.g.sendFile(writeJob(lines));

        QVERIFY(platform::nowMs() - start > 40 * 19000);
        QCOMPARE(simfixture::linesRunSince(*s.board, s.linesBefore), lines);
        QCOMPARE(finished.count(), 1);
        QVERIFY(finished.at(0).at(0).value<JobResult>().succeeded());
        QVERIFY(texts(list).contains(QStringLiteral("Code sent successfully with no errors.")));
        QVERIFY(!texts(list).contains(QStringLiteral("Wait for ok failed")));
    }

    // A board that falls silent mid-job: no line waiting for room is written, the
    // job ends within the response wait (no drain, no wait for the machine), and
    // its summary says how far it got.
    void silentBoardEndsTheJobWithinTheWait_data() { addModes(); }
    void silentBoardEndsTheJobWithinTheWait()
    {
        QFETCH(bool, preload);
        Session s;
        s.g.options().responseWaitTime = 1;
        QVERIFY(connect(s, preload));
        std::int64_t mutedAt = -1, endedAt = -1;
        QObject::connect(&s.g, &GCode::setVisCurrLine, &s.g, [&](int line) {
            if (line == 20) {
                s.board->setMute(true);
                mutedAt = platform::nowMs();
            }
        });
        QObject::connect(&s.g, &GCode::jobFinished, &s.g, [&] { endedAt = platform::nowMs(); });
        QSignalSpy finished(&s.g, &GCode::jobFinished);
        QSignalSpy list(&s.g, &GCode::trafficLine);

        s.g.sendFile(writeJob(jobfile::numberedMoves(60)));

        // Then the machine is halted: its feed held for as long as it could need to
        // stop (no report says it has), then reset; the mute board's banner is not
        // waited for long.
        QVERIFY2(endedAt - mutedAt <= 2000 + 6000, qPrintable(QString::number(endedAt - mutedAt)));
        QVERIFY(s.board->resetCount() > 0);
        QVERIFY(!s.board->moving());
        const JobResult r = finished.at(0).at(0).value<JobResult>();
        QCOMPARE(r.outcome, JobResult::Outcome::Incomplete);
        QVERIFY(r.unanswered >= 1);
        QVERIFY(r.lastLineTaken < 60);
        QCOMPARE(r.linesSent + (preload ? 1 : 0), r.lastLineTaken);
        const QStringList shown = texts(list);
        QVERIFY(shown.contains(QStringLiteral("Wait for ok failed")));
        QVERIFY(std::any_of(shown.begin(), shown.end(), [](const QString &l) {
            return l.startsWith(QLatin1String("Stopped after line"));
        }));
    }

    // A carriage return alone ends a line wherever it stands, as it does for the
    // board: lines with carriage returns inside, or a file of carriage returns
    // only, go out as the board will read them, and preload counts what is really
    // in flight, so a full buffer never overflows.
    void loneCarriageReturnsEndLines_data()
    {
        QTest::addColumn<QByteArray>("ending");
        QTest::addColumn<QByteArray>("inside");
        QTest::newRow("CR inside LF lines") << QByteArray("\n") << QByteArray("\r");
        QTest::newRow("CR only") << QByteArray("\r") << QByteArray("\r");
        QTest::newRow("CR LF") << QByteArray("\r\n") << QByteArray("\r");
    }
    void loneCarriageReturnsEndLines()
    {
        QFETCH(QByteArray, ending);
        QFETCH(QByteArray, inside);
        Session s;
        QVERIFY(connect(s, true));
        QByteArray bytes;
        QStringList expected;
        for (int n = 1; n <= 200; ++n) {
            const QByteArray first = "G1 X" + QByteArray::number(n % 11) + " F6000";
            const QByteArray second = "G1 Y" + QByteArray::number(n % 7);
            if (n % 10 == 0) {
                bytes += first + inside + second + ending;
                expected << QString::fromLatin1(first) << QString::fromLatin1(second);
            } else {
                bytes += first + ending;
                expected << QString::fromLatin1(first);
            }
        }
        const QString path =
            dir.filePath(QStringLiteral("cr-%1.gcode").arg(QTest::currentDataTag()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        QSignalSpy finished(&s.g, &GCode::jobFinished);

        s.g.sendFile(path);

        QVERIFY(!s.board->overflowed());
        QCOMPARE(simfixture::linesRunSince(*s.board, s.linesBefore), expected);
        const JobResult r = finished.at(0).at(0).value<JobResult>();
        QVERIFY(r.succeeded());
        QCOMPARE(r.fileLines, int(expected.size()));
    }

    // One lost "ok", or one line the board lost, anywhere in the job: never a success.
    // The job ends incomplete with one line unacknowledged, and the lines it names
    // hold the one that was lost; in preload mode, where answers carry no number,
    // the job says it cannot tell which of them.
    void lostAnswerAnywhere_data()
    {
        QTest::addColumn<bool>("preload");
        QTest::addColumn<bool>("swallow");
        QTest::addColumn<int>("line");
        for (const bool preload : {false, true})
            for (const bool swallow : {false, true})
                for (const int line : {1, 250, 300}) {
                    QTest::addRow("%s, %s line %d", preload ? "preload" : "wait-for-ok",
                                  swallow ? "swallowed" : "lost answer to", line)
                        << preload << swallow << line;
                }
    }
    void lostAnswerAnywhere()
    {
        QFETCH(bool, preload);
        QFETCH(bool, swallow);
        QFETCH(int, line);
        Session s;
        // A long silence allowed (20 s), so that a loss found only after it shows.
        const int responseWait = 10;
        s.g.options().responseWaitTime = responseWait;
        QVERIFY(connect(s, preload));
        const QStringList lines = jobfile::numberedMoves(300);
        const QByteArray target = lines.at(line - 1).toLatin1();
        bool struck = false;
        const auto once = [&struck, target](int, const QByteArray &received) {
            if (struck || received != target)
                return false;
            struck = true;
            return true;
        };
        if (swallow)
            s.board->setSwallowRule(once);
        else
            s.board->setDropAnswerRule(once);
        QSignalSpy finished(&s.g, &GCode::jobFinished);
        QSignalSpy list(&s.g, &GCode::trafficLine);
        std::int64_t lastTakenAt = 0;
        std::int64_t endedAt = 0;
        QObject::connect(&s.g, &GCode::setVisCurrLine, &s.g,
                         [&lastTakenAt] { lastTakenAt = platform::nowMs(); });
        QObject::connect(&s.g, &GCode::jobFinished, &s.g,
                         [&endedAt] { endedAt = platform::nowMs(); });

        s.g.sendFile(writeJob(lines));

        QVERIFY(struck);
        const JobResult r = finished.at(0).at(0).value<JobResult>();
        QCOMPARE(r.outcome, JobResult::Outcome::Incomplete);
        QCOMPARE(r.unanswered, 1);
        QVERIFY2(r.firstUnanswered <= line && line <= r.lastUnanswered,
                 qPrintable(QStringLiteral("%1-%2").arg(r.firstUnanswered).arg(r.lastUnanswered)));
        QCOMPARE(r.unansweredExact, !preload);
        QVERIFY(r.lastUnanswered - r.firstUnanswered < 200);
        // In preload the loss shows when the reply of the check queued after the
        // lines comes, not after the silence the options allow.
        if (preload)
            QVERIFY2(endedAt - lastTakenAt < responseWait * grbl::silencePerWaitCountMs,
                     qPrintable(QString::number(endedAt - lastTakenAt)));
        const QStringList shown = texts(list);
        QVERIFY(shown.contains(
            QStringLiteral("Job incomplete: 1 line(s) were never acknowledged by the board.")));
        QVERIFY(std::none_of(shown.begin(), shown.end(), [](const QString &l) {
            return l.startsWith(QLatin1String("Code sent successfully"));
        }));
    }

    // Preload lines that find room at once leave in one write, so a pseudo-terminal
    // or an adapter is not asked for a write per line; they still arrive whole, in
    // order, within the room. (The board's motion is made fast enough that its
    // answers, not its planner, set the pace.)
    void roomyLinesLeaveTogether()
    {
        int writes = 0;
        SerialLink::setDeviceFactory([&writes](const QString &name, qint32 rate) {
            return std::unique_ptr<SerialDevice>(
                new CountingDevice(sim::openSimulatedDevice(name, rate), writes));
        });
        Session s;
        const bool connected = connect(s, true);
        sim::installSimulatedPorts();
        QVERIFY(connected);
        for (const char *setting : {"$110=1000000000", "$120=1000000000"})
            QVERIFY(s.g.sendCommand(QString::fromLatin1(setting)));
        QStringList lines;
        for (int n = 1; n <= 100; ++n)
            lines << QStringLiteral("G1 X%1 F900000").arg(n);
        writes = 0;

        s.g.sendFile(writeJob(lines));

        QCOMPARE(simfixture::linesRunSince(*s.board, s.linesBefore), lines);
        QVERIFY(!s.board->overflowed());
        QVERIFY2(writes < 60, qPrintable(QString::number(writes)));
    }

    // How far a job got, as its summary says it: the lines named, with thousands
    // grouped, and whether the job ended early.
    void progressText_data()
    {
        QTest::addColumn<int>("outcome");
        QTest::addColumn<int>("fileLines");
        QTest::addColumn<int>("lastLineSent");
        QTest::addColumn<int>("unanswered");
        QTest::addColumn<int>("firstUnanswered");
        QTest::addColumn<int>("lastUnanswered");
        QTest::addColumn<bool>("exact");
        QTest::addColumn<QString>("text");
        const int completed = int(JobResult::Outcome::Completed);
        const int stopped = int(JobResult::Outcome::Stopped);
        const int incomplete = int(JobResult::Outcome::Incomplete);
        const int lost = int(JobResult::Outcome::Lost);
        QTest::newRow("ran whole") << completed << 10 << 10 << 0 << 0 << 0 << true << "";
        QTest::newRow("stopped before the first line")
            << stopped << 20000 << 0 << 0 << 0 << 0 << true << "Stopped before line 1 of 20,000.";
        QTest::newRow("stopped on the last line")
            << stopped << 10 << 10 << 0 << 0 << 0 << true << "Stopped after line 10 of 10.";
        QTest::newRow("lost part-way") << lost << 20000 << 1234 << 0 << 0 << 0 << true
                                       << "Stopped after line 1,234 of 20,000.";
        QTest::newRow("one unconfirmed") << incomplete << 10 << 10 << 1 << 7 << 7 << true
                                         << "Line 7 was sent but not confirmed.";
        QTest::newRow("one unconfirmed, ended early")
            << incomplete << 10 << 8 << 1 << 8 << 8 << true
            << "Stopped after line 8 of 10; line 8 was sent but not confirmed.";
        QTest::newRow("several unconfirmed") << incomplete << 10 << 10 << 3 << 4 << 9 << true
                                             << "Lines 4-9 were sent but not confirmed.";
        QTest::newRow("several unconfirmed, ended early")
            << incomplete << 12000 << 9000 << 3 << 1400 << 9000 << true
            << "Stopped after line 9,000 of 12,000; lines 1,400-9,000 were sent but not "
               "confirmed.";
        QTest::newRow("answers lost somewhere")
            << incomplete << 300 << 300 << 1 << 201 << 300 << false
            << "1 of lines 201-300 were sent but not confirmed, and the board's answers do not "
               "say which.";
        QTest::newRow("answers lost somewhere, stopped")
            << stopped << 300 << 250 << 2 << 201 << 250 << false
            << "Stopped after line 250 of 300; 2 of lines 201-250 were sent but not confirmed, "
               "and the board's answers do not say which.";
    }

    void progressText()
    {
        QFETCH(int, outcome);
        QFETCH(int, fileLines);
        QFETCH(int, lastLineSent);
        QFETCH(int, unanswered);
        QFETCH(int, firstUnanswered);
        QFETCH(int, lastUnanswered);
        QFETCH(bool, exact);
        QFETCH(QString, text);
        JobResult r;
        r.outcome = JobResult::Outcome(outcome);
        r.fileLines = fileLines;
        r.lastLineSent = lastLineSent;
        r.unanswered = unanswered;
        r.firstUnanswered = firstUnanswered;
        r.lastUnanswered = lastUnanswered;
        r.unansweredExact = exact;
        QCOMPARE(GCodeProbe::jobProgressText(r), text);
    }

    void unreadableFile()
    {
        Session s;
        QVERIFY(connect(s, false));
        QSignalSpy list(&s.g, &GCode::trafficLine);
        QSignalSpy timer(&s.g, &GCode::resetTimer);
        QSignalSpy finished(&s.g, &GCode::jobFinished);
        const QString path = dir.filePath("missing.gcode");

        s.g.sendFile(path);

        const QStringList shown = texts(list);
        QCOMPARE(shown.value(1), QStringLiteral("Can't open file '%1'").arg(path));
        QVERIFY(std::none_of(shown.begin(), shown.end(),
                             [](const QString &l) { return l.startsWith("Code sent"); }));
        QCOMPARE(timer.count(), 0);
        QCOMPARE(finished.count(), 1);
    }

    // Lines that were never answered may never have run: the job must not be
    // reported as sent.
    void unacknowledgedLines()
    {
        Session s;
        s.g.options().responseWaitTime = 1;
        QVERIFY(connect(s, true));
        s.board->setMute(true);
        QSignalSpy list(&s.g, &GCode::trafficLine);
        QSignalSpy progress(&s.g, &GCode::setProgress);
        // The drain's budget on the virtual clock: from the last line to the feed hold
        // that halts the silent board.
        std::int64_t lastLineAt = 0, stoppedAt = 0;
        QObject::connect(&s.g, &GCode::setVisCurrLine, &s.g,
                         [&] { lastLineAt = platform::nowMs(); });
        QObject::connect(&s.g, &GCode::trafficSent, &s.g, [&](const QString &sent) {
            if (sent == "(feed hold)" && stoppedAt == 0)
                stoppedAt = platform::nowMs();
        });

        // Nine lines fit the board's buffer.
        QSignalSpy finished(&s.g, &GCode::jobFinished);
        s.g.sendFile(writeJob(jobfile::numberedMoves(9)));

        // The drain ends on the board's silence for the response wait, and the
        // machine is not waited for afterwards: it is halted.
        QCOMPARE(stoppedAt - lastLineAt, std::int64_t(2000));

        const QStringList shown = texts(list);
        QVERIFY2(shown.contains(QStringLiteral("Job incomplete: 9 line(s) were never "
                                               "acknowledged by the board.")),
                 qPrintable(shown.join('|')));
        QVERIFY(shown.contains(QStringLiteral("Lines 1-9 were sent but not confirmed.")));
        QCOMPARE(finished.count(), 1);
        const JobResult r = finished.at(0).at(0).value<JobResult>();
        QCOMPARE(r.outcome, JobResult::Outcome::Incomplete);
        QCOMPARE(r.unanswered, 9);
        QCOMPARE(r.linesSent, 9);
        QVERIFY(std::none_of(shown.begin(), shown.end(),
                             [](const QString &l) { return l.startsWith("Code sent"); }));
        QVERIFY(!ints(progress).contains(100));
    }
};

QTEST_GUILESS_MAIN(TestFileStreaming)
#include "tst_filestreaming.moc"
