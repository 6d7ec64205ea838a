#include "support/jobfile.h"
#include "support/mainwindowprobe.h"
#include "support/simfixture.h"
#include "support/testenv.h"

#include "common/platformtime.h"
#include "sim/grblboard.h"
#include "window/jogpanel.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <memory>

namespace {

void sendKey(QWidget *to, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers = {},
             bool autoRepeat = false)
{
    QKeyEvent event(type, key, modifiers, QString(), autoRepeat);
    QApplication::sendEvent(to, &event);
}

bool activate(QWidget &w)
{
    w.show();
    w.activateWindow();
    return QTest::qWaitForWindowActive(&w);
}

} // namespace

// The machine keys and the jog that runs while a key or a jog button is held.
class TestHeldJog : public QObject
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

    // Without "continuous" a key press is one step of the chosen size, as the jog
    // buttons give, wherever the focus is in the window; a field being edited
    // keeps its keys, and so does a window without the keyboard. The worker's
    // answers are left out: the test reads the jogs asked for.
    void keysStepByTheChosenSize_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<bool>("invertX");
        QTest::addColumn<QString>("jog"); // axis and distance; empty: none

        QTest::newRow("Right: X+") << int(Qt::Key_Right) << 0 << "tabs" << false << "X10";
        QTest::newRow("Left: X-") << int(Qt::Key_Left) << 0 << "tabs" << false << "X-10";
        QTest::newRow("Up: Y+") << int(Qt::Key_Up) << 0 << "tabs" << false << "Y10";
        QTest::newRow("Down: Y-") << int(Qt::Key_Down) << 0 << "tabs" << false << "Y-10";
        QTest::newRow("Page Up: Z+") << int(Qt::Key_PageUp) << 0 << "tabs" << false << "Z10";
        QTest::newRow("Page Down: Z-") << int(Qt::Key_PageDown) << 0 << "tabs" << false << "Z-10";
        QTest::newRow("keypad arrow")
            << int(Qt::Key_Left) << int(Qt::KeypadModifier) << "tabs" << false << "X-10";
        QTest::newRow("inverted X") << int(Qt::Key_Right) << 0 << "tabs" << true << "X10 inverted";
        // A focused button would take the arrows to move the focus.
        QTest::newRow("a jog button focused")
            << int(Qt::Key_Left) << 0 << "button" << false << "X-10";
        QTest::newRow("Ctrl+Right")
            << int(Qt::Key_Right) << int(Qt::ControlModifier) << "tabs" << false << "";
        QTest::newRow("command field focused")
            << int(Qt::Key_Right) << 0 << "command" << false << "";
        QTest::newRow("step size list focused")
            << int(Qt::Key_Down) << 0 << "step size" << false << "Y-10";
        QTest::newRow("window without the keyboard")
            << int(Qt::Key_Right) << 0 << "other window" << false << "";
        QTest::newRow("during a job") << int(Qt::Key_Right) << 0 << "job" << false << "";
    }

    void keysStepByTheChosenSize()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, focus);
        QFETCH(bool, invertX);
        QFETCH(QString, jog);
        MainWindowProbe w;
        w.detachWorkerRequests();
        QVERIFY(activate(w));
        w.widget<QLineEdit>("filePath")->setText(dir.filePath("job.nc"));
        QVERIFY(w.playConnection());
        QSettings().setValue("inverse.x", invertX ? "true" : "false");
        w.setSettings();
        QVERIFY(w.settle());
        w.widget<QComboBox>("comboStep")->setCurrentText("10");

        QWidget other;
        std::unique_ptr<MainWindowProbe::WorkerHold> hold;
        if (focus == "tabs")
            w.widget<QWidget>("tabAxisVisualizer")->setFocus();
        else if (focus == "button")
            w.widget<QWidget>("IncYBtn")->setFocus();
        else if (focus == "command")
            w.widget<QComboBox>("comboCommand")->setFocus();
        else if (focus == "step size")
            w.widget<QComboBox>("comboStep")->setFocus();
        else if (focus == "other window")
            QVERIFY(activate(other));
        else if (focus == "job") {
            w.widget<QWidget>("tabAxisVisualizer")->setFocus();
            hold = w.holdWorker();
            w.widget<QPushButton>("Begin")->click();
        }
        QSignalSpy jogs(&w.requests(), &WorkerRequests::jogStep);
        QWidget *target = QApplication::focusWidget() && QApplication::focusWidget()->window() == &w
                              ? QApplication::focusWidget()
                              : &w;
        const QString stepBefore = w.widget<QComboBox>("comboStep")->currentText();

        QTest::keyPress(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QTest::keyRelease(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

        QStringList sent;
        for (const QVariantList &args : jogs)
            sent << QString(QChar(qvariant_cast<char>(args.at(0)))) +
                        QString::number(args.at(1).toFloat()) +
                        (args.at(2).toBool() ? " inverted" : "");
        QCOMPARE(sent, jog.isEmpty() ? QStringList() : QStringList{jog});
        QCOMPARE(w.widget<QComboBox>("comboStep")->currentText(), stepBefore);
    }

    // Holding a key gives one press and one release: the presses and releases the
    // keyboard repeats meanwhile are no more steps.
    void repeatedKeyIsOneStep()
    {
        MainWindowProbe w;
        w.detachWorkerRequests();
        QVERIFY(activate(w));
        QVERIFY(w.playConnection());
        w.widget<QWidget>("tabAxisVisualizer")->setFocus();
        QSignalSpy jogs(&w.requests(), &WorkerRequests::jogStep);
        sendKey(&w, QEvent::KeyPress, Qt::Key_Up);
        for (int n = 0; n < 5; ++n) {
            sendKey(&w, QEvent::KeyRelease, Qt::Key_Up, {}, true);
            sendKey(&w, QEvent::KeyPress, Qt::Key_Up, {}, true);
        }
        sendKey(&w, QEvent::KeyRelease, Qt::Key_Up);
        QCOMPARE(jogs.size(), 1);
    }

    // With "continuous" chosen a held key or jog button jogs until it is let go, or
    // until the window loses the keyboard. A 1.1 board takes one "$J=" jog that the
    // jog cancel stops within its deceleration (1000 mm/min at 10 mm/s^2: 13.9 mm);
    // older boards take short steps (a fifth of a second at the jog rate) until the
    // release, and no step follows it.
    void continuousJogEndsAtTheRelease_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("holder");
        QTest::newRow("1.1h, Right key") << "1.1h"
                                         << "key";
        QTest::newRow("1.1h, X+ button") << "1.1h"
                                         << "button";
        QTest::newRow("1.1h, window loses the keyboard") << "1.1h"
                                                         << "focus";
        QTest::newRow("0.9j, Right key") << "0.9j"
                                         << "key";
        QTest::newRow("0.9j, X+ button") << "0.9j"
                                         << "button";
    }

    void continuousJogEndsAtTheRelease()
    {
        QFETCH(QString, version);
        QFETCH(QString, holder);
        MainWindowProbe w;
        QVERIFY(activate(w));
        auto board = w.connectSimulated(version);
        QVERIFY(board);
        const int from = int(board->linesRun().size());
        const qsizetype bytesFrom = board->receivedBytes().size();
        w.widget<QCheckBox>("chkContinuousJog")->setChecked(true);
        w.widget<QWidget>("tabAxisVisualizer")->setFocus();
        auto *button = w.widget<QPushButton>("IncXBtn");
        QWidget other;

        double letGoAt = -1;
        w.actAtReports([&] {
            const sim::StatusSnapshot now = board->status();
            if (now.state == "Idle" || now.machine[0] < 7)
                return false;
            letGoAt = now.machine[0];
            if (holder == "key")
                QTest::keyRelease(&w, Qt::Key_Right);
            else if (holder == "button")
                QTest::mouseRelease(button, Qt::LeftButton);
            else
                activate(other);
            return true;
        });
        if (holder == "button")
            QTest::mousePress(button, Qt::LeftButton);
        else
            QTest::keyPress(&w, Qt::Key_Right);
        QTRY_VERIFY_WITH_TIMEOUT(letGoAt >= 0 && w.workerIdle(), 10000);
        QCOMPARE(w.panel<JogPanel>()->heldJogSource(), 0);

        // At rest, and no more steps come.
        const double restedAt = board->status().machine[0];
        QCOMPARE(board->status().state, QByteArray("Idle"));
        QTest::qWait(50);
        platform::sleepMs(1000);
        QVERIFY(w.workerIdle());
        QCOMPARE(board->status().machine[0], restedAt);
        QVERIFY(restedAt >= letGoAt);

        QList<QByteArray> jogs;
        for (const QByteArray &line : board->linesRun().mid(from))
            if (!line.isEmpty() && !line.startsWith("$$") && line != "$G")
                jogs << line;
        if (version == "1.1h") {
            QCOMPARE(jogs, QList<QByteArray>{"$J=G91 G21 X1000 F1000"});
            QVERIFY(board->receivedBytes().mid(bytesFrom).contains('\x85'));
            QVERIFY2(restedAt <= letGoAt + 13.9,
                     qPrintable(QString("let go at %1, rested at %2").arg(letGoAt).arg(restedAt)));
        } else {
            // Steps and the parser put back after each: G91 G1 X3.33 F1000, G90.
            QVERIFY(jogs.size() >= 6);
            for (int n = 0; n < jogs.size(); ++n)
                QCOMPARE(jogs.at(n), QByteArray(n % 2 ? "G90" : "G91 G1 X3.33 F1000"));
            const int steps = int(jogs.size()) / 2;
            QCOMPARE(restedAt, steps * 3.33);
            // The step under way when it was let go is the last.
            QVERIFY(restedAt - letGoAt < 3.33);
        }
    }
};

QTEST_MAIN(TestHeldJog)
#include "tst_heldjog.moc"
