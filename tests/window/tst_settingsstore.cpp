/*
 * Checks how options and window placement travel between QSettings and the main window. A typical
 * test seeds the store, builds a MainWindowProbe so that its constructor reads the values, then
 * compares the widgets, the options in force, the requests to the worker or the lines of the
 * traffic list with what was stored. Calling setSettings() makes a living window read the store
 * again, while closing it writes its own keys back. The store is the state shared by the tests, so
 * it is cleared before each one, and seeding has to come before the window is built.
 */
#include "support/mainwindowprobe.h"
#include "support/testenv.h"

#include "common/log.h"
#include "common/platformtime.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include <memory>

class TestSettingsStore : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { testenv::prepareWindowTests(); }

    // Qt Test calls this before every test function and again before each data row, so a bad value
    // stored by one row cannot reach the next.
    void init() { testenv::clearWindowSettings(); }

    // Runs first: the log file can be attached only once per process.
    void diagnosticsFileOnlyAtTheFirstApplication()
    {
        // Off in an empty store.
        auto w = std::make_unique<MainWindowProbe>();
        QVERIFY(!diagnosticsOn());

        QSettings().setValue("debugLog", true);
        w->setSettings();
        // The flag follows the store at each setSettings(), even though the window was built with
        // diagnostics off.
        QVERIFY(diagnosticsOn());
        logInfo("after switching on");
        // Flushing first makes the next check mean something: without it, a missing file could
        // just be a line still waiting to be written.
        flushLog();
        QVERIFY(!QFile::exists(logFilePath()));

        // The text differs from "true" only in its capital, and that is enough to switch
        // diagnostics off again.
        QSettings().setValue("debugLog", "True");
        w->setSettings();
        QVERIFY(!diagnosticsOn());
    }

    // Follows one set of stored values the whole way: into the window's constructor, out through
    // the jog and option requests, then through a close and into a second window. The odd
    // spellings are mixed in on purpose, so that conversion and fallback are checked along with
    // plain values.
    void storedValuesReachTheWindowAndTheWorker()
    {
        {
            QSettings s;
            s.setValue("inverse.x", "True"); // only the exact text counts
            s.setValue("inverse.y", true);
            s.setValue("inverse.z", "1");
            s.setValue("inverse.c", "true");
            s.setValue("responseWaitTime", "abc"); // no number: the default
            s.setValue("zJogRate", 300.5);
            s.setValue("useMMForManualCommands", false);
            s.setValue("aggressivePreload", true);
            s.setValue("fourAxis", true);
            s.setValue("absCoordForManualAfterAxisAdj", true);
            s.setValue("zRateLimit", true);
            s.setValue("filterFileCommands", "true");
            s.setValue("allowSettingsLines", "true");
            s.setValue("onError", "continue");
            s.setValue("toolChangeAt", "point");
            s.setValue("toolChangeX", 12.5);
            s.setValue("toolChangeZ", "-20");
            s.setValue("reducePrecisionForLongLines", "TRUE");
            s.setValue("grblLineBufferLen", 120); // beyond the dialog's box, kept here
            s.setValue("zRateLimitAmount", 12.5);
            s.setValue("xyRateAmount", 1500.0);
            s.setValue("jogRate", 450.0);
            s.setValue("spindleSpeed", 12000);
            s.setValue("bytePauseMs", 3);
            s.setValue("port", "COM7");
            s.setValue("baud", "57600");
            s.setValue("directory", "/tmp/jobs");
            s.setValue("namefilter", "All Files (*.*)");
            s.setValue("fileopendialogstate", QByteArray("state"));
            s.setValue("promptedAggrPreload", true);
        }
        auto w = std::make_unique<MainWindowProbe>();
        w->detachWorkerRequests();
        QCOMPARE(w->widget<QComboBox>("cmbPort")->currentText(), QString("COM7"));
        QCOMPARE(w->widget<QComboBox>("comboBoxBaudRate")->currentText(), QString("57600"));
        QVERIFY(w->asker.asked.isEmpty());

        // The inversions reach the jogs.
        QVERIFY(w->playConnection());
        // A spy records only what is emitted after it is made, so it is set up before the first
        // click.
        QSignalSpy jogs(&w->requests(), &WorkerRequests::jogStep);
        for (const char *button : {"IncXBtn", "IncYBtn", "IncZBtn", "IncCBtn"}) {
            w->widget<QPushButton>(button)->click();
            // Settling after each click keeps the requests apart and in the order X, Y, Z, C,
            // which the comparison below relies on.
            QVERIFY(w->settle());
        }
        QList<bool> inverted;
        for (const QVariantList &args : jogs)
            inverted << args.at(2).toBool();
        QCOMPARE(inverted, QList<bool>({false, true, false, true}));

        QSignalSpy handed(&w->requests(), &WorkerRequests::setOptions);
        w->setSettings();
        QVERIFY(w->settle());
        // One call of setSettings() must hand the options over exactly once; the only recorded
        // emission is then unpacked for the checks that follow.
        QCOMPARE(handed.count(), 1);
        const auto p = qvariant_cast<ControlParams>(handed.at(0).at(0));
        QCOMPARE(p.responseWaitTime, 100);
        QCOMPARE(p.zJogRate, 300.5);
        QVERIFY(!p.useMMForManualCommands);
        QVERIFY(p.aggressivePreload);
        QVERIFY(p.fourAxis);
        QVERIFY(p.zRateLimit);
        QVERIFY(p.filterFileCommands);
        QVERIFY(p.allowSettingsLines);
        QCOMPARE(p.onError, ControlParams::OnError::Continue);
        QCOMPARE(p.toolChangeAt, ControlParams::ToolChangeAt::Point);
        // No toolChangeY was stored, so the middle value is the default 0, while the text "-20" is
        // still read as a number.
        QCOMPARE(QList<double>({p.toolChangePoint[0], p.toolChangePoint[1], p.toolChangePoint[2]}),
                 QList<double>({12.5, 0, -20}));
        // "TRUE" is refused here although "true" was accepted for filterFileCommands above: the
        // exact-text rule holds for options as well as for inversions.
        QVERIFY(!p.reducePrecisionForLongLines);
        QCOMPARE(p.grblLineBufferLen, 120);
        QCOMPARE(p.zRateLimitAmount, 12.5);
        QCOMPARE(p.xyRateAmount, 1500.0);
        QCOMPARE(p.jogRate, 450.0);
        QCOMPARE(p.spindleSpeed, 12000.0);
        QCOMPARE(p.bytePauseMs, 3);

        // Closing writes the window's own keys and leaves the options alone; the
        // key of the jog mode the window no longer offers stays as it was.
        w->widget<QComboBox>("comboBoxBaudRate")->setCurrentText("19200");
        w->widget<QComboBox>("cmbPort")->setEditText("COM9");
        w->resize(800, 600);
        w->close();
        // The window is destroyed before the store is read, so the checks see what is left once it
        // is entirely gone.
        w.reset();

        QSettings s;
        QCOMPARE(s.value("port").toString(), QString("COM9"));
        QCOMPARE(s.value("baud").toString(), QString("19200"));
        QCOMPARE(s.value("absCoordForManualAfterAxisAdj").toString(), QString("true"));
        QCOMPARE(s.value("promptedAggrPreload").toString(), QString("true"));
        QCOMPARE(s.value("directory").toString(), QString("/tmp/jobs"));
        QCOMPARE(s.value("namefilter").toString(), QString("All Files (*.*)"));
        QCOMPARE(s.value("fileopendialogstate").toByteArray(), QByteArray("state"));
        // Values that were not understood are not tidied up either: "True" was treated as off and
        // "abc" as 100, yet both stay in the store as they were written.
        QCOMPARE(s.value("inverse.x").toString(), QString("True"));
        QCOMPARE(s.value("responseWaitTime").toString(), QString("abc"));
        QCOMPARE(s.value("mainwindow/size").toSize(), QSize(800, 600));
        QVERIFY(s.contains("mainwindow/pos"));
        QVERIFY(!s.value("mainwindow/geometry").toByteArray().isEmpty());
        QVERIFY(s.contains("mainwindow/savestate"));
        QCOMPARE(s.value("mainwindow/maximized").toString(), QString("false"));

        // The next start takes the placement back.
        auto again = std::make_unique<MainWindowProbe>();
        QCOMPARE(again->size(), QSize(800, 600));
        QCOMPARE(again->widget<QComboBox>("comboBoxBaudRate")->currentText(), QString("19200"));
    }

    // A stored number outside its option's range (or no number at all) gives way to
    // the default, and the traffic list says which and why; the store keeps it.
    void outOfRangeOptionsTakeTheDefault_data()
    {
        // Each row gives a key, the value put in the store and the number that must be in force.
        // The last is a double for whole-number options too, so that one comparison serves all
        // rows.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<double>("used");
        QTest::newRow("a pause that never lets a line out")
            << "bytePauseMs" << QVariant(100000) << 0.0;
        QTest::newRow("a negative wait") << "responseWaitTime" << QVariant(-5) << 100.0;
        QTest::newRow("a wait of no time") << "responseWaitTime" << QVariant(0) << 100.0;
        QTest::newRow("a Z limit that is no number")
            << "zRateLimitAmount" << QVariant(qQNaN()) << 100.0;
        QTest::newRow("an endless jog rate") << "jogRate" << QVariant("inf") << 1000.0;
        QTest::newRow("a negative line buffer") << "grblLineBufferLen" << QVariant(-5) << 50.0;
        // A fraction is not rounded to a neighbouring whole number: 2.5 gives the default 0, not 2
        // or 3.
        QTest::newRow("a fraction of a millisecond") << "bytePauseMs" << QVariant(2.5) << 0.0;
        QTest::newRow("a rate in range is kept") << "xyRateAmount" << QVariant(123.5) << 123.5;
        QTest::newRow("a tool-change point beyond any machine")
            << "toolChangeZ" << QVariant(20000) << 0.0;
    }

    void outOfRangeOptionsTakeTheDefault()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, stored);
        QFETCH(double, used);
        QSettings().setValue(key, stored);
        QSettings().setValue("promptedAggrPreload", true);
        auto w = std::make_unique<MainWindowProbe>();

        const ControlParams &p = w->options();
        // Maps each stored key to the field it fills. A row with a new key needs an entry here,
        // because value() returns 0.0 for a key it does not find, which a row expecting 0 would
        // accept.
        const QHash<QString, double> inForce{{"bytePauseMs", p.bytePauseMs},
                                             {"responseWaitTime", p.responseWaitTime},
                                             {"zRateLimitAmount", p.zRateLimitAmount},
                                             {"jogRate", p.jogRate},
                                             {"grblLineBufferLen", p.grblLineBufferLen},
                                             {"xyRateAmount", p.xyRateAmount},
                                             {"toolChangeZ", p.toolChangePoint[2]}};
        QCOMPARE(inForce.value(key), used);
        const QStringList notes = w->listLines().filter("The stored option " + key);
        // A note is due only when the stored value was replaced: 123.5 is used as stored and gives
        // none, 2.5 becomes 0 and gives one. NaN equals nothing, so its row expects a note too.
        QCOMPARE(notes.size(), used == stored.toDouble() ? 0 : 1);
        if (!notes.isEmpty())
            QVERIFY2(notes.first().endsWith(QString("the default %1 is used.").arg(used)),
                     qPrintable(notes.first()));
        // Compared as text because NaN would differ from itself as a number, while its text
        // matches.
        QCOMPARE(QSettings().value(key).toString(), stored.toString());
    }

    // A stored choice that is none of its words: the first, said in the traffic list.
    void unknownChoiceTakesTheDefault()
    {
        QSettings().setValue("onError", "sometimes");
        QSettings().setValue("promptedAggrPreload", true);
        auto w = std::make_unique<MainWindowProbe>();
        // Hold is the first word in the list that the note below spells out.
        QCOMPARE(w->options().onError, ControlParams::OnError::Hold);
        QCOMPARE(w->listLines().filter("The stored option onError"),
                 QStringList{"The stored option onError is 'sometimes', not one of hold, stop, "
                             "continue: the default hold is used."});
    }

    // A baud rate the port does not offer is not opened at some other rate unsaid.
    void unknownBaudRateIsReplacedAloud()
    {
        QSettings().setValue("baud", "abc");
        auto w = std::make_unique<MainWindowProbe>();
        QCOMPARE(w->widget<QComboBox>("comboBoxBaudRate")->currentText(), QString("115200"));
        // Exactly one line names the refused rate, so the change to 115200 is neither silent nor
        // repeated.
        QCOMPARE(w->listLines().filter("The stored baud rate 'abc'").size(), 1);
    }

    // On an empty store fast sending is on, and applying the options again (as the
    // Options dialog's OK does) keeps it on.
    void fastSendingDefaultHoldsThroughReapplying()
    {
        // The first check sees the default taken while the window is built, the second the one
        // taken when the store is read again; the two must agree.
        auto w = std::make_unique<MainWindowProbe>();
        QVERIFY(w->options().aggressivePreload);
        w->setSettings();
        QVERIFY(w->options().aggressivePreload);
    }

    // An unset jog rate is 1000 mm/min in the units of manual commands.
    void defaultJogRateFollowsTheUnits_data()
    {
        QTest::addColumn<QVariant>("useMm");
        QTest::addColumn<double>("rate");
        // An invalid QVariant stands for a key left out of the store, so this row also shows that
        // millimetres are the default unit.
        QTest::newRow("millimetres") << QVariant() << 1000.0;
        // 1000 / 25.4 is about 39.37 inches per minute; QCOMPARE allows for rounding between
        // doubles.
        QTest::newRow("inches") << QVariant(false) << 1000.0 / 25.4;
    }

    void defaultJogRateFollowsTheUnits()
    {
        QFETCH(QVariant, useMm);
        QFETCH(double, rate);
        if (useMm.isValid())
            QSettings().setValue("useMMForManualCommands", useMm);
        auto w = std::make_unique<MainWindowProbe>();
        QCOMPARE(w->options().jogRate, rate);
        QCOMPARE(w->options().spindleSpeed, 1000.0);
        QCOMPARE(w->options().bytePauseMs, 0);
    }

    // The size and position kept for a maximised window must be the ones it returns to, not those
    // of the full screen.
    void maximisedCloseKeepsPositionAndSize()
    {
        {
            QSettings s;
            s.setValue("mainwindow/size", QSize(700, 500));
            s.setValue("mainwindow/pos", QPoint(30, 40));
        }
        auto w = std::make_unique<MainWindowProbe>();
        w->show();
        // Maximised only after it is shown, so the window first takes the stored 700 by 500
        // placement.
        w->setWindowState(Qt::WindowMaximized);
        QVERIFY(w->isMaximized());
        w->close();
        w.reset();

        QSettings s;
        QCOMPARE(s.value("mainwindow/maximized").toString(), QString("true"));
        QCOMPARE(s.value("mainwindow/size").toSize(), QSize(700, 500));
        QCOMPARE(s.value("mainwindow/pos").toPoint(), QPoint(30, 40));

        auto again = std::make_unique<MainWindowProbe>();
        // The second window is never shown: the maximised state must already be set by its
        // constructor.
        QVERIFY(again->windowState() & Qt::WindowMaximized);
    }
};

// Supplies a main() with the QApplication that widgets need and runs the test slots in the order
// they are declared, which is what puts the diagnostics test first.
QTEST_MAIN(TestSettingsStore)
#include "tst_settingsstore.moc"
