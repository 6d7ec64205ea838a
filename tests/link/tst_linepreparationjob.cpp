#include "support/gcodeprobe.h"
#include "support/jobfile.h"
#include "support/simfixture.h"
#include "support/spyargs.h"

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

    // A real-time byte outside a comment: the line is not sent, the job reports it by
    // its number as an error, and goes on with the next line.
    void lineWithRealTimeByteIsAnErrorOfTheJob_data() { addModes(); }
    void lineWithRealTimeByteIsAnErrorOfTheJob()
    {
        QFETCH(bool, preload);
        Session s;
        QVERIFY(connect(s, preload));
        QSignalSpy list(&s.g, &GCode::trafficLine);
        QSignalSpy full(&s.g, &GCode::trafficLines);
        QSignalSpy finished(&s.g, &GCode::jobFinished);

        s.g.sendFile(writeJob({"G1 X1 F1000", "G1 X2 F1000 !", "G1 X3 F1000"}));

        QCOMPARE(simfixture::linesRunSince(*s.board, s.linesBefore),
                 QStringList({"G1 X1 F1000", "G1 X3 F1000"}));
        QVERIFY(!s.board->receivedBytes().mid(s.bytesBefore).contains('!'));
        const QString entry =
            "Line 2 not sent: contains the real-time character '!' outside a comment";
        QCOMPARE(finished.count(), 1);
        const JobResult r = finished.at(0).at(0).value<JobResult>();
        QCOMPARE(r.rejectedLines, 1);
        QCOMPARE(r.errors, QStringList{entry});
        QVERIFY(!r.succeeded());
        const QStringList shown = texts(list);
        QVERIFY2(shown.contains(entry) &&
                     shown.contains("Job finished with 1 error(s); these lines did not run:"),
                 qPrintable(shown.join('|')));
        QVERIFY(!full.isEmpty());
        QCOMPARE(full.at(0).at(0).toStringList(), QStringList{entry});
    }

    // A line longer than any board takes is refused by its number, never sent
    // in part, and the job goes on with the next line.
    void overLongLineIsAnErrorOfTheJob()
    {
        Session s;
        QVERIFY(connect(s, false));

        s.g.sendFile(
            writeJob({"G1 X1 F1000", "G1 X2 (" + QString(2000, u'c') + ") Z-5", "G1 X3 F1000"}));

        QCOMPARE(simfixture::linesRunSince(*s.board, s.linesBefore),
                 QStringList({"G1 X1 F1000", "G1 X3 F1000"}));
        QCOMPARE(s.g.job().result().errors, QStringList{"Line 2 not sent: longer than 1024 bytes"});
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
            lines << QStringLiteral("G1 X%1 F3000 M6 Q%2").arg(n % 7).arg(n);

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
        QCOMPARE(listed.first(), QStringLiteral("Removed unsupported M command 'M6' (1000 times)"));
        QCOMPARE(listed.at(100), QStringLiteral("901 more note(s) of other kinds"));
        QCOMPARE(listed.at(101), QStringLiteral("Only the first 100 notes were shown as they "
                                                "happened; 1900 more were counted."));
    }
};

QTEST_GUILESS_MAIN(TestLinePreparationJob)
#include "tst_linepreparationjob.moc"
