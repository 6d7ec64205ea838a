#include "support/logtail.h"
#include "support/mainwindowprobe.h"
#include "support/testenv.h"

#include "common/platformtime.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

#include <memory>

namespace {

// One axisAdj emission in typed form. The fields stand in the order of the signal's arguments,
// because jogs() fills them by position.
struct Jog
{
    char axis;
    float coord;
    bool inv;
    // Number of the Z move, counted from 1 in each new window; jogs on the other axes carry 0.
    int sliderZCount;
};

// Converts every recorded emission in order, so that a case can compare both the number of jogs
// and their sequence.
QList<Jog> jogs(const QSignalSpy &spy)
{
    QList<Jog> out;
    for (const QVariantList &args : spy)
        out.append({qvariant_cast<char>(args.at(0)), args.at(1).toFloat(), args.at(2).toBool(),
                    args.at(3).toInt()});
    return out;
}

} // namespace

class TestJogPanel : public QObject
{
    Q_OBJECT

    std::unique_ptr<MainWindowProbe> w;
    LogTail logTail; // from the start of each case

    // These getters look their widget up on each call, because init() replaces the window and a
    // stored pointer would dangle in the next case.
    QSlider *slider() const { return w->widget<QSlider>("verticalSliderZJog"); }
    QString delta() const { return w->widget<QLabel>("currentZJogSliderDelta")->text(); }
    QString predicted() const { return w->widget<QLabel>("resultingZJogSliderPosition")->text(); }

    void machineAt(float z, bool stopped, int sliderZCount)
    {
        Coord3D work;
        work.z = z;
        work.stopped = stopped;
        work.sliderZCount = sliderZCount;
        emit w->worker()->updateCoordinates(Coord3D(), work);
    }

    // Options as the settings store gives them, applied as the options dialog has
    // them applied.
    void setOptions(std::initializer_list<std::pair<const char *, const char *>> options)
    {
        for (const auto &[key, value] : options)
            QSettings().setValue(key, value);
        w->setSettings();
        QVERIFY(w->settle());
    }

    // The Z the slider predicts for a drag starting now, 1 mm up (the first step
    // size, 10, over the slider's 40 positions each way).
    QString predictedFromHere()
    {
        slider()->setSliderDown(true);
        slider()->setValue(44);
        const QString text = predicted();
        slider()->setValue(40);
        slider()->setSliderDown(false);
        return text;
    }

private slots:
    void initTestCase() { testenv::prepareWindowTests(); }

    void init()
    {
        testenv::clearWindowSettings();
        testenv::storeDiagnosticsOn();
        w = std::make_unique<MainWindowProbe>();
        w->detachWorkerRequests(); // the test plays the worker's answers
        w->show();
        QVERIFY(w->playConnection());
        logTail = LogTail();
    }

    void cleanup() { w.reset(); }

    void stepButtons_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("step");
        QTest::addColumn<char>("axis");
        QTest::addColumn<float>("coord");
        QTest::addColumn<bool>("inv");
        // The expected sliderZCount: 1 for the Z rows, as each row gets a new window whose first Z
        // move is number 1, and 0 for the rest.
        QTest::addColumn<int>("number");

