#include "support/gcodeprobe.h"
#include "support/jobfile.h"
#include "support/simfixture.h"
#include "support/spyargs.h"

#include "sim/executedmove.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

// Line preparation as a job meets it: files streamed to the simulated 0.9j board on
// the virtual clock, and what the board received in the end.
class TestLinePreparationJob : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    QString writeJob(const QStringList &lines) { return jobfile::writeNew(dir.path(), lines); }

    struct Session
    {
        GCodeProbe g;
        std::shared_ptr<sim::GrblBoard> board;
        int linesBefore = 0;
        qsizetype bytesBefore = 0;
    };

    static bool connect(Session &s, bool preload)
    {
        s.g.options().aggressivePreload = preload;
        s.board = simfixture::connect(s.g);
        if (!s.board)
            return false;
        s.linesBefore = int(s.board->linesRun().size());
        s.bytesBefore = s.board->receivedBytes().size();
        return true;
    }

    static void addModes()
    {
        QTest::addColumn<bool>("preload");
        QTest::newRow("wait-for-ok") << false;
        QTest::newRow("preload") << true;
    }

private slots:
    void initTestCase()
    {
        simfixture::useVirtualClock();
        QVERIFY(dir.isValid());
    }

    // A "!" in a comment would hold the feed and a CTRL-X reset the board mid-job:
    // both reach the board without them, and the job succeeds.
    void realTimeBytesLeaveComments_data() { addModes(); }
    void realTimeBytesLeaveComments()
    {
        QFETCH(bool, preload);
        Session s;
        QVERIFY(connect(s, preload));
        const int resets = s.board->resetCount();
        QSignalSpy list(&s.g, &GCode::trafficLine);

        s.g.sendFile(writeJob({"G1 X1 F1000 (Attention! check clamp)",
                               QStringLiteral("(\x18") + "reset) G1 X2", "G1 X3 F1000"}));

        QCOMPARE(
            simfixture::linesRunSince(*s.board, s.linesBefore),
            QStringList({"G1 X1 F1000 (Attention check clamp)", "(reset) G1 X2", "G1 X3 F1000"}));
        const QByteArray received = s.board->receivedBytes().mid(s.bytesBefore);
        QVERIFY(!received.contains('!'));
        QVERIFY(!received.contains('\x18'));
        QCOMPARE(s.board->resetCount(), resets);
        QVERIFY2(texts(list).contains("Code sent successfully with no errors."),
                 qPrintable(texts(list).join('|')));
    }

    // A line the program will not send stops the job before it: nothing after it
    // reaches the board (in preload mode neither), the machine is halted, and the
    // summary names the line and why, as the job's result does for a restart.
    void unsendableLineStopsTheJob_data()
    {
        QTest::addColumn<bool>("preload");
        QTest::addColumn<bool>("filter");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("reason");
        // On 0.9 the tail beyond the line buffer would run as a line of its own: a
        // plunge to Z-5.
        const QString tooLong = "G1 X2 Y2." + QString(73, '0') + " Z-5";
        for (const bool preload : {false, true}) {
            const char *mode = preload ? "preload" : "wait-for-ok";
            QTest::addRow("real-time byte, %s", mode)
                << preload << false << "G1 X2 F1000 !"
                << "contains the real-time character '!' outside a comment";
            QTest::addRow("tool offset the board lacks, %s", mode)
                << preload << true << "G43 H1 Z10"
                << "the board does not support 'G43', and the rest of the line would move the "
                   "machine without it";
            QTest::addRow("settings wipe, %s", mode)
                << preload << false << "$RST=$"
                << "'$RST=$' would change the board's own settings or state; a job sends such a "
                   "line only where the options allow settings lines in jobs";
            QTest::addRow("longer than a line is read, %s", mode)
                << preload << false << "G1 X2 (" + QString(2000, 'c') + ") Z-5"
                << "longer than 1024 bytes, which no board takes";
            QTest::addRow("longer than the line buffer, %s", mode)
                << preload << false << tooLong
                << "'" + tooLong +
                       "' holds 83 characters once spaces and comments are left out; the "
                       "board's line buffer holds 79";
        }
    }

    void unsendableLineStopsTheJob()
    {
        QFETCH(bool, preload);
        QFETCH(bool, filter);
        QFETCH(QString, line);
        QFETCH(QString, reason);
        Session s;
        s.g.options().filterFileCommands = filter;
        QVERIFY(connect(s, preload));
        QSignalSpy list(&s.g, &GCode::trafficLine);
        QSignalSpy finished(&s.g, &GCode::jobFinished);

        s.g.sendFile(writeJob({"G1 X1 F1000", line, "G1 X3 F1000", "G1 X4 F1000"}));

        QCOMPARE(simfixture::linesRunSince(*s.board, s.linesBefore), QStringList{"G1 X1 F1000"});
        const QByteArray received = s.board->receivedBytes().mid(s.bytesBefore);
        for (const char *text : {"X2", "X3", "X4", "RST"})
            QVERIFY2(!received.contains(text), text);
        QCOMPARE(s.board->status().work[2], 0.0);
        QCOMPARE(finished.count(), 1);
        const JobResult r = finished.at(0).at(0).value<JobResult>();
        QCOMPARE(r.outcome, JobResult::Outcome::Stopped);
        QCOMPARE(r.refusedLine, 2);
        QCOMPARE(r.refusal, reason);
        QCOMPARE(r.errors, QStringList{"Line 2 not sent: " + reason});
        QVERIFY(!r.succeeded());
        const QStringList shown = texts(list);
        QVERIFY2(shown.contains("Job stopped before line 2, which was not sent: " + reason),
                 qPrintable(shown.join('|')));
    }

    // Allowed, a settings line goes out as written, and the job runs on.
    void settingsLineAllowed()
    {
        Session s;
        s.g.options().allowSettingsLines = true;
        s.g.options().filterFileCommands = true;
        QVERIFY(connect(s, false));
        QSignalSpy finished(&s.g, &GCode::jobFinished);

        s.g.sendFile(writeJob({"$11=0.02", "G1 X1 F1000"}));

        QVERIFY(s.board->linesRun().mid(s.linesBefore).contains("$11=0.02"));
        QCOMPARE(simfixture::linesRunSince(*s.board, s.linesBefore), QStringList{"G1 X1 F1000"});
        QVERIFY(finished.at(0).at(0).value<JobResult>().succeeded());
    }

    // A comment line longer than any line buffer is legal: it is left out, and a
    // move with a long comment goes without it, on a board whose line buffer the
    // raw line would overrun.
    void longCommentsNeverEndTheJob()
    {
        Session s;
        QVERIFY(connect(s, true));
        QSignalSpy finished(&s.g, &GCode::jobFinished);
        const QString comment = "(" + QString(400, 'c') + ")";

        s.g.sendFile(writeJob({"G1 X1 F1000", comment, "G1 X2 F1000 " + comment}));

        QCOMPARE(simfixture::linesRunSince(*s.board, s.linesBefore),
                 QStringList({"G1 X1 F1000", "G1 X2 F1000"}));
        QVERIFY(!s.board->overflowed());
        QVERIFY(finished.at(0).at(0).value<JobResult>().succeeded());
    }

    // The limiter's memory runs through the job: after a limited Z move the next
    // move gets the file's feed and rapid mode back.
    void zRateMemoryAcrossTheJob()
    {
        Session s;
        s.g.options().zRateLimit = true;
        QVERIFY(connect(s, false));

        s.g.sendFile(writeJob({"G1 X0 Y0 F400", "G0 Z5", "X10 Y10"}));

        QCOMPARE(simfixture::linesRunSince(*s.board, s.linesBefore),
                 QStringList({"G1 X0 Y0 F400", "G1 Z5 F100", "G0 X10 Y10 F400"}));
    }

    // On the board the limiter's lines run no faster in Z than the limit, in inches
    // too, and a G18 arc runs as the arc it is, not an error and a plunge.
    void zRateLimitOnTheBoard()
    {
        Session s;
        s.g.options().zRateLimit = true;
        QVERIFY(connect(s, true));
        s.board->setMotionRecord(true);
        QSignalSpy finished(&s.g, &GCode::jobFinished);

        s.g.sendFile(writeJob({"G21 G90 G17", "G1 X0 F300", "G18 G2 X5 Z-5 I5 K0", "G17 G20",
                               "G1 Z0.2 F100", "G21 G0 Z10"}));

        QVERIFY(finished.at(0).at(0).value<JobResult>().succeeded());
        const QList<sim::ExecutedMove> moves = s.board->executedMoves();
        int arcSegments = 0;
        for (const sim::ExecutedMove &m : moves) {
            if (m.from[2] != m.to[2])
                QVERIFY2(m.rateMmPerMin <= 100.0 + 1e-6, m.source.line.constData());
            arcSegments += m.source.line.startsWith("G18 G2") ? 1 : 0;
        }
        QVERIFY(arcSegments > 1);
        QCOMPARE(s.board->status().work[2], 10.0);
    }

    // A line shortened to fit the board's line buffer is reported in the traffic list
    // and the status text as the job sends it.
    void precisionReportShownAsItHappens()
    {
        Session s;
        s.g.options().reducePrecisionForLongLines = true;
        s.g.options().grblLineBufferLen = 20;
        QVERIFY(connect(s, false));
        QSignalSpy list(&s.g, &GCode::trafficLine);
        QSignalSpy status(&s.g, &GCode::sendMsg);

        s.g.sendFile(writeJob({"G1 X10.12345 Y20.1234 F500"}));

        const QString report = QStringLiteral("Precision reduced 'G1X10.123Y20.123F500'");
        QCOMPARE(simfixture::linesRunSince(*s.board, s.linesBefore),
                 QStringList{"G1X10.123Y20.123F500"});
        QVERIFY2(texts(list).contains(report), qPrintable(texts(list).join('|')));
        QVERIFY2(texts(status).contains(report), qPrintable(texts(status).join('|')));
    }

    // Two thousand filter notes: every one counted, a hundred shown as they come,
    // the summary a bounded list with counts.
    void filterNotesStayBounded()
    {
        Session s;
        s.g.options().filterFileCommands = true;
        QVERIFY(connect(s, true));
        QSignalSpy list(&s.g, &GCode::trafficLine);
        QSignalSpy full(&s.g, &GCode::trafficLines);
        QSignalSpy finished(&s.g, &GCode::jobFinished);
        QStringList lines;
        for (int n = 1; n <= 1000; ++n)
            lines << QStringLiteral("G1 X%1 F3000 M62 Q%2").arg(n % 7).arg(n);

        s.g.sendFile(writeJob(lines));

        QCOMPARE(simfixture::linesRunSince(*s.board, s.linesBefore).size(), 1000);
        const QStringList shown = texts(list);
        QCOMPARE(std::count_if(shown.begin(), shown.end(),
                               [](const QString &l) { return l.startsWith("Removed"); }),
                 100);
        const int summary = int(shown.indexOf("Code sent successfully with no errors."));
        QVERIFY2(summary >= 0, qPrintable(shown.mid(shown.size() - 5).join('|')));
        QCOMPARE(shown.value(summary + 1), QStringLiteral("Filtered 2000 commands:"));
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(0).value<JobResult>().filteredCount, 2000);
        QVERIFY(!full.isEmpty());
        const QStringList listed = full.at(0).at(0).toStringList();
        QCOMPARE(listed.size(), 102);
        QCOMPARE(listed.first(),
                 QStringLiteral("Removed unsupported M command 'M62' (1000 times)"));
        QCOMPARE(listed.at(100), QStringLiteral("901 more note(s) of other kinds"));
        QCOMPARE(listed.at(101), QStringLiteral("Only the first 100 notes were shown as they "
                                                "happened; 1900 more were counted."));
    }
};

QTEST_GUILESS_MAIN(TestLinePreparationJob)
#include "tst_linepreparationjob.moc"
