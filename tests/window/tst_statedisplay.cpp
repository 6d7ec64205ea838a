#include "support/mainwindowprobe.h"
#include "support/testenv.h"

#include "sim/grblboard.h"

#include <QAction>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

// What the window shows of the machine and the board, from the real worker and
// the simulated boards on the virtual clock: feed, speed and overrides beside the
// state, the override controls only where the board has them, and the board's
// name in the title and the About box. (The alarm banner is shown with homing in
// tst_machinecontrol, the state colours in tst_mainwindow.)
class TestStateDisplay : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { testenv::prepareWindowTests(); }

    void init() { testenv::clearWindowSettings(); }

    // The overrides the board reports, each in its own place.
    void overridesShown()
    {
        MainWindowProbe w;
        QVERIFY(w.connectSimulated("1.1h"));
        for (const char *name : {"btnFeedPlus10", "btnRapid50", "btnSpindleMinus10"})
            w.widget<QPushButton>(name)->click();
        const auto shown = [&] {
            QStringList out;
            for (const char *name :
                 {"outputFeedOverride", "outputRapidOverride", "outputSpindleOverride"})
                out << w.widget<QLabel>(name)->text();
            return out;
        };
        QTRY_VERIFY(MainWindowProbe::afterAPoll(shown() == QStringList({"110%", "50%", "90%"})));
        w.widget<QPushButton>("btnOpenPort")->click();
        QTRY_VERIFY(!w.portConnected());
        QCOMPARE(shown(), QStringList({"", "", ""}));
    }

    // A feed override changes the feed of a move under way (300 mm/min, below the
    // board's 500 mm/min), as the board reports it beside the state.
    void feedOverrideChangesTheLiveFeed()
    {
        MainWindowProbe w;
        auto board = w.connectSimulated("1.1h");
        QVERIFY(board);
        bool overridden = false;
        QString shownFeed;
        w.actAtReports([&] {
            if (!board->status().state.startsWith("Run") || board->status().machine[0] < 2)
                return false;
            w.widget<QPushButton>("btnFeedPlus10")->click();
            w.widget<QPushButton>("btnFeedPlus10")->click();
            overridden = true;
            return true;
        });
        // Reports arrive at the window in order: by the time of a report, the ones
        // before it have been shown.
        w.actAtReports([&] {
            if (!overridden || board->status().feed != 360)
                return false;
            shownFeed = w.widget<QLabel>("outputFeed")->text();
            return shownFeed == "F 360";
        });
        w.typeCommand("G1 X100 F300");
        QTRY_VERIFY_WITH_TIMEOUT(w.workerIdle() && overridden, 10000);
        QCOMPARE(shownFeed, QString("F 360"));
        QVERIFY(w.widget<QLabel>("outputFeed")->isVisible());
        QVERIFY(w.widget<QLabel>("outputSpindle")->isVisible());
    }

    // The overrides are offered only where the board has them; the feed and speed
    // only where it reports them.
    void overridesOnlyWhereTheBoardHasThem_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("overrides");
        QTest::newRow("1.1h") << "1.1h" << true;
        QTest::newRow("grblHAL") << "grblhal" << true;
        QTest::newRow("0.9j") << "0.9j" << false;
        QTest::newRow("0.8c") << "0.8c" << false;
    }

    void overridesOnlyWhereTheBoardHasThem()
    {
        QFETCH(QString, version);
        QFETCH(bool, overrides);
        MainWindowProbe w;
        w.show();
        auto *group = w.widget<QGroupBox>("groupBoxOverrides");
        QVERIFY(!group->isEnabled());
        QVERIFY(w.connectBoard(version == "grblhal" ? "sim:grblhal" : "sim:grbl-" + version));
        QCOMPARE(group->isEnabled(), overrides);
        QTRY_VERIFY(
            MainWindowProbe::afterAPoll(w.widget<QLabel>("outputFeed")->isVisible() == overrides));
        w.widget<QPushButton>("btnOpenPort")->click();
        QTRY_VERIFY(!w.portConnected());
        QVERIFY(!group->isEnabled());
        QVERIFY(!w.widget<QLabel>("outputFeed")->isVisible());
    }

    // The board's name from its banner and "$I" goes into the title and the About
    // box while it is connected.
    void boardNameInTitleAndAbout()
    {
        MainWindowProbe w;
        QVERIFY(w.connectSimulated("1.1h"));
        QTRY_COMPARE(w.windowTitle(), QString("Vantrel \u2014 Grbl 1.1h (1.1h.20190825)"));
        const auto aboutBoard = [&] {
            QString shown;
            w.asker.onDialog = [&shown](QDialog &dialog) {
                shown = dialog.findChild<QLabel *>("labelBoard")->text();
                return int(QDialog::Accepted);
            };
            w.findChild<QAction *>("actionAbout")->trigger();
            return shown;
        };
        QCOMPARE(aboutBoard(), QString("Connected board: Grbl 1.1h (1.1h.20190825)"));
        w.widget<QPushButton>("btnOpenPort")->click();
        QTRY_VERIFY(!w.portConnected());
        QCOMPARE(w.windowTitle(), QString("Vantrel"));
        QVERIFY(aboutBoard().isEmpty());
    }
};

QTEST_MAIN(TestStateDisplay)
#include "tst_statedisplay.moc"
