#include "support/jobfile.h"
#include "support/mainwindowprobe.h"
#include "support/simfixture.h"
#include "support/testenv.h"

#include "window/jobpausepanel.h"

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

// A job that waits for the operator, in the window, with the real worker and the
// simulated board behind it: the banner says why, Resume runs the job on from the
// next line, Stop ends it. No dialog is involved, so nothing waits on one.
class TestJobPause : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    // Starts the job on a window connected to the simulated board; the banner once
    // the job waits for the operator, null when it never did.
    static JobPausePanel *startUntilPaused(MainWindowProbe &w, const QString &job)
    {
        w.chooseFile(job);
        w.widget<QPushButton>("Begin")->click();
        auto *panel = w.panel<JobPausePanel>();
        if (!QTest::qWaitFor([panel] { return panel->isVisible(); }, 10000))
            return nullptr;
        return panel;
    }

    static QString bannerText(const MainWindowProbe &w)
    {
        return w.widget<QLabel>("labelPause")->text();
    }

private slots:
    void initTestCase()
    {
        testenv::prepareWindowTests();
        testenv::clearWindowSettings();
        QVERIFY(dir.isValid());
    }

    // An error answer holds the job; the banner names the line and the answer.
    void errorHold_data()
    {
        QTest::addColumn<bool>("resume");
        QTest::newRow("resume") << true;
        QTest::newRow("stop") << false;
    }

    void errorHold()
    {
        QFETCH(bool, resume);
        const QString job =
            jobfile::write(dir.filePath("error.nc"), {"G21 G90", "G1 X1 F500", "G99 X2", "G1 X3"});
        MainWindowProbe w;
        auto board = w.connectSimulated("1.1h");
        QVERIFY(board);

        JobPausePanel *panel = startUntilPaused(w, job);
        QVERIFY(panel);
        QCOMPARE(bannerText(w),
                 QStringLiteral("Held at line 3: the board answered 'G99 X2' with error:20 "
                                "\u2014 unsupported G-code command. Resume goes on with the next "
                                "line; Stop ends the job."));
        QVERIFY(w.jobActive());
        w.widget<QPushButton>(resume ? "btnPauseResume" : "btnPauseStop")->click();
        QVERIFY(!panel->isVisible());

        QTRY_VERIFY_WITH_TIMEOUT(!w.jobActive(), 20000);
        // Stopped, the line after the error does not run to its end, although fast
        // sending may have put it in the board before the error came.
        QCOMPARE(board->status().work[0] == 3.0, resume);
        const QStringList lines = w.listLines();
        QVERIFY2(lines.contains(resume ? "Job finished with 1 error(s); these lines did not run:"
                                       : "Process interrupted."),
                 qPrintable(lines.join('|')));
        QVERIFY(!panel->isVisible());
        QVERIFY(w.close());
    }

    // A tool change: the banner names the tool the file gives, with the spindle
    // stopped; Resume starts it again and the job runs to its end.
    void toolChange()
    {
        const QString job =
            jobfile::write(dir.filePath("tools.nc"),
                           {"G21 G90", "M3 S1000", "G0 X1", "(6 mm end mill)", "T2 M6", "G0 X2"});
        MainWindowProbe w;
        auto board = w.connectSimulated("1.1h");
        QVERIFY(board);

        JobPausePanel *panel = startUntilPaused(w, job);
        QVERIFY(panel);
        QCOMPARE(bannerText(w), QStringLiteral("Change to tool T2 (6 mm end mill), then Resume"));
        QCOMPARE(board->status().spindleSpeed, 0.0);
        const int linesAtPause = int(board->linesRun().size());
        w.widget<QPushButton>("btnPauseResume")->click();

        QTRY_VERIFY_WITH_TIMEOUT(!w.jobActive(), 20000);
        QVERIFY(simfixture::linesRunSince(*board, linesAtPause).contains("M3 S1000"));
        QCOMPARE(board->status().work[0], 2.0);
        QVERIFY2(w.listLines().contains("Code sent successfully with no errors."),
                 qPrintable(w.listLines().join('|')));
        QVERIFY(!panel->isVisible());
        QVERIFY(w.close());
    }
};

QTEST_MAIN(TestJobPause)
#include "tst_jobpause.moc"