        // Only the inverted axis of each row is set, so a mixed-up flag shows.
        QTest::newRow("incX") << "IncXBtn"
                              << "10" << 'X' << 10.0f << true << 0;
        QTest::newRow("decX") << "DecXBtn"
                              << "10" << 'X' << -10.0f << true << 0;
        QTest::newRow("incY") << "IncYBtn"
                              << "0.01" << 'Y' << 0.01f << false << 0;
        QTest::newRow("decY") << "DecYBtn"
                              << "10" << 'Y' << -10.0f << false << 0;
        QTest::newRow("incZ") << "IncZBtn"
                              << "0.1" << 'Z' << 0.1f << true << 1;
        QTest::newRow("decZ") << "DecZBtn"
                              << "100" << 'Z' << -100.0f << false << 1;
        QTest::newRow("incC") << "IncCBtn"
                              << "1" << 'C' << 1.0f << true << 0;
        QTest::newRow("decC") << "DecCBtn"
                              << "1" << 'C' << -1.0f << false << 0;
    }

    void stepButtons()
    {
        QFETCH(QString, button);
        QFETCH(QString, step);
        QFETCH(char, axis);
        QFETCH(float, coord);
        QFETCH(bool, inv);
        QFETCH(int, number);
        const QByteArray key = "inverse." + QByteArray(1, char(QChar(axis).toLower().toLatin1()));
        // The C buttons are there on four axes only.
        setOptions({{key.constData(), inv ? "true" : "false"}, {"fourAxis", "true"}});
        w->widget<QComboBox>("comboStep")->setCurrentText(step);
        QSignalSpy spy(&w->requests(), &WorkerRequests::jogStep);
        w->widget<QPushButton>(qPrintable(button))->click();
        const QList<Jog> sent = jogs(spy);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].axis, axis);
        QCOMPARE(sent[0].coord, coord);
        QCOMPARE(sent[0].inv, inv);
        QCOMPARE(sent[0].sliderZCount, number);
    }

    void zMovesAreNumbered()
    {
        QSignalSpy spy(&w->requests(), &WorkerRequests::jogStep);
        auto *down = w->widget<QPushButton>("DecZBtn");
        down->click();
        // The buttons stay usable while moves are carried out: jogs queue in order.
        QVERIFY(down->isEnabled());
        down->click();
        w->widget<QPushButton>("IncXBtn")->click();
        const QList<Jog> sent = jogs(spy);
        QCOMPARE(sent.size(), 3);
        QCOMPARE(sent[0].sliderZCount, 1);
        QCOMPARE(sent[1].sliderZCount, 2);
        QCOMPARE(sent[2].sliderZCount, 0);

        // The board reports the latest Z move done and at rest: the slider starts there.
        machineAt(-20.0f, true, 2);
        QCOMPARE(predictedFromHere(), QString("-19.0"));
    }

    // The slider's ends are one step of the size chosen away, in the units of the
    // manual commands; the distance shows while dragging and goes at the release.
    void sliderDrag_data()
    {
        QTest::addColumn<bool>("mm");
        QTest::addColumn<QString>("step");
        QTest::addColumn<bool>("stopped");
        QTest::addColumn<int>("reportedCount");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("deltaText");
        QTest::addColumn<QString>("predictedText");
        QTest::addColumn<float>("sent");
        QTest::addColumn<QByteArray>("logged");

        QTest::newRow("mm to the top") << true << "10" << true << 0 << 80 << "+10.000 mm"
                                       << "12.5" << 10.0f << QByteArray("Usr chg: pos=10 new=12.5");
        QTest::newRow("inches to the top") << false << "1" << true << 0 << 80 << "+1.0000 in"
                                           << "3.5" << 1.0f << QByteArray("Usr chg: pos=1 new=3.5");
        QTest::newRow("inches down to 20")
            << false << "1" << true << 0 << 20 << "-0.5000 in"
            << "2.0" << -0.5f << QByteArray("Usr chg: pos=-0.5 new=2.0");
        QTest::newRow("mm down to the bottom")
            << true << "10" << true << 0 << 0 << "-10.000 mm"
            << "-7.5" << -10.0f << QByteArray("Usr chg: pos=-10 new=-7.5");
        // A drag of 35 positions was a 35 mm jog: now a step of 1 mm at most.
        QTest::newRow("long drag, step 1")
            << true << "1" << true << 0 << 75 << "+0.875 mm"
            << "3.4" << 0.875f << QByteArray("Usr chg: pos=0.875 new=3.4");
        // The board reports in millimetres, the moves are in inches: 2.54 mm is 0.1 in.
        QTest::newRow("board in mm, inches chosen")
            << false << "1" << true << 0 << 80 << "+1.0000 in"
            << "1.1" << 1.0f << QByteArray("Usr chg: pos=1 new=1.1");
        QTest::newRow("largest step to the bottom")
            << true << "100" << true << 0 << 0 << "-100.000 mm"
            << "-97.5" << -100.0f << QByteArray("Usr chg: pos=-100 new=-97.5");
        QTest::newRow("machine still running keeps the base")
            << true << "10" << false << 0 << 60 << "+5.000 mm"
            << "5.0" << 5.0f << QByteArray("Pressed not stopped");
        QTest::newRow("latest Z move not yet reported keeps the base")
            << true << "10" << true << 7 << 44 << "+1.000 mm"
            << "1.0" << 1.0f << QByteArray("Pressed not stopped");
    }

    void sliderDrag()
    {
        QFETCH(bool, mm);
        QFETCH(QString, step);
        QFETCH(bool, stopped);
        QFETCH(int, reportedCount);
        QFETCH(int, position);
        QFETCH(QString, deltaText);
        QFETCH(QString, predictedText);
        QFETCH(float, sent);
        QFETCH(QByteArray, logged);
        setOptions({{"useMMForManualCommands", mm ? "true" : "false"}, {"inverse.z", "true"}});
        w->widget<QComboBox>("comboStep")->setCurrentText(step);
        QVERIFY(slider()->toolTip().contains(step));
        const bool boardMm = mm || QByteArray(QTest::currentDataTag()).startsWith("board in mm");
        emit w->worker()->reportUnitsKnown(boardMm);
        machineAt(boardMm && !mm ? 2.54f : 2.5f, stopped, reportedCount);
        QSignalSpy spy(&w->requests(), &WorkerRequests::jogStep);

        slider()->setSliderDown(true);
        slider()->setValue(position);
        QCOMPARE(delta(), deltaText);
        QCOMPARE(predicted(), predictedText);
        QVERIFY(spy.isEmpty());
        slider()->setSliderDown(false);

        QCOMPARE(slider()->value(), 40);
        QCOMPARE(delta(), mm ? QString("0.000 mm") : QString("0.0000 in"));
        QCOMPARE(predicted(), predictedText); // kept until the next drag
        const QList<Jog> moves = jogs(spy);
        QCOMPARE(moves.size(), 1);
        QCOMPARE(moves[0].axis, 'Z');
        QCOMPARE(moves[0].coord, sent);
        QVERIFY(moves[0].inv);
        QCOMPARE(moves[0].sliderZCount, 1);
        QVERIFY(logTail.text().contains(logged));
    }

    void sliderBaseAdvancesWithMovesSent()
    {
        machineAt(2.5f, true, 0);
        slider()->setSliderDown(true);
        slider()->setValue(60);
        slider()->setSliderDown(false);
        // The board has not reported move 1 yet: the next drag adds to the prediction.
        QCOMPARE(predictedFromHere(), QString("8.5"));
        slider()->setSliderDown(true);
        slider()->setValue(50);
        QCOMPARE(predicted(), QString("10.0"));
        slider()->setSliderDown(false);
        QCOMPARE(predictedFromHere(), QString("11.0"));
    }

    void releaseAtTheMiddleSendsNothing()
    {
        QSignalSpy spy(&w->requests(), &WorkerRequests::jogStep);
        slider()->setSliderDown(true);
        slider()->setValue(70);
        slider()->setValue(40);
        QCOMPARE(delta(), QString("0.000 mm"));
        slider()->setSliderDown(false);
        QVERIFY(spy.isEmpty());
        // Let go: a move without a drag springs back, and the next Z move is the first.
        slider()->setValue(55);
        QCOMPARE(slider()->value(), 40);
        w->widget<QPushButton>("IncZBtn")->click();
        QCOMPARE(jogs(spy).size(), 1);
        QCOMPARE(jogs(spy)[0].sliderZCount, 1);
    }

    void moveWithoutDragSpringsBack()
    {
        QSignalSpy spy(&w->requests(), &WorkerRequests::jogStep);
        // Keyboard, wheel or a click on the groove change the value without a press.
        slider()->setValue(55);
        QCOMPARE(slider()->value(), 40);
        QCOMPARE(delta(), QString("0.000 mm"));
        slider()->triggerAction(QAbstractSlider::SliderPageStepAdd);
        QCOMPARE(slider()->value(), 40);
        QVERIFY(spy.isEmpty());
        QVERIFY(logTail.text().contains("Usr chg no slider: 3.75"));
    }

    // A slider move is a jog like the buttons': the jog controls stay, the rest waits
    // until the worker has done it.
    void sliderMoveIsARequest()
    {
        // The held worker leaves the move unfinished, so the state between request and answer can
        // be examined until release() lets it go.
        auto hold = w->holdWorker();
        slider()->setSliderDown(true);
        slider()->setValue(45);
        slider()->setSliderDown(false);
        QCOMPARE(w->controlState(), MainWindow::ControlState::CommandRunning);
        QVERIFY(w->widget<QPushButton>("IncYBtn")->isEnabled());
        QVERIFY(!w->widget<QPushButton>("btnSetHome")->isEnabled());
        hold->release();
        QVERIFY(w->settle());
        QVERIFY(w->widget<QPushButton>("btnSetHome")->isEnabled());
    }
};

// QTEST_MAIN supplies main() with a QApplication, which the widgets need. The moc output is
// included below because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestJogPanel)
#include "tst_jogpanel.moc"
