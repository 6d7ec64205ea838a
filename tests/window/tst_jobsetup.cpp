#include "support/jobfile.h"
#include "support/mainwindowprobe.h"
#include "support/simfixture.h"
#include "support/testenv.h"

#include "sim/executedmove.h"
#include "sim/grblboard.h"
#include "window/jogpanel.h"
#include "window/macros.h"
#include "window/options.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <memory>

namespace {

// The block the simulated boards can touch: 100 x 80 from machine X0 Y0, its top
// at Z -20, a hole at X50 Y40; a 6 mm tool.
const char workpiece[] = "0,0,100,80,-20; hole 50,40,20; tool 6";

// A typed command, once the worker has done it.
bool type(MainWindowProbe &w, const QString &command)
{
    w.typeCommand(command);
    return w.settle();
}

QTableWidget *offsets(MainWindowProbe &w)
{
    return w.widget<QTableWidget>("tableOffsets");
}

// A cell of the offsets table as shown (rows G54 to G59, G28, G30, G92, TLO, PRB).
QString cell(MainWindowProbe &w, int row, int column)
{
    return offsets(w)->item(row, column)->text();
}

constexpr int g54 = 0, g55 = 1, g92Row = 8, toolLengthRow = 9;

} // namespace

// Setting up a job from the window against the simulated boards, the real worker
// and the virtual clock: the offsets table as the board lists its offsets, the
// spindle and coolant controls and the board's state on them, the probing page
// (offered where the board probes), the macro buttons, the frame and the jog
// rates on the jog page.
class TestJobSetup : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

