#include "common/jobrecord.h"
#include "sim/executedmove.h"
#include "support/jobfile.h"
#include "support/mainwindowprobe.h"
#include "support/testenv.h"

#include "view/toolpathviewer.h"
#include "window/options.h"
#include "window/startdialog.h"
#include "window/toolpathpanel.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace {

// A pocket whose every line's text is its own, so that the motion record tells
// which line each block came from.
const QStringList pocket{"G21 G90 G54",
                         "G0 Z5 (clear)",
                         "G0 X10 Y10 (over the pocket)",
                         "M3 S1000",
                         "G1 Z-1 F200",
                         "G1 X20 F600",
                         "G1 Y20",
                         "G1 X10",
                         "G1 Y10.5",
                         "G1 Z-2 F200",
                         "G1 X20.5 F600",
                         "G1 Y20.5",
                         "G0 Z5.5",
                         "M5"};

// The lines of the file each finished block of the record came from.
QList<int> linesRun(const QList<sim::ExecutedMove> &moves, const QStringList &file)
{
    QList<int> lines;
    for (const sim::ExecutedMove &m : moves) {
        const int line = int(file.indexOf(QString::fromLatin1(m.source.line))) + 1;
        if (line > 0 && m.finished && !lines.contains(line))
            lines << line;
    }
    return lines;
}

// Line 6 cuts from work X 10 to 20 at Z -1 (machine X -90 to -80, Z -21).
bool onLine6(sim::GrblBoard &board)
{
    const sim::StatusSnapshot s = board.status();
    return s.machine[0] > -86 && s.machine[0] < -82 && std::abs(s.machine[2] + 21) < 1e-3;
}

QStringList items(const QListWidget *list)
{
    QStringList out;
    for (int n = 0; n < list->count(); ++n)
        out << list->item(n)->text();
    return out;
}

} // namespace

// The start from a line in the window: the dialog shows the worker's preamble (or
// why there is none) before anything goes out; after a job that stopped, the
// window offers to resume it, and waits for homing or a new work zero where the
// position was lost; at its start it offers a job the last run left running.
class TestRestartFlow : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    QString path;

    // Answers the start dialog as the operator does: the line and tool chosen, the
    // plan awaited, Start pressed when it came, its preamble and words kept.
    struct Answer
    {
        int line = 0; // 0: as offered
        int tool = -1;
        bool start = true;
        int offeredLine = 0;
        QStringList preamble;
        QString words;
        bool startOffered = false;
    };

    static void answerStartDialog(MainWindowProbe &w, Answer &a)
    {
        w.asker.onDialog = [&a](QDialog &dialog) {
            auto &d = static_cast<StartDialog &>(dialog);
            auto *line = d.findChild<QSpinBox *>("spinStartLine");
            a.offeredLine = line->value();
            if (a.line > 0 && a.line != line->value())
                line->setValue(a.line);
            if (a.tool >= 0)
                d.findChild<QSpinBox *>("spinToolInSpindle")->setValue(a.tool);
            if (a.line > 0 || a.tool >= 0)
                d.askPlan();
            if (!QTest::qWaitFor([&d] { return d.plan().has_value(); }, 10000))
                return int(QDialog::Rejected);
            a.preamble = items(d.findChild<QListWidget *>("listPreamble"));
            a.words = d.findChild<QLabel *>("labelPlan")->text();
            a.startOffered = d.findChild<QDialogButtonBox *>("buttonBox")
                                 ->button(QDialogButtonBox::Ok)
                                 ->isEnabled();
            return a.start && a.startOffered ? int(QDialog::Accepted) : int(QDialog::Rejected);
        };
    }

    // Start from line… pressed once it may be: a click on it while the worker
    // still answers the last dialog's plans does nothing.
    static void startFromLine(MainWindowProbe &w)
    {
        auto *button = w.widget<QPushButton>("btnStartFromLine");
        QTRY_VERIFY(button->isEnabled());
        button->click();
    }

    static std::shared_ptr<sim::GrblBoard> connected(MainWindowProbe &w)
    {
        auto board = w.connectSimulated("1.1h");
        if (!board)
            return board;
        w.typeCommand("G10 L2 P1 X-100 Y-50 Z-20");
        w.settle();
        board->setMotionRecord(true);
        return board;
    }

    // The pocket started with the work zero kept, and button pressed while the
    // machine cuts line 6; true once the job has ended.
    bool interruptedOnLine6(MainWindowProbe &w, const std::shared_ptr<sim::GrblBoard> &board,
                            const char *button)
    {
        if (!w.chooseFile(path))
            return false;
        w.actAtReports([&w, board, button] {
            if (!onLine6(*board))
                return false;
            w.widget<QPushButton>(button)->click();
            return true;
        });
        w.asker.answers << QMessageBox::No; // the work zero stays where it is
        w.widget<QPushButton>("Begin")->click();
        return w.jobActive() && QTest::qWaitFor([&w] { return !w.jobActive(); }, 20000);
    }

