#include "support/jobfile.h"
#include "support/mainwindowprobe.h"
#include "support/simfixture.h"
#include "support/testenv.h"

#include "common/log.h"
#include "common/platformtime.h"
#include "sim/grblboard.h"

#include <QComboBox>
#include <QFile>
#include <QLCDNumber>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

double lcd(const MainWindowProbe &w, const char *name)
{
    return w.widget<QLCDNumber>(name)->value();
}

} // namespace

// The operator's road through the window, with the real worker on its thread and
// the simulated board behind it: connect, move off the work zero, choose a job,
// start it with zeroing, and see it finish.
class TestEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        testenv::prepareWindowTests();
        testenv::clearWindowSettings();
    }

    // Right after connecting a jog moves the board (0.9j refuses a G1 before any
    // feed rate is set); a typed position after a jog is a position; going to zero
    // lifts, crosses at the safe height and comes down at the Z rate.
    void jogTypeAndGoToZero()
    {
        MainWindowProbe w;
        auto board = w.connectSimulated("0.9j");
        QVERIFY(board);

        w.widget<QComboBox>("comboStep")->setCurrentText("10");
        w.widget<QPushButton>("IncXBtn")->click();
        QTRY_VERIFY_WITH_TIMEOUT(w.workerIdle(), 10000);
        QCOMPARE(board->status().work[0], 10.0);

        w.typeCommand("G0 X5");
        QTRY_VERIFY_WITH_TIMEOUT(w.workerIdle(), 10000);
        QCOMPARE(board->status().work[0], 5.0);

        w.widget<QPushButton>("IncZBtn")->click();
        QTRY_VERIFY_WITH_TIMEOUT(w.workerIdle(), 10000);
        QCOMPARE(board->status().work[2], 10.0);
        QTRY_COMPARE(lcd(w, "lcdWorkNumberZ"), 10.0);

        const int from = int(board->linesRun().size());
        w.widget<QPushButton>("btnGoHomeSafe")->click();
        QTRY_VERIFY_WITH_TIMEOUT(w.workerIdle(), 10000);
        QCOMPARE(simfixture::linesRunSince(*board, from),
                 QStringList({"G90", "G0 z15", "G0 X0 Y0", "G1 Z0 F260"}));
        const sim::StatusSnapshot at = board->status();
        QCOMPARE(QList<double>({at.work[0], at.work[1], at.work[2]}), QList<double>({0, 0, 0}));
        QVERIFY(w.close());
    }

    void jobRunsToTheEnd()
    {
        QTemporaryDir dir;
        const QString job = jobfile::write(dir.filePath("square.nc"),
                                           {"G21 G90", "G0 Z2", "G0 X0 Y0", "G1 Z-0.5 F100",
                                            "G1 X5 F300", "G1 Y5", "G1 X0", "G1 Y0", "G0 Z2"});

        MainWindowProbe w;
        w.show();
        QVERIFY(w.connectBoard("sim:grbl-0.9j"));
        QVERIFY(w.listLines().contains("Grbl 0.9j ['$' for help]"));

        // Off the work zero, so that starting asks whether to zero here.
        w.typeCommand("G0 X3 Y2");
        QTRY_COMPARE_WITH_TIMEOUT(lcd(w, "lcdWorkNumberX"), 3.0, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(lcd(w, "lcdWorkNumberY"), 2.0, 10000);

        QSignalSpy drawn(&w, &MainWindow::toolpathLoaded);
        w.chooseFile(job);
        QTRY_COMPARE(drawn.count(), 1);
        // Drawn from the first point the file knows on every axis it moves: the
        // plunge, the four sides and the lift.
        QCOMPARE(qvariant_cast<LoadedJob>(drawn.at(0).at(0)).toolpath->pointCount(), 7);
        auto *begin = w.widget<QPushButton>("Begin");
        QVERIFY(begin->isEnabled());

        w.asker.answers << QMessageBox::Yes;
        begin->click();
        QCOMPARE(w.asker.asked.size(), 1);
        QCOMPARE(w.asker.asked.first().text,
                 QString("Do you want to zero the displayed position before proceeding?"));
        QCOMPARE(w.widget<QTabWidget>("tabAxisVisualizer")->currentIndex(), 1);
        QVERIFY(!begin->isEnabled());
        QVERIFY(w.widget<QPushButton>("Stop")->isEnabled());
        QVERIFY(!w.widget<QPushButton>("openFile")->isEnabled());

        const QString summary = "Code sent successfully with no errors.";
        QTRY_VERIFY_WITH_TIMEOUT(w.listLines().contains(summary), 20000);
        // Back in the connected state once the worker reports the end of the job.
        QTRY_VERIFY_WITH_TIMEOUT(begin->isEnabled(), 20000);
        QCOMPARE(w.widget<QProgressBar>("progressFileSend")->value(), 100);
        for (const char *name : {"comboCommand", "labelCommand", "tabAxisVisualizer",
                                 "groupBoxSendFile", "btnGRBL", "btnSetHome", "btnResetGrbl",
                                 "btnUnlockGrbl", "btnGoHomeSafe", "openFile", "btnOpenPort"})
            QVERIFY2(w.widget<QWidget>(name)->isEnabled(), name);
        for (const char *name : {"Stop", "progressFileSend", "labelRuntime", "outputRuntime",
                                 "cmbPort", "comboBoxBaudRate"})
            QVERIFY2(!w.widget<QWidget>(name)->isEnabled(), name);
        QCOMPARE(w.widget<QPushButton>("btnOpenPort")->text(), QString("Close / Reset"));

        // The zeroing went to the board before the job's first line, and the job
        // ran from the new zero: back at the work origin, 3 and 2 off the machine's.
        const QStringList lines = w.listLines();
        const int zeroed = lines.indexOf("> G10 L20 P1 X0 Y0 Z0");
        const int firstLine = lines.indexOf("> G21 G90");
        QVERIFY(zeroed >= 0);
        QVERIFY(firstLine > zeroed);
        QVERIFY(lines.indexOf("> G0 Z2", firstLine) > firstLine);
        QVERIFY(lines.indexOf(summary) > lines.lastIndexOf("> G0 Z2"));
        QTRY_COMPARE_WITH_TIMEOUT(lcd(w, "lcdWorkNumberZ"), 2.0, 10000);
        QCOMPARE(lcd(w, "lcdWorkNumberX"), 0.0);
        QCOMPARE(lcd(w, "lcdWorkNumberY"), 0.0);
        QCOMPARE(lcd(w, "lcdMachNumberX"), 3.0);
        QCOMPARE(lcd(w, "lcdMachNumberY"), 2.0);

        QVERIFY(w.close());
    }
};

QTEST_MAIN(TestEndToEnd)
#include "tst_endtoend.moc"
