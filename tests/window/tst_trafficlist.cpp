#include "support/mainwindowprobe.h"
#include "support/testenv.h"

#include <QLCDNumber>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

#include <memory>

// The traffic list and the displays, fed as the worker feeds them: many reports
// between two ticks of the window, shown together on the next tick.
class TestTrafficList : public QObject
{
    Q_OBJECT

    std::unique_ptr<MainWindowProbe> w;

    QListWidget *list() const { return w->widget<QListWidget>("statusList"); }

    // One tick of the displays, and the list laid out as the event loop would.
    void tick()
    {
        w->refreshDisplays();
        QCoreApplication::processEvents();
    }

    void appendLines(int from, int count)
    {
        for (int n = from; n < from + count; ++n)
            emit w->worker()->trafficLine(QString("line %1").arg(n));
    }

private slots:
    void initTestCase() { testenv::prepareWindowTests(); }

    void init()
    {
        testenv::clearWindowSettings();
        w = std::make_unique<MainWindowProbe>();
        w->detachWorkerRequests();
        w->resize(972, 668);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        list()->clear();
    }

    void cleanup() { w.reset(); }

    void cleaning_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("input");
        QTest::addColumn<QStringList>("shown");

        QTest::newRow("reply with spaces and line end")
            << "in" << QStringList{" ok\r\n"} << QStringList{"ok"};
        QTest::newRow("only a line end") << "in" << QStringList{"\r\n"} << QStringList{};
        QTest::newRow("line ends inside") << "in" << QStringList{"a\rb\nc"} << QStringList{"abc"};
        QTest::newRow("outgoing command")
            << "out" << QStringList{"G0 X1\r"} << QStringList{"> G0 X1"};
        QTest::newRow("outgoing empty") << "out" << QStringList{" \r"} << QStringList{};
        QTest::newRow("several lines")
            << "full" << QStringList{"first", "  ", "second\n"} << QStringList{"first", "second"};
        QTest::newRow("several empty lines") << "full" << QStringList{"\r\n", ""} << QStringList{};
    }

    void cleaning()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, input);
        QFETCH(QStringList, shown);
        if (kind == "in")
            emit w->worker()->trafficLine(input.first());
        else if (kind == "out")
            emit w->worker()->trafficSent(input.first());
        else
            emit w->worker()->trafficLines(input);
        QCOMPARE(w->listLines(), shown);
    }

    // Lines that arrive between two ticks go into the list with one insertion.
    void linesArriveInBatches()
    {
        QSignalSpy inserted(list()->model(), &QAbstractItemModel::rowsInserted);
        appendLines(0, 500);
        QCOMPARE(list()->count(), 0);
        QTRY_COMPARE(list()->count(), 500);
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(list()->item(499)->text(), QString("line 499"));
    }

    // The list keeps the newest lines; the oldest leave it.
    void historyIsBounded_data()
    {
        QTest::addColumn<QList<int>>("batches");
        QTest::newRow("one batch") << QList<int>{12000};
        QTest::newRow("several batches") << QList<int>{9000, 2000, 1000};
    }

    void historyIsBounded()
    {
        QFETCH(QList<int>, batches);
        int next = 0;
        for (int count : batches) {
            appendLines(next, count);
            next += count;
            w->refreshDisplays();
        }
        QCOMPARE(list()->count(), 10000);
        QCOMPARE(list()->item(0)->text(), QString("line 2000"));
        QCOMPARE(list()->item(9999)->text(), QString("line 11999"));
    }

    // The view follows new lines only while it shows the end; scrolled back, it stays
    // on the lines the operator reads, even as old lines leave the list.
    void viewFollowsOnlyAtTheEnd()
    {
        QScrollBar *bar = list()->verticalScrollBar();
        appendLines(0, 200);
        tick();
        QVERIFY(bar->maximum() > 0);
        QCOMPARE(bar->value(), bar->maximum());

        bar->setValue(20);
        const QString reading = list()->itemAt(0, 0)->text();
        appendLines(200, 50);
        tick();
        QCOMPARE(list()->itemAt(0, 0)->text(), reading);

        // A held slider never jumps, even at the end.
        bar->setValue(bar->maximum());
        bar->setSliderDown(true);
        const int held = bar->value();
        appendLines(250, 50);
        tick();
        QCOMPARE(bar->value(), held);
        bar->setSliderDown(false);

        bar->setValue(bar->maximum());
        appendLines(300, 50);
        tick();
        QCOMPARE(bar->value(), bar->maximum());
        QCOMPARE(list()->item(list()->count() - 1)->text(), QString("line 349"));

        // Reading while the oldest lines leave.
        appendLines(350, 9650);
        tick();
        bar->setValue(5000);
        const QString middle = list()->itemAt(0, 0)->text();
        appendLines(10000, 300);
        tick();
        QCOMPARE(list()->count(), 10000);
        QCOMPARE(list()->itemAt(0, 0)->text(), middle);
    }

    // Positions, progress and the tool point: only the latest of a tick is shown.
    void displaysShowTheLatestOfATick()
    {
        auto *progress = w->widget<QProgressBar>("progressFileSend");
        auto *x = w->widget<QLCDNumber>("lcdWorkNumberX");
        for (int n = 1; n <= 100; ++n) {
            Coord3D work;
            work.x = float(n);
            work.z = float(n);
            work.stopped = true;
            emit w->worker()->updateCoordinates(Coord3D(), work);
            emit w->worker()->setProgress(n / 2);
        }
        QCOMPARE(x->value(), 0.0);
        QCOMPARE(progress->value(), 0);
        // The Z slider reads the latest position at once.
        auto *slider = w->widget<QSlider>("verticalSliderZJog");
        slider->setSliderDown(true);
        slider->setValue(44); // 1 mm at the first step size, 10
        QCOMPARE(w->widget<QLabel>("resultingZJogSliderPosition")->text(), QString("101.0"));
        slider->setValue(40);
        slider->setSliderDown(false);
        QTRY_COMPARE(x->value(), 100.0);
        QCOMPARE(progress->value(), 50);
    }

    // Every display shows the whole value; one that cannot be shown says so, with
    // the value in its tooltip.
    void positionDisplays_data()
    {
        QTest::addColumn<bool>("mm");
        QTest::addColumn<float>("value");
        QTest::addColumn<double>("shown");
        QTest::addColumn<QString>("tip");

        QTest::newRow("long") << true << 12345.678f << 12345.678 << "12345.678";
        QTest::newRow("negative") << true << -99999.0f << -99999.0 << "-99999.000";
        QTest::newRow("inches, four decimals") << false << -1.23456f << -1.2346 << "-1.2346";
        QTest::newRow("too long") << true << 123456.5f << 0.0
                                  << "Too long for the display: 123456.500";
    }

    void positionDisplays()
    {
        QFETCH(bool, mm);
        QFETCH(float, value);
        QFETCH(double, shown);
        QFETCH(QString, tip);
        // The decimals follow the units the board reports in.
        QSettings().setValue("fourAxis", "true");
        w->setSettings();
        emit w->worker()->reportUnitsKnown(mm);
        Coord3D position;
        position.x = position.y = position.z = position.c = value;
        emit w->worker()->updateCoordinates(position, position);
        w->refreshDisplays();
        for (const char *name :
             {"lcdWorkNumberX", "lcdWorkNumberY", "lcdWorkNumberZ", "lcdWorkNumberC",
              "lcdMachNumberX", "lcdMachNumberY", "lcdMachNumberZ", "lcdMachNumberC"}) {
            auto *lcd = w->widget<QLCDNumber>(name);
            QVERIFY2(qAbs(lcd->value() - shown) < 1e-9, name);
            QCOMPARE(lcd->toolTip(), tip);
        }
    }

    // Without four axes the C displays stay at zero.
    void cDisplaysFollowTheOption()
    {
        Coord3D position;
        position.c = 7.25f;
        QSettings().setValue("fourAxis", "true");
        w->setSettings();
        emit w->worker()->updateCoordinates(position, position);
        w->refreshDisplays();
        QCOMPARE(w->widget<QLCDNumber>("lcdMachNumberC")->value(), 7.25);
        QSettings().setValue("fourAxis", "false");
        w->setSettings();
        w->refreshDisplays();
        QCOMPARE(w->widget<QLCDNumber>("lcdMachNumberC")->value(), 0.0);
        QVERIFY(!w->widget<QWidget>("lcdMachNumberC")->isEnabled());
    }
};

QTEST_MAIN(TestTrafficList)
#include "tst_trafficlist.moc"