private slots:
    void initTestCase()
    {
        testenv::prepareWindowTests();
        QVERIFY(dir.isValid());
    }

    void init() { testenv::clearWindowSettings(); }

    // The table shows what "$#" lists: read at connect, again after a typed G10
    // and after an edit in a cell, and after a reset, which clears G92 and the
    // tool length offset but keeps the work systems.
    void offsetsTable_data()
    {
        QTest::addColumn<QString>("version");
        QTest::newRow("0.9j") << "0.9j";
        QTest::newRow("1.1h") << "1.1h";
    }

    void offsetsTable()
    {
        QFETCH(QString, version);
        MainWindowProbe w;
        auto board = w.connectSimulated(version);
        QVERIFY(board);
        QTRY_COMPARE(cell(w, g54, 0), QString("0.000"));
        QVERIFY(offsets(w)->verticalHeaderItem(g54)->text().contains("active"));

        QVERIFY(type(w, "G10 L2 P2 X5 Y-3"));
        QTRY_COMPARE(cell(w, g55, 0), QString("5.000"));
        QCOMPARE(cell(w, g55, 1), QString("-3.000"));

        // An edit in a cell writes that axis alone.
        QTableWidgetItem *z = offsets(w)->item(g54, 2);
        QVERIFY(z->flags() & Qt::ItemIsEditable);
        z->setText("-7.5");
        QVERIFY(w.settle());
        QVERIFY2(board->linesRun().contains("G10 L2 P1 Z-7.500"),
                 qPrintable(simfixture::linesRunSince(*board, 0).filter("G10").join('|')));
        QTRY_COMPARE(cell(w, g54, 2), QString("-7.500"));
        QCOMPARE(cell(w, g54, 0), QString("0.000"));

        QVERIFY(type(w, "G92 X1"));
        QVERIFY(type(w, "G43.1 Z2"));
        QTRY_COMPARE(cell(w, toolLengthRow, 2), QString("2.000"));
        QVERIFY(cell(w, g92Row, 0) != QString("0.000"));

        w.widget<QPushButton>("btnResetGrbl")->click();
        QTRY_COMPARE(cell(w, toolLengthRow, 2), QString("0.000"));
        QTRY_COMPARE(cell(w, g92Row, 0), QString("0.000"));
        QCOMPARE(cell(w, g55, 0), QString("5.000"));
        QCOMPARE(cell(w, g54, 2), QString("-7.500"));
    }

    // The buttons reach the board, and what shows is the board's state: a typed
    // command that changes the spindle or the coolant shows on the panel too. Mist
    // is offered on 1.1 only.
    void spindleAndCoolant_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("mist");
        QTest::newRow("0.9j") << "0.9j" << false;
        QTest::newRow("1.1h") << "1.1h" << true;
    }

    void spindleAndCoolant()
    {
        QFETCH(QString, version);
        QFETCH(bool, mist);
        MainWindowProbe w;
        auto board = w.connectSimulated(version);
        QVERIFY(board);
        auto *spindleState = w.widget<QLabel>("labelSpindleState");
        auto *flood = w.widget<QPushButton>("btnFlood");
        QCOMPARE(w.widget<QPushButton>("btnMist")->isVisible(), mist);

        w.widget<QSpinBox>("spinSpindleSpeed")->setValue(800);
        w.widget<QPushButton>("btnSpindleCw")->click();
        QVERIFY(w.settle());
        QCOMPARE(board->status().spindleSpeed, 800.0);
        QTRY_COMPARE(spindleState->text(), QString("Clockwise (M3) S800"));

        flood->click();
        QVERIFY(w.settle());
        QVERIFY(board->status().accessories.contains('F'));
        QTRY_VERIFY(flood->isChecked());

        // Typed: the panel follows the board.
        QVERIFY(type(w, "M9"));
        QTRY_VERIFY(!flood->isChecked());
        QVERIFY(type(w, "M5"));
        QTRY_COMPARE(spindleState->text(), QString("Stopped (M5)"));
        QCOMPARE(board->status().spindleSpeed, 0.0);
    }

    // Probing is offered where the board probes: not on 0.8c.
    void probingOffered_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("offered");
        QTest::newRow("0.8c") << "0.8c" << false;
        QTest::newRow("0.9j") << "0.9j" << true;
        QTest::newRow("1.1h") << "1.1h" << true;
    }

    void probingOffered()
    {
        QFETCH(QString, version);
        QFETCH(bool, offered);
        MainWindowProbe w;
        auto board = w.connectSimulated(version);
        QVERIFY(board);
        auto *tabs = w.widget<QTabWidget>("tabAxisVisualizer");
        QTRY_COMPARE(tabs->isTabVisible(tabs->indexOf(w.widget<QWidget>("tabProbing"))), offered);
    }

    // The Z touch-off from the page, on the block the simulated workpiece option
    // places: the plate's top reads its thickness in the active system, the table
    // shows it; a miss beside the block says so and sets nothing.
    void zTouchOffFromThePage()
    {
        QSettings().setValue(simulatedWorkpieceKey, workpiece);
        MainWindowProbe w;
        auto board = w.connectSimulated("1.1h");
        QVERIFY(board);
        w.widget<QDoubleSpinBox>("spinPlateThickness")->setValue(10);
        w.widget<QDoubleSpinBox>("spinMaxTravel")->setValue(15);
        auto *result = w.widget<QLabel>("labelProbeResult");

        // Beside the block nothing is below within the travel.
        QVERIFY(type(w, "G0 X120 Y20 Z-12"));
        QTRY_COMPARE(cell(w, g54, 2), QString("0.000"));
        w.widget<QPushButton>("btnProbeZ")->click();
        QTRY_VERIFY_WITH_TIMEOUT(result->text().contains("Nothing was set"), 10000);
        QVERIFY(w.settle());
        QCOMPARE(cell(w, g54, 2), QString("0.000"));

        // Out of the board's alarm, over the block.
        if (board->status().state.startsWith("Alarm")) {
            w.widget<QPushButton>("btnUnlockGrbl")->click();
            QVERIFY(w.settle());
        }
        QVERIFY(type(w, "G0 Z-12"));
        QVERIFY(type(w, "G0 X50 Y20"));
        w.widget<QPushButton>("btnProbeZ")->click();
        QTRY_VERIFY_WITH_TIMEOUT(result->text().startsWith("Z touch-off"), 10000);
        QVERIFY(w.settle());
        // The top at machine Z -20 reads 10: the offset is -30, to the board's step.
        QTRY_VERIFY(std::abs(cell(w, g54, 2).toDouble() + 30) < 0.005);
        QVERIFY(std::abs(board->status().work[2] - 15) < 0.005); // retracted 5 above the top
        // Off the plate, the input reads open: 1.1 names no pin then.
        QTRY_COMPARE(w.afterAPoll(true) ? w.widget<QLabel>("labelProbeInput")->text() : QString(),
                     QString("Probe input: open"));
    }

    // Stop during a probe's move halts it as any motion: the machine rests where it
    // was stopped, the page says the probing was stopped, and nothing is set.
    void stopDuringATouch()
    {
        QSettings().setValue(simulatedWorkpieceKey, workpiece);
        MainWindowProbe w;
        auto board = w.connectSimulated("1.1h");
        QVERIFY(board);
        w.widget<QDoubleSpinBox>("spinMaxTravel")->setValue(15);
        QVERIFY(type(w, "G0 X50 Y20 Z-10"));
        QTRY_COMPARE(cell(w, g54, 2), QString("0.000"));
        double stoppedAt = 0;
        w.actAtReports([&] {
            const sim::StatusSnapshot now = board->status();
            if (!now.state.startsWith("Run") || now.machine[2] > -12)
                return false;
            stoppedAt = now.machine[2];
            w.widget<QPushButton>("Stop")->click();
            return true;
        });
        w.widget<QPushButton>("btnProbeZ")->click();
        auto *result = w.widget<QLabel>("labelProbeResult");
        QTRY_VERIFY_WITH_TIMEOUT(result->text().contains("Nothing was set"), 10000);
        QVERIFY2(result->text().contains("stopped"), qPrintable(result->text()));
        QTRY_VERIFY_WITH_TIMEOUT(w.workerIdle() && !w.widget<QPushButton>("Stop")->isEnabled(),
                                 10000);
        platform::sleepMs(1000);
        QVERIFY(board->status().state == "Idle");
        QVERIFY2(std::abs(board->status().machine[2] - stoppedAt) < 0.5,
                 qPrintable(QString::number(board->status().machine[2])));
        QVERIFY(board->status().machine[2] > -20); // it never reached the block
        QCOMPARE(cell(w, g54, 2), QString("0.000"));
    }

    // With the sensor in the options, the first tool measured on the page and a job
    // paused at a tool change, the banner's measurement of the new tool (5 mm
    // longer) gives the job's second cut the depth of its first.
    void newToolMeasuredInThePause()
    {
        {
            QSettings settings;
            settings.setValue(simulatedWorkpieceKey, "sensor 150,10,-30");
            settings.setValue(storedflags::toolSensor.key, true);
            settings.setValue(storednumbers::toolSensorX.key, 150);
            settings.setValue(storednumbers::toolSensorY.key, 10);
            settings.setValue(storednumbers::toolSensorZ.key, -15);
            settings.setValue(storednumbers::toolSensorTravel.key, 20);
        }
        MainWindowProbe w;
        auto board = w.connectSimulated("1.1h");
        QVERIFY(board);
        auto *result = w.widget<QLabel>("labelProbeResult");
        w.widget<QPushButton>("btnMeasureFirstTool")->click();
        QTRY_VERIFY_WITH_TIMEOUT(result->text().startsWith("Tool length: the first"), 10000);
        QVERIFY(w.settle());

        auto *measure = w.widget<QPushButton>("btnMeasureTool");
        QVERIFY(w.chooseFile(
            jobfile::write(dir.filePath("tools.nc"), {"G21 G90", "G0 X10 Y10", "G1 Z-21 F300",
                                                      "G1 Z-5", "T2 M6", "G1 Z-21", "G0 Z-5"})));
        board->setMotionRecord(true);
        w.asker.answers << QMessageBox::No; // the zero stays where it is
        w.widget<QPushButton>("Begin")->click();
        QTRY_VERIFY_WITH_TIMEOUT(measure->isVisible(), 10000);
        board->setTool({0, 5});
        // Resumed as soon as the measurement is told, as the operator would: the
        // paused job's worker runs free on the virtual clock meanwhile.
        QObject::connect(w.worker(), &GCode::probeFinished, &w, [&w](const ProbeOutcome &o) {
            if (o.kind == ProbeOutcome::Kind::ToolMeasure)
                w.widget<QPushButton>("btnPauseResume")->click();
        });
        measure->click();
        QTRY_VERIFY_WITH_TIMEOUT(!w.jobActive() && w.workerIdle(), 10000);
        QVERIFY2(result->text().startsWith("Tool length: the new"), qPrintable(result->text()));
        QTRY_COMPARE(cell(w, toolLengthRow, 2), QString("5.000"));

        QList<double> cuts;
        for (const sim::ExecutedMove &m : board->executedMoves())
            if (m.source.line.startsWith("G1 Z-21"))
                cuts << m.tipZTo();
        QCOMPARE(cuts.size(), 2);
        QVERIFY(std::abs(cuts[0] + 21) < 0.005 && std::abs(cuts[1] + 21) < 0.005);
    }

    // A macro's lines go to the board as typed commands; one that asks first
    // sends nothing on No; Stop ends a macro mid-move and drops its lines not yet
    // run.
    void macros()
    {
        {
            QSettings settings;
            writeMacros(settings, {{"Park", {"G0 X4", "G0 Y3"}, false},
                                   {"Slow", {"G1 X30 F300", "G0 Y9"}, true}});
        }
        MainWindowProbe w;
        auto board = w.connectSimulated("1.1h");
        QVERIFY(board);
        auto *park = w.widget<QPushButton>("btnMacro1");
        auto *slow = w.widget<QPushButton>("btnMacro2");
        QVERIFY(park && slow);
        QCOMPARE(park->text(), QString("Park"));

        const int from = int(board->linesRun().size());
        park->click();
        QTRY_VERIFY(w.workerIdle() && board->status().work[1] == 3.0);
        QCOMPARE(simfixture::linesRunSince(*board, from), (QStringList{"G0 X4", "G0 Y3"}));

        w.asker.answers << QMessageBox::No;
        slow->click();
        QVERIFY(w.settle());
        QCOMPARE(w.asker.asked.size(), 1);
        QCOMPARE(w.asker.asked.first().text, QString("Run the macro 'Slow'?"));
        QCOMPARE(simfixture::linesRunSince(*board, from).size(), 2);

        w.actAtReports([&] {
            if (!board->status().state.startsWith("Run") || board->status().machine[0] < 8)
                return false;
            w.widget<QPushButton>("Stop")->click();
            return true;
        });
        w.asker.answers << QMessageBox::Yes;
        slow->click();
        QTRY_VERIFY_WITH_TIMEOUT(w.workerIdle() && !w.widget<QPushButton>("Stop")->isEnabled(),
                                 10000);
        platform::sleepMs(2000);
        QCOMPARE(board->status().state, QByteArray("Idle"));
        QVERIFY(board->status().machine[0] < 12);
        QCOMPARE(board->status().work[1], 3.0);
        QCOMPARE(simfixture::linesRunSince(*board, from).mid(2), QStringList{"G1 X30 F300"});
    }

    // The dialog edits the row: macros added, one moved up, one left without lines
    // (not kept); the row and the store follow once it is accepted, and a window
    // started later shows the same buttons.
    void macrosEdited()
    {
        auto w = std::make_unique<MainWindowProbe>();
        w->asker.onDialog = [](QDialog &dialog) {
            auto *add = dialog.findChild<QPushButton *>("btnAddMacro");
            auto *name = dialog.findChild<QLineEdit *>("editMacroName");
            auto *lines = dialog.findChild<QPlainTextEdit *>("editMacroLines");
            const auto fill = [&](const QString &text, const QString &code) {
                add->click();
                name->setText(text);
                lines->setPlainText(code);
            };
            fill("Probe", "G0 Z5\n\n  G0 X0 Y0  ");
            fill("Park", "G53 G0 Z0");
            dialog.findChild<QCheckBox *>("chkMacroConfirm")->setChecked(true);
            dialog.findChild<QPushButton *>("btnMacroUp")->click();
            fill("Empty", "");
            dialog.accept();
            return int(QDialog::Accepted);
        };
        w->widget<QPushButton>("btnEditMacros")->click();
        const QList<Macro> want = {{"Park", {"G53 G0 Z0"}, true},
                                   {"Probe", {"G0 Z5", "G0 X0 Y0"}, false}};
        QSettings settings;
        QCOMPARE(readMacros(settings), want);
        QCOMPARE(w->widget<QPushButton>("btnMacro1")->text(), QString("Park"));
        QVERIFY(!w->widget<QPushButton>("btnMacro3"));
        w.reset();
        MainWindowProbe again;
        QCOMPARE(again.widget<QPushButton>("btnMacro2")->text(), QString("Probe"));
    }

    // The frame traces the chosen file's cuts at its highest Z.
    void frame()
    {
        MainWindowProbe w;
        auto board = w.connectSimulated("1.1h");
        QVERIFY(board);
        auto *frame = w.widget<QPushButton>("btnFrame");
        QVERIFY(!frame->isEnabled()); // no file yet
        QVERIFY(w.chooseFile(jobfile::write(dir.filePath("square.nc"),
                                            {"G21 G90", "G0 Z3", "G0 X5 Y5", "G1 Z-1 F200",
                                             "G1 X25", "G1 Y15", "G1 X5", "G1 Y5", "G0 Z3"})));
        QVERIFY(frame->isEnabled());
        board->setMotionRecord(true);
        frame->click();
        QVERIFY(w.settle());
        QList<QList<double>> corners;
        for (const sim::ExecutedMove &m : board->executedMoves()) {
            QCOMPARE(m.to[2], 3.0);
            if (m.from[0] != m.to[0] || m.from[1] != m.to[1])
                corners << QList<double>{m.to[0], m.to[1]};
        }
        QCOMPARE(corners, (QList<QList<double>>{{5, 5}, {25, 5}, {25, 15}, {5, 15}, {5, 5}}));
    }

    // The jog rates chosen on the jog page are the ones the jogs use, and kept.
    void jogRatesOnThePage()
    {
        MainWindowProbe w;
        auto board = w.connectSimulated("1.1h");
        QVERIFY(board);
        w.widget<QDoubleSpinBox>("spinJogRate")->setValue(777);
        w.widget<QDoubleSpinBox>("spinZJogRate")->setValue(111);
        w.widget<QComboBox>("comboStep")->setCurrentText("1");
        QVERIFY(w.settle());
        w.widget<QPushButton>("IncXBtn")->click();
        QVERIFY(w.settle());
        w.widget<QPushButton>("IncZBtn")->click();
        QVERIFY(w.settle());
        const QByteArray received = board->receivedBytes();
        QVERIFY2(received.contains("X1 F777") && received.contains("Z1 F111"),
                 received.constData());
        QCOMPARE(QSettings().value(storednumbers::jogRate.key).toDouble(), 777.0);
        QCOMPARE(QSettings().value(storednumbers::zJogRate.key).toDouble(), 111.0);
    }
};

QTEST_MAIN(TestJobSetup)
#include "tst_jobsetup.moc"