private slots:
    void initTestCase()
    {
        testenv::prepareWindowTests();
        testenv::clearWindowSettings();
        QVERIFY(dir.isValid());
        path = jobfile::write(dir.filePath("pocket.nc"), pocket);
    }

    void init() { QFile::remove(JobRecord::defaultPath()); }

    // Start from line 7: the dialog shows the preamble, the job then sends it and
    // the lines from 7 on, and none before.
    void startFromALine()
    {
        MainWindowProbe w;
        auto board = connected(w);
        QVERIFY(board);
        w.chooseFile(path);
        Answer a;
        a.line = 7;
        answerStartDialog(w, a);

        startFromLine(w);
        QCOMPARE(a.offeredLine, 1);
        QVERIFY2(a.startOffered, qPrintable(a.words));
        QVERIFY(w.jobActive()); // Start pressed as soon as the plan came
        // The toolpath greys the lines before 7 and draws the approach.
        const ToolpathScene &scene = w.panel<ToolpathPanel>()->viewer()->scene();
        QCOMPARE(scene.skippedPoints, scene.path->pointsDoneBy(6));
        QVERIFY(scene.skippedPoints > 0);
        QVERIFY(scene.approach.size() > 1);
        // The tool starts at the top of the travel, above the safe height: it goes
        // down to it only over the start.
        QCOMPARE(a.preamble,
                 QStringList({"G21 G90 G94 G17 G54", "G92.1", "G49", "G0 X20 Y10", "G0 Z5",
                              "M3 S1000", "M9", "G4 P3", "G1 Z-1 F100", "F600"}));
        QCOMPARE(a.words, QStringLiteral("Line 7 of 14 (G1 Y20) starts after this preamble: the "
                                         "tool rises to work Z 5.000, crosses to the start, and "
                                         "goes down at the Z rate."));
        QTRY_VERIFY_WITH_TIMEOUT(!w.jobActive(), 20000);
        QCOMPARE(linesRun(board->executedMoves(), pocket), QList<int>({7, 8, 9, 10, 11, 12, 13}));
        QVERIFY(w.listLines().contains("Code sent successfully with no errors."));
        // The job's end reported, the worker may still be finishing it: the window
        // closes at once only after.
        QVERIFY(w.settle());
        QVERIFY(w.close());
    }

    // A start the worker cannot make safe: the reason shows and Start is not
    // offered until the choice is mended.
    void refusedStart()
    {
        const QString job = jobfile::write(dir.filePath("changes.nc"),
                                           {"T2 M6", "G0 X1 Y1 Z5", "G1 Z-1 F100", "G1 X5"});
        MainWindowProbe w;
        QVERIFY(connected(w));
        w.chooseFile(job);
        Answer a;
        a.line = 4;
        a.start = false;
        answerStartDialog(w, a);
        startFromLine(w);
        QVERIFY(!a.startOffered);
        QCOMPARE(a.words, QStringLiteral("No safe start can be made here: Line 4 comes after the "
                                         "tool change to T2 on line 1: load tool T2, then say "
                                         "that it is in the spindle."));
        QVERIFY(a.preamble.isEmpty());

        a.tool = 2;
        startFromLine(w);
        QVERIFY2(a.startOffered, qPrintable(a.words));
        QVERIFY(a.preamble.contains("T2"));
        QVERIFY(!w.jobActive());
        QVERIFY(w.settle());
        QVERIFY(w.close());
    }

    // Stopped mid-job, the window offers the first line the machine had not
    // finished; resumed from there, every line runs once over both runs.
    void resumeAfterStop()
    {
        MainWindowProbe w;
        auto board = connected(w);
        QVERIFY(board);
        QVERIFY(interruptedOnLine6(w, board, "Stop"));
        auto *resume = w.widget<QPushButton>("btnResumeJob");
        QTRY_VERIFY(resume->isVisible() && resume->isEnabled());
        const QList<int> first = linesRun(board->executedMoves(), pocket);
        QVERIFY(!first.isEmpty() && first.last() < 13);
        board->setMotionRecord(false);
        board->setMotionRecord(true);

        Answer a;
        answerStartDialog(w, a);
        resume->click();
        QVERIFY2(resume->text() == QStringLiteral("Resume from line %1").arg(a.offeredLine),
                 qPrintable(resume->text()));
        QVERIFY(a.startOffered);
        QVERIFY(w.jobActive());
        QTRY_VERIFY_WITH_TIMEOUT(!w.jobActive(), 20000);
        const QList<int> second = linesRun(board->executedMoves(), pocket);
        QList<int> both = first + second;
        std::sort(both.begin(), both.end());
        QCOMPARE(both, QList<int>({2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
        QVERIFY(!resume->isVisible());
        QVERIFY(w.settle());
        QVERIFY(w.close());
    }

    // A soft reset while the machine moves loses the position: the offer waits
    // until the work zero is set again on X, Y and Z (or the machine homed), and
    // says so, whichever way the zero is set: the zero buttons, "zero here" in the
    // offsets table, or a probe's touch-off.
    void resumeWaitsForAReference_data()
    {
        QTest::addColumn<QString>("zZero");
        QTest::newRow("zero buttons") << "button";
        QTest::newRow("offsets table") << "table";
        QTest::newRow("Z touch-off") << "probe";
    }

    void resumeWaitsForAReference()
    {
        QFETCH(QString, zZero);
        // A block far below the tool and wider than the job, for the touch-off.
        QSettings().setValue(simulatedWorkpieceKey, "-400,-400,800,800,-60");
        MainWindowProbe w;
        auto board = connected(w);
        QSettings().remove(simulatedWorkpieceKey);
        QVERIFY(board);
        QVERIFY(interruptedOnLine6(w, board, "btnResetGrbl"));
        auto *resume = w.widget<QPushButton>("btnResumeJob");
        auto *note = w.widget<QLabel>("labelResumeNote");
        QTRY_VERIFY(resume->isVisible());
        QVERIFY(!resume->isEnabled());
        QVERIFY(note->isVisible());
        w.widget<QPushButton>("btnUnlockGrbl")->click();
        auto *zeroZ = w.widget<QPushButton>("btnZeroZ");
        QTRY_VERIFY(MainWindowProbe::afterAPoll(zeroZ->isEnabled()));
        QVERIFY(!resume->isEnabled());
        // Z alone does not find X and Y again.
        if (zZero == "button") {
            zeroZ->click();
        } else if (zZero == "table") {
            auto *table = w.widget<QTableWidget>("tableOffsets");
            table->setCurrentCell(0, 2); // G54, Z
            w.widget<QPushButton>("btnZeroHere")->click();
        } else {
            w.widget<QDoubleSpinBox>("spinMaxTravel")->setValue(50);
            w.widget<QPushButton>("btnProbeZ")->click();
            QTRY_VERIFY_WITH_TIMEOUT(
                w.widget<QLabel>("labelProbeResult")->text().startsWith("Z touch-off"), 10000);
        }
        QVERIFY(w.settle());
        QVERIFY(!resume->isEnabled());
        QVERIFY(note->isVisible());
        for (const char *axis : {"btnZeroX", "btnZeroY"}) {
            auto *zero = w.widget<QPushButton>(axis);
            QTRY_VERIFY(MainWindowProbe::afterAPoll(zero->isEnabled()));
            zero->click();
            QVERIFY(w.settle());
        }
        QTRY_VERIFY(resume->isEnabled());
        QVERIFY(!note->isVisible());
        QVERIFY(w.close());
    }

    // The board lost under the job (a cable pulled while line 6 cuts): the offer
    // stays through the new connection and waits for a new work zero; resumed, the
    // new board runs the lines from the first one not known to have finished.
    void resumeAfterALostBoard()
    {
        MainWindowProbe w;
        auto lost = connected(w);
        QVERIFY(lost);
        w.chooseFile(path);
        w.actAtReports([lost] {
            if (!onLine6(*lost))
                return false;
            lost->vanish();
            return true;
        });
        w.asker.answers << QMessageBox::No; // the work zero stays where it is
        w.widget<QPushButton>("Begin")->click();
        QVERIFY(w.jobActive());
        QTRY_VERIFY_WITH_TIMEOUT(!w.jobActive() && !w.portConnected(), 20000);
        auto *resume = w.widget<QPushButton>("btnResumeJob");
        QTRY_VERIFY(resume->isVisible());
        QVERIFY(!resume->isEnabled());
        const QList<int> first = linesRun(lost->executedMoves(), pocket);
        QVERIFY(!first.isEmpty());

        auto board = connected(w);
        QVERIFY(board);
        QVERIFY(resume->isVisible());
        QVERIFY(!resume->isEnabled());
        QVERIFY(w.widget<QLabel>("labelResumeNote")->isVisible());
        for (const char *axis : {"btnZeroX", "btnZeroY", "btnZeroZ"}) {
            auto *zero = w.widget<QPushButton>(axis);
            QTRY_VERIFY(MainWindowProbe::afterAPoll(zero->isEnabled()));
            zero->click();
            QVERIFY(w.settle());
        }
        QTRY_VERIFY(resume->isEnabled());

        Answer a;
        answerStartDialog(w, a);
        resume->click();
        QVERIFY2(a.startOffered, qPrintable(a.words));
        QVERIFY(a.offeredLine >= 5 && a.offeredLine <= 6);
        QVERIFY(w.jobActive());
        QTRY_VERIFY_WITH_TIMEOUT(!w.jobActive(), 20000);
        QList<int> expected;
        for (int line = a.offeredLine; line <= 13; ++line)
            expected << line;
        QCOMPARE(linesRun(board->executedMoves(), pocket), expected);
        // No line skipped: those before the resume ran on the board lost (which
        // may have run on with line 6, its end not seen: that one runs again).
        for (int line = 2; line < a.offeredLine; ++line)
            QVERIFY2(line == 4 || first.contains(line), qPrintable(QString::number(line)));
        QVERIFY(w.settle());
        QVERIFY(w.close());
    }

    // At the start: a job the last run left running is offered, with where it got;
    // one whose file changed since is refused. Either way it is asked once.
    void interruptedJobAtTheStart_data()
    {
        QTest::addColumn<bool>("changed");
        QTest::newRow("file as it was") << false;
        QTest::newRow("file changed since") << true;
    }

    void interruptedJobAtTheStart()
    {
        QFETCH(bool, changed);
        const QString job = jobfile::write(dir.filePath("cut.nc"), pocket);
        JobRecord record;
        QVERIFY(record.takeFile(job));
        record.fileLines = pocket.size();
        record.lastLineFinished = 8;
        QVERIFY(record.save(JobRecord::defaultPath()));
        if (changed)
            jobfile::write(job, pocket.mid(0, 10));

        {
            MainWindowProbe w;
            w.asker.answers << QMessageBox::Yes;
            w.show();
            QTRY_VERIFY(w.asker.asked.size() >= 1);
            const Question &q = w.asker.asked.last();
            if (changed) {
                QCOMPARE(q.text, QStringLiteral("Job 'cut.nc' was interrupted at line 9 of 14, "
                                                "but it cannot be resumed: its file has changed "
                                                "since."));
                QVERIFY(!w.widget<QPushButton>("btnResumeJob")->isVisible());
            } else {
                QCOMPARE(q.text, QStringLiteral("Job 'cut.nc' was interrupted at line 9 of 14 "
                                                "\u2014 resume?"));
                QCOMPARE(w.widget<QLineEdit>("filePath")->text(), job);
                auto *resume = w.widget<QPushButton>("btnResumeJob");
                QVERIFY(resume->isVisible());
                QCOMPARE(resume->text(), QStringLiteral("Resume from line 9"));
                QVERIFY(w.widget<QLabel>("labelResumeNote")->isVisible());
            }
            QCOMPARE(JobRecord::load(JobRecord::defaultPath())->state, JobRecord::State::Ended);
            QVERIFY(w.close());
        }
        MainWindowProbe again;
        QTest::qWait(50);
        QVERIFY(again.asker.asked.isEmpty());
        QVERIFY(again.close());
    }
};

QTEST_MAIN(TestRestartFlow)
#include "tst_restartflow.moc"
