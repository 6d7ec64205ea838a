#include "support/jobfile.h"
#include "support/mainwindowprobe.h"
#include "support/testenv.h"

#include "common/platformtime.h"
#include "link/grblprotocol.h"
#include "sim/grblboard.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

bool activate(QWidget &w)
{
    w.show();
    w.activateWindow();
    return QTest::qWaitForWindowActive(&w);
}

// A key pressed and let go as the keyboard gives it: to the widget with the focus.
void pressKey(QWidget &window, Qt::Key key, Qt::KeyboardModifiers modifiers = {})
{
    QWidget *to = QApplication::focusWidget();
    if (!to || to->window() != &window)
        to = &window;
    QTest::keyClick(to, key, modifiers);
}

// The real-time bytes among what the board received (status requests left out):
// hold, resume, reset and every override.
QByteArray realtimeBytes(const QByteArray &received)
{
    QByteArray out;
    for (const char c : received)
        if (c == grbl::feedHold || c == grbl::cycleStart || c == grbl::resetByte ||
            static_cast<unsigned char>(c) >= 0x80)
            out += c;
    return out;
}

// Two minutes along X: the job runs on while the test presses its keys.
const QStringList longJob = {"G21 G90", "G1 X20 F300", "G1 X0", "G1 X20", "G1 X0"};

} // namespace

// The machine keys act on the machine whatever has the keyboard focus in the
// window, except a text field being edited: no control that a mouse click gave the
// focus takes them instead.
class TestMachineKeys : public QObject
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

    // Space is the feed hold and nothing else, after Start was clicked and the
    // zeroing question answered, and after an override was clicked with the mouse.
    void spaceHoldsWhateverWasClicked_data()
    {
        QTest::addColumn<QString>("clicked");
        QTest::newRow("Start, then the zeroing question") << "Begin";
        QTest::newRow("an override button") << "btnFeedMinus10";
    }

    void spaceHoldsWhateverWasClicked()
    {
        QFETCH(QString, clicked);
        MainWindowProbe w;
        auto board = w.connectSimulated("1.1h");
        QVERIFY(board);
        QVERIFY(activate(w));
        // Off the work zero, so that Start asks whether to zero first.
        w.typeCommand("G0 X1");
        QVERIFY(w.settle());
        w.widget<QLineEdit>("filePath")->setText(jobfile::write(dir.filePath("long.nc"), longJob));
        w.widget<QWidget>("tabAxisVisualizer")->setFocus();

        if (clicked == "Begin") {
            w.asker.answers << QMessageBox::Yes;
            QTest::mouseClick(w.widget<QPushButton>("Begin"), Qt::LeftButton);
            QCOMPARE(w.asker.asked.size(), 1);
            QVERIFY(w.jobActive());
            // The zero goes where a reset keeps it.
            QTRY_VERIFY(board->linesRun().contains("G10 L20 P0 X0 Y0 Z0"));
        } else {
            QTest::mouseClick(w.widget<QPushButton>(qPrintable(clicked)), Qt::LeftButton);
            QTRY_VERIFY(board->receivedBytes().contains(grbl::feedOverrideMinus10));
        }
        // No button holds the keyboard, so none can take a key.
        QVERIFY(!qobject_cast<QAbstractButton *>(QApplication::focusWidget()));
        const qsizetype before = board->receivedBytes().size();

        pressKey(w, Qt::Key_Space);
        platform::sleepMs(500);
        QTRY_COMPARE(realtimeBytes(board->receivedBytes().mid(before)), QByteArray(1, '!'));
        platform::sleepMs(500);
        QCOMPARE(realtimeBytes(board->receivedBytes().mid(before)), QByteArray(1, '!'));
        w.widget<QPushButton>("Stop")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!w.jobActive() && w.workerIdle(), 20000);
    }

    // A step size chosen with the mouse leaves the arrow keys to the jogs: Up and
    // Down jog Y by the new step instead of changing it again.
    void arrowsJogAfterAStepIsChosen()
    {
        MainWindowProbe w;
        w.detachWorkerRequests();
        QVERIFY(activate(w));
        QVERIFY(w.playConnection());
        w.widget<QWidget>("tabAxisVisualizer")->setFocus();
        auto *steps = w.widget<QComboBox>("comboStep");
        QTest::mouseClick(steps, Qt::LeftButton);
        QAbstractItemView *popup = steps->view();
        QTRY_VERIFY(popup->isVisible());
        const QRect one = popup->visualRect(popup->model()->index(steps->findText("1"), 0));
        // Moved onto the entry first: a release right after the press that opened
        // the list would be taken for the end of a drag.
        QTest::mouseMove(popup->viewport(), one.center());
        QTest::mouseClick(popup->viewport(), Qt::LeftButton, {}, one.center());
        QTRY_VERIFY(!popup->isVisible());
        QCOMPARE(steps->currentText(), QString("1"));

        QSignalSpy jogs(&w.requests(), &WorkerRequests::jogStep);
        pressKey(w, Qt::Key_Up);
        pressKey(w, Qt::Key_Down);
        QCOMPARE(steps->currentText(), QString("1"));
        QCOMPARE(jogs.size(), 2);
        QCOMPARE(jogs[0].at(0).value<char>(), 'Y');
        QCOMPARE(jogs[0].at(1).toFloat(), 1.0f);
        QCOMPARE(jogs[1].at(1).toFloat(), -1.0f);
    }

    // Escape belongs to no machine control: it jogs, holds and stops nothing.
    void escapeIsNoMachineKey()
    {
        MainWindowProbe w;
        w.detachWorkerRequests();
        QVERIFY(activate(w));
        QVERIFY(w.playConnection());
        QSignalSpy jogs(&w.requests(), &WorkerRequests::jogStep);
        QSignalSpy changes(&w.requests(), &WorkerRequests::changed);
        pressKey(w, Qt::Key_Escape);
        QVERIFY(jogs.isEmpty() && changes.isEmpty());
        QCOMPARE(w.controlState(), MainWindow::ControlState::Connected);
    }
};

QTEST_MAIN(TestMachineKeys)
#include "tst_machinekeys.moc"
