/*
 * Drives the options dialog through its widgets and compares them with what the settings store
 * holds before and after. A typical test puts keys in QSettings, constructs an Options, reads or
 * changes controls found by object name, closes it with accept or reject, and reads the store
 * again. The store is the state shared by tests and dialog, so it is cleared before each test
 * function and data row. Keys must be set before the dialog is constructed, because the controls
 * are expected to show them right after that.
 */
#include "support/testenv.h"
#include "window/options.h"

#include "sim/simports.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

#include <utility>

// The options dialog against a temporary settings store.
class TestOptions : public QObject
{
    Q_OBJECT

    template <typename W>
    static W *widget(Options &dialog, const char *name)
    {
        // The lookup needs both the object name and the class to match, so renaming a control in
        // the form or changing its type ends up here.
        W *w = dialog.findChild<W *>(name);
        // qFatal ends the whole run and names the control, instead of letting a null pointer crash
        // the caller. QVERIFY would not do here: on failure it returns without a value, which a
        // function returning a pointer cannot do.
        if (!w)
            qFatal("no widget %s", name);
        return w;
    }

    // The value comes back rounded to the decimals of the box, so a test expects the rounded
    // number here and finds the exact one only in the store.
    static double spinValue(Options &dialog, const char *name)
    {
        return widget<QDoubleSpinBox>(dialog, name)->value();
    }

    // The check state does not depend on whether the box is visible or enabled, so hidden boxes
    // can be read as well.
    static bool ticked(Options &dialog, const char *name)
    {
        return widget<QCheckBox>(dialog, name)->isChecked();
    }

private slots:
    // Runs once before any test, so no QSettings is opened by a test ahead of the redirection.
    void initTestCase() { testenv::isolateWindowSettings(); }

    // Runs before each test function and again before each data row. Tests that compare the
    // complete list of keys rely on it; passes of a loop inside one test do not get it and see
    // what the pass before left behind.
    void init() { testenv::clearWindowSettings(); }

    // On a screen too small for every option (the test platform's is 800x600)
    // the dialog stays within it, Ok and Cancel in sight and the options
    // scrolled.
    void fitsTheScreen()
    {
        Options dialog(nullptr);
        dialog.show();
        // Sizes and positions are final only once the window system has exposed the window;
        // measured earlier, the checks below could see a layout not yet settled.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // The available geometry leaves out space reserved by the desktop, such as panels, so it
        // can be smaller than the screen itself.
        const QSize room = dialog.screen()->availableGeometry().size();
        QVERIFY2(dialog.height() <= room.height() && dialog.width() <= room.width(),
                 qPrintable(QString("%1x%2 on %3x%4")
                                .arg(dialog.width())
                                .arg(dialog.height())
                                .arg(room.width())
                                .arg(room.height())));
        auto *buttons = widget<QDialogButtonBox>(dialog, "buttonBox");
        // The button's position is relative to the button box, so it is mapped to the dialog
        // before it is compared with the dialog's own rectangle.
        const QRect okAt(buttons->button(QDialogButtonBox::Ok)->mapTo(&dialog, QPoint(0, 0)),
                         buttons->button(QDialogButtonBox::Ok)->size());
        QVERIFY(dialog.rect().contains(okAt));
        auto *scroll = widget<QScrollArea>(dialog, "scrollOptions");
        // The size hint of the scrolled widget is the height all options would like to have,
        // whatever height they have been given.
        const int whole = scroll->widget()->sizeHint().height();
        QVERIFY(whole > scroll->viewport()->height()); // this screen is too small for all
        QVERIFY(scroll->verticalScrollBar()->maximum() > 0);
        // The visible region is empty for a widget scrolled out of the viewport, so the check
        // after this proves that the list can really be reached by scrolling.
        scroll->ensureWidgetVisible(widget<QComboBox>(dialog, "comboLanguage"));
        QVERIFY(!widget<QComboBox>(dialog, "comboLanguage")->visibleRegion().isEmpty());
    }

    // With no key in the store, each control has to show its default. The numbers are in
    // millimetres because the box for millimetre units is ticked by default.
    void formOnEmptyStore()
    {
        Options dialog(nullptr);
        QCOMPARE(dialog.windowTitle(), QString("Options"));
        QVERIFY(!ticked(dialog, "checkBoxEnableDebugLog"));
        QVERIFY(ticked(dialog, "chkAggressivePreload"));
        QVERIFY(ticked(dialog, "checkBoxUseMmManualCmds"));
        QVERIFY(!ticked(dialog, "checkBoxFourAxis"));
        QVERIFY(!ticked(dialog, "chkLimitZRate"));
        // The store's wait count of 100 is about 200 seconds.
        QCOMPARE(widget<QSpinBox>(dialog, "spinResponseWaitSec")->value(), 200);
        QCOMPARE(widget<QSpinBox>(dialog, "spinBoxGrblLineBufferSize")->value(), 50);
        QCOMPARE(widget<QSpinBox>(dialog, "spinSpindleSpeed")->value(), 1000);
        // The range matters as well as the value: the store can hold a pause above 20, and then
        // the default of 0 is shown, as okKeepsWhatWasNotChanged checks with 35.
        auto *bytePause = widget<QSpinBox>(dialog, "spinBytePause");
        QCOMPARE(bytePause->value(), 0);
        QCOMPARE(bytePause->minimum(), 0);
        QCOMPARE(bytePause->maximum(), 20);
        QCOMPARE(spinValue(dialog, "doubleSpinZJogRate"), 260.0);
        QCOMPARE(spinValue(dialog, "doubleSpinJogRate"), 1000.0);
        QCOMPARE(spinValue(dialog, "doubleSpinZRateLimit"), 100.0);
        QCOMPARE(spinValue(dialog, "doubleSpinXYRate"), 2000.0);
        // Without the Z limit, both rate boxes are locked; ticking unlocks them.
        QVERIFY(!widget<QDoubleSpinBox>(dialog, "doubleSpinZRateLimit")->isEnabled());
        QVERIFY(!widget<QDoubleSpinBox>(dialog, "doubleSpinXYRate")->isEnabled());
        // setChecked emits the same toggled signal as a click that changes the box, so the locks
        // must follow at once, without an OK in between.
        widget<QCheckBox>(dialog, "chkLimitZRate")->setChecked(true);
        QVERIFY(widget<QDoubleSpinBox>(dialog, "doubleSpinZRateLimit")->isEnabled());
        QVERIFY(widget<QDoubleSpinBox>(dialog, "doubleSpinXYRate")->isEnabled());
    }

    // The language list shows the choice stored and keeps a new one; the system's
    // language is the choice of an empty store, and stays unwritten.
    void languageChoice()
    {
        {
            // The first dialog lives in its own block, so it is gone before the store changes and
            // a second one is built from the new value.
            Options dialog(nullptr);
            auto *language = widget<QComboBox>(dialog, "comboLanguage");
            QCOMPARE(language->currentIndex(), 0);
            QCOMPARE(language->count(), 3);
            QCOMPARE(language->itemText(2), QString("中文"));
            dialog.accept();
            QVERIFY(!QSettings().contains("language"));
        }
        // The entries stand for the system's language, "en" and "zh" in that order: "zh" must
        // select index 2, and choosing index 1 must store "en".
        QSettings().setValue("language", "zh");
        Options dialog(nullptr);
        auto *language = widget<QComboBox>(dialog, "comboLanguage");
        QCOMPARE(language->currentIndex(), 2);
        language->setCurrentIndex(1);
        dialog.accept();
        QCOMPARE(QSettings().value("language").toString(), QString("en"));
    }

    // A choice kept as a word: an empty store or an unknown word shows the first
    // entry and writes nothing; a new choice is written as its word.
    void choiceOptions_data()
    {
        // The order of the words is the order of the entries: the position of a word in the list
        // is the index the combo box must show for it.
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("words");
        QTest::newRow("on error") << "comboOnError"
                                  << "onError" << QStringList{"hold", "stop", "continue"};
        QTest::newRow("tool change at")
            << "comboToolChangeAt"
            << "toolChangeAt" << QStringList{"here", "g28", "g30", "point"};
    }

    // First come the two stores that name no entry, then every entry in turn. The key is carried
    // from one pass to the next, since init does not run in between.
    void choiceOptions()
    {
        QFETCH(QString, box);
        QFETCH(QString, key);
        QFETCH(QStringList, words);
        // The invalid QVariant leaves the key out altogether; the second pass stores a word that
        // is not in the list.
        for (const QVariant &stored : {QVariant(), QVariant("sometimes")}) {
            if (stored.isValid())
                QSettings().setValue(key, stored);
            Options dialog(nullptr);
            auto *combo = widget<QComboBox>(dialog, qPrintable(box));
            QCOMPARE(combo->count(), int(words.size()));
            QCOMPARE(combo->currentIndex(), 0);
            dialog.accept();
            // For a missing key, value() gives an invalid QVariant, which equals the one stored
            // here. The check therefore covers both passes: still missing, or still "sometimes".
            QCOMPARE(QSettings().value(key), stored);
        }
        for (int n = int(words.size()) - 1; n >= 0; --n) {
            // Index 0 is also what an unknown word shows, so storing the first word would prove
            // little. For n = 0 the second word is stored instead and the first is then chosen:
            // "stop" becomes "hold". For n = 2 "continue" is stored, shown at index 2 and kept.
            QSettings().setValue(key, words.at(n == 0 ? 1 : n));
            Options dialog(nullptr);
            auto *combo = widget<QComboBox>(dialog, qPrintable(box));
            QCOMPARE(combo->currentIndex(), n == 0 ? 1 : n);
            combo->setCurrentIndex(n);
            dialog.accept();
            QCOMPARE(QSettings().value(key).toString(), words.at(n));
        }
    }

    // The tool-change point: its boxes only for the choice of a point, in
    // millimetres whatever the units of manual commands, written as changed.
    void toolChangePoint()
    {
        // Only Z is stored. With no toolChangeAt key the first entry, "here", is the choice, so
        // the three boxes start locked, yet Z already shows its stored value.
        QSettings().setValue("toolChangeZ", -2.5);
        Options dialog(nullptr);
        auto *at = widget<QComboBox>(dialog, "comboToolChangeAt");
        const char *boxes[] = {"doubleSpinToolChangeX", "doubleSpinToolChangeY",
                               "doubleSpinToolChangeZ"};
        for (const char *box : boxes)
            QVERIFY2(!widget<QDoubleSpinBox>(dialog, box)->isEnabled(), box);
        QCOMPARE(spinValue(dialog, "doubleSpinToolChangeZ"), -2.5);
        // Index 3 is "point" in the order listed in choiceOptions_data, the one choice that
        // unlocks the coordinates.
        at->setCurrentIndex(3);
        for (const char *box : boxes)
            QVERIFY2(widget<QDoubleSpinBox>(dialog, box)->isEnabled(), box);
        // This toggle converts the rates but must leave the point alone: taken for a rate, -2.5
        // would turn into about -0.098.
        widget<QCheckBox>(dialog, "checkBoxUseMmManualCmds")->setChecked(false);
        QCOMPARE(spinValue(dialog, "doubleSpinToolChangeZ"), -2.5);
        widget<QDoubleSpinBox>(dialog, "doubleSpinToolChangeX")->setValue(120);
        dialog.accept();
        QSettings settings;
        QCOMPARE(settings.value("toolChangeAt").toString(), QString("point"));
        QCOMPARE(settings.value("toolChangeX").toDouble(), 120.0);
        // Y was unlocked but never edited, so its key must still be missing after the OK, while X
        // is written and Z keeps its old value.
        QVERIFY(!settings.contains("toolChangeY"));
        QCOMPARE(settings.value("toolChangeZ").toDouble(), -2.5);
    }

    // Rates follow the manual-command units. The boxes round to their decimals, but
    // the conversion starts from the unrounded value, so switching back gives back
    // what was there, and an OK after it writes nothing.
    void unitToggleConvertsRates()
    {
        // Four decimals are one more than the box shows, so the stored value and the shown one
        // differ from the start.
        QSettings().setValue("jogRate", 1234.5678);
        Options dialog(nullptr);
        QCheckBox *useMm = widget<QCheckBox>(dialog, "checkBoxUseMmManualCmds");
        QVERIFY(useMm->isChecked());

        useMm->setChecked(false);
        // 260 / 25.4 is 10.23622..., shown with three decimals; the other rates are divided and
        // rounded in the same way.
        QCOMPARE(spinValue(dialog, "doubleSpinZJogRate"), 10.236);
        QCOMPARE(spinValue(dialog, "doubleSpinJogRate"), 48.605);
        QCOMPARE(spinValue(dialog, "doubleSpinZRateLimit"), 3.937);
        QCOMPARE(spinValue(dialog, "doubleSpinXYRate"), 78.74);

        useMm->setChecked(true);
        QCOMPARE(spinValue(dialog, "doubleSpinZJogRate"), 260.0);
        // The expected number tells the two ways of converting apart. From the rounded 48.605 the
        // way back would give 1234.567; from the unrounded value it gives 1234.5678, shown as
        // 1234.568.
        QCOMPARE(spinValue(dialog, "doubleSpinJogRate"), 1234.568);
        QCOMPARE(spinValue(dialog, "doubleSpinZRateLimit"), 100.0);
        QCOMPARE(spinValue(dialog, "doubleSpinXYRate"), 2000.0);

        dialog.accept();
        QSettings settings;
        // The units are back where they began, so neither the flag nor a rate counts as changed,
        // and the one key stored before is still the only one.
        QCOMPARE(settings.allKeys(), QStringList{"jogRate"});
        QCOMPARE(settings.value("jogRate").toDouble(), 1234.5678);
    }

    // New units write every rate, converted from its unrounded value.
    void newUnitsWriteEveryRate()
    {
        // One rate is stored and the others are defaults, so the test covers both sources of a
        // value that has to be converted.
        QSettings().setValue("jogRate", 1234.5678);
        Options dialog(nullptr);
        widget<QCheckBox>(dialog, "checkBoxUseMmManualCmds")->setChecked(false);
        // The units are already inches at this point, so 50 is an inch rate and must be stored as
        // entered, not divided again.
        widget<QDoubleSpinBox>(dialog, "doubleSpinXYRate")->setValue(50.0);
        dialog.accept();
        QSettings settings;
        QCOMPARE(settings.value("useMMForManualCommands").toString(), QString("false"));
        // This rate was never in the store, yet it is written now: a missing key would be read as
        // the default of 260, which is a millimetre value.
        QCOMPARE(settings.value("zJogRate").toDouble(), 260.0 / 25.4);
        // The store gets the full quotient, 48.60503..., and not the 48.605 in the box; comparing
        // doubles with QCOMPARE is strict enough to notice the difference.
        QCOMPARE(settings.value("jogRate").toDouble(), 1234.5678 / 25.4);
        QCOMPARE(settings.value("zRateLimitAmount").toDouble(), 100.0 / 25.4);
        QCOMPARE(settings.value("xyRateAmount").toDouble(), 50.0);
    }

    // Loading an inches setting runs the toggle, but the stored rates are loaded
    // after it and are what the dialog shows.
    void storedRatesWinOverLoadingToggle()
    {
        QSettings settings;
        settings.setValue("useMMForManualCommands", false);
        settings.setValue("zJogRate", 12.5);
        settings.setValue("zRateLimit", true);
        settings.setValue("zRateLimitAmount", 4.0);
        settings.setValue("xyRateAmount", 80.0);
        // The object stays open while the dialog reads, so the values are written out to the store
        // first.
        settings.sync();

        Options dialog(nullptr);
        QVERIFY(!ticked(dialog, "checkBoxUseMmManualCmds"));
        // If the toggle ran after the rates were loaded, 12.5 would be taken for millimetres and
        // shown as 0.492.
        QCOMPARE(spinValue(dialog, "doubleSpinZJogRate"), 12.5);
        QCOMPARE(spinValue(dialog, "doubleSpinZRateLimit"), 4.0);
        QCOMPARE(spinValue(dialog, "doubleSpinXYRate"), 80.0);
        // The stored limit flag must unlock the boxes during loading too, not only when the
        // operator ticks it.
        QVERIFY(widget<QDoubleSpinBox>(dialog, "doubleSpinXYRate")->isEnabled());
    }

    // A missing key and a stored "false" must look the same: four axes are off unless the store
    // says otherwise.
    void fourthAxisBox_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("cVisible");
        QTest::newRow("missing") << QVariant() << false;
        QTest::newRow("false") << QVariant("false") << false;
        QTest::newRow("true") << QVariant("true") << true;
    }

    // The box for inverting C is shown only with four axes. Each row checks the state after
    // loading and then the opposite one, so both directions of the switch are covered.
    void fourthAxisBox()
    {
        QFETCH(QVariant, stored);
        QFETCH(bool, cVisible);
        if (stored.isValid()) {
            QSettings().setValue("fourAxis", stored);
        }

        Options dialog(nullptr);
        // isVisible is true only when every parent is shown as well, so without this the check
        // would fail even for a box that is not hidden.
        dialog.show();
        QCheckBox *invC = widget<QCheckBox>(dialog, "chkInvC");
        QCheckBox *four = widget<QCheckBox>(dialog, "checkBoxFourAxis");
        QCOMPARE(invC->isVisible(), cVisible);
        QCOMPARE(four->isChecked(), cVisible);

        four->setChecked(!cVisible);
        QCOMPARE(invC->isVisible(), !cVisible);
        // Hidden stays hidden when the dialog is shown again.
        dialog.hide();
        // Showing a parent brings back its children except those hidden explicitly, so the box
        // must have been hidden in its own right.
        dialog.show();
        QCOMPARE(invC->isVisible(), !cVisible);
    }

    // Option flags count only when their text is exactly "true".
    void flagTextRule_data()
    {
        // The rows are stored as text, so the spelling itself is tested and not a bool converted
        // by QSettings.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("on");
        QTest::newRow("true") << "true" << true;
        QTest::newRow("True") << "True" << false;
        QTest::newRow("TRUE") << "TRUE" << false;
        QTest::newRow("1") << "1" << false;
        QTest::newRow("empty") << "" << false;
    }

    // All flags get the same text at once. The two that are ticked when their key is missing must
    // be unticked for "1" too: the default stands in for a missing key, not for a text that is not
    // recognised.
    void flagTextRule()
    {
        QFETCH(QString, text);
        QFETCH(bool, on);
        // Each pair is the settings key and the object name of its check box; the key is also the
        // message when a check fails.
        const char *keys[][2] = {{"inverse.x", "chkInvX"},
                                 {"inverse.y", "chkInvY"},
                                 {"inverse.z", "chkInvZ"},
                                 {"inverse.c", "chkInvC"},
                                 {"debugLog", "checkBoxEnableDebugLog"},
                                 {"aggressivePreload", "chkAggressivePreload"},
                                 {"useMMForManualCommands", "checkBoxUseMmManualCmds"},
                                 {"fourAxis", "checkBoxFourAxis"},
                                 {"zRateLimit", "chkLimitZRate"},
                                 {"filterFileCommands", "chkFilterFileCommands"},
                                 {"reducePrecisionForLongLines", "checkBoxReducePrecForLongLines"},
                                 {"allowSettingsLines", "chkAllowSettingsLines"}};
        {
            QSettings settings;
            for (const auto &key : keys)
                settings.setValue(key[0], text);
        }
        Options dialog(nullptr);
        for (const auto &key : keys)
            QVERIFY2(ticked(dialog, key[1]) == on, key[0]);
    }

    // OK writes what the operator changed and nothing else: a value the dialog could
    // not show exactly (beyond its option's range, shown as the default the window
    // then uses; more decimals than its box has; a flag in another spelling) and
    // every key the dialog does not show stay as they were.
    void okKeepsWhatWasNotChanged()
    {
        // The map mixes values the dialog shows as they are, values it cannot show and keys it has
        // no control for. It is also the reference after the OK.
        const QVariantMap stored{
            {"inverse.x", "True"},      {"inverse.y", false},
            {"fourAxis", true},         {"responseWaitTime", 1500},
            {"zJogRate", 12.34567},     {"jogRate", 150000.0},
            {"grblLineBufferLen", 300}, {"spindleSpeed", 500},
            {"bytePauseMs", 35},        {"absCoordForManualAfterAxisAdj", true},
            {"port", "COM3"},           {"commandHistory", QStringList{"G0 X1"}}};
        {
            QSettings settings;
            for (auto it = stored.cbegin(); it != stored.cend(); ++it)
                settings.setValue(it.key(), it.value());
        }
        Options dialog(nullptr);
        QCOMPARE(widget<QSpinBox>(dialog, "spinBoxGrblLineBufferSize")->value(), 50);
        QCOMPARE(widget<QSpinBox>(dialog, "spinBytePause")->value(), 0);
        QCOMPARE(spinValue(dialog, "doubleSpinJogRate"), 1000.0);
        // Two real changes, one to a key not yet stored and one to a key already there, make the
        // OK write something while the rest must stay untouched.
        widget<QCheckBox>(dialog, "chkInvZ")->setChecked(true);
        widget<QSpinBox>(dialog, "spinSpindleSpeed")->setValue(800);
        dialog.accept();

        QSettings settings;
        for (auto it = stored.cbegin(); it != stored.cend(); ++it)
            if (it.key() != "spindleSpeed")
                QVERIFY2(settings.value(it.key()) == it.value(), qPrintable(it.key()));
        QCOMPARE(settings.value("inverse.z").toString(), QString("true"));
        QCOMPARE(settings.value("spindleSpeed").toInt(), 800);
        // Only inverse.z is new, since spindleSpeed was already a key: 12 stored keys become 13.
        QCOMPARE(settings.allKeys().size(), stored.size() + 1);
    }

    // The wait is shown in seconds and stored as it always was: in units of about
    // two seconds.
    void responseWaitInSeconds_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("entered");
        QTest::addColumn<int>("storedAfter");
        // A missing key counts as 100 and shows 200 seconds; entering 60 seconds stores 30.
        QTest::newRow("default") << QVariant() << 200 << 60 << 30;
        QTest::newRow("shortest") << QVariant(1) << 2 << 2 << 1;
        // Half of 5 seconds is 2.5, stored as 3, so the wait is never shorter than the operator
        // asked for: 3 units are about 6 seconds.
        QTest::newRow("odd seconds round up") << QVariant(10) << 20 << 5 << 3;
    }

    void responseWaitInSeconds()
    {
        QFETCH(QVariant, stored);
        QFETCH(int, shown);
        QFETCH(int, entered);
        QFETCH(int, storedAfter);
        if (stored.isValid())
            QSettings().setValue("responseWaitTime", stored);
        Options dialog(nullptr);
        auto *box = widget<QSpinBox>(dialog, "spinResponseWaitSec");
        QCOMPARE(box->value(), shown);
        // In the "shortest" row this sets the value already shown, so nothing changes and the
        // stored 1 must survive the OK.
        box->setValue(entered);
        dialog.accept();
        QCOMPARE(QSettings().value("responseWaitTime").toInt(), storedAfter);
    }

    // The store already holds the changes when the window is told to re-apply.
    void acceptWritesBeforeNotifying()
    {
        Options dialog(nullptr);
        widget<QCheckBox>(dialog, "chkInvY")->setChecked(true);
        widget<QSpinBox>(dialog, "spinResponseWaitSec")->setValue(14);

        QVariantMap seen;
        // The connection is direct, so the lambda runs inside the emission and copies the store as
        // a receiver finds it at that moment. Reading the store after accept() would not show
        // which came first.
        connect(&dialog, &Options::setSettings, this, [&seen] {
            QSettings settings;
            for (const QString &key : settings.allKeys())
                seen[key] = settings.value(key);
        });
        QSignalSpy spy(&dialog, &Options::setSettings);
        dialog.accept();
        QCOMPARE(spy.count(), 1);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // The map keeps its keys sorted, so the comparison does not depend on the order in which
        // they were written; only the two changed options may appear.
        QCOMPARE(QStringList(seen.keys()), QStringList({"inverse.y", "responseWaitTime"}));
        QCOMPARE(seen["inverse.y"].toString(), QString("true"));
        // 14 seconds are 7 units of two seconds.
        QCOMPARE(seen["responseWaitTime"].toInt(), 7);
    }

    // Every option read by the dialog comes back unchanged under the same key.
    void storedValuesRoundTrip()
    {
        // The units are inches here, so loading runs the conversion; an OK without any edit must
        // still leave a rate such as 12.345 as it was.
        const QVariantMap stored{{"inverse.x", true},
                                 {"inverse.y", false},
                                 {"inverse.z", true},
                                 {"inverse.c", true},
                                 {"debugLog", false},
                                 {"aggressivePreload", false},
                                 {"useMMForManualCommands", false},
                                 {"fourAxis", true},
                                 {"responseWaitTime", 42},
                                 {"zJogRate", 12.345},
                                 {"zRateLimit", true},
                                 {"zRateLimitAmount", 7.5},
                                 {"xyRateAmount", 321.25},
                                 {"filterFileCommands", true},
                                 {"reducePrecisionForLongLines", true},
                                 {"allowSettingsLines", true},
                                 {"grblLineBufferLen", 70},
                                 {"jogRate", 321.5},
                                 {"spindleSpeed", 24000},
                                 {"bytePauseMs", 10}};
        {
            QSettings settings;
            for (auto it = stored.cbegin(); it != stored.cend(); ++it)
                settings.setValue(it.key(), it.value());
        }
        Options dialog(nullptr);
        dialog.accept();
        QSettings settings;
        // Compared as text, because a settings store may hand back a string where a bool or a
        // number was put in.
        for (auto it = stored.cbegin(); it != stored.cend(); ++it)
            QVERIFY2(settings.value(it.key()).toString() == it.value().toString(),
                     qPrintable(it.key()));
    }

    // The simulated workpiece is checked as the simulator reads it: what is wrong
    // shows under the field, and a text it cannot read is not kept.
    void simulatedWorkpiece()
    {
        // The check is set on the class and not on one dialog, so it holds for the dialogs built
        // below until it is replaced.
        Options::setWorkpieceCheck(sim::probeSetupProblem);
        // A valid text to begin with keeps the error label empty when a dialog opens, and shows
        // whether a refused text has overwritten it.
        QSettings().setValue(simulatedWorkpieceKey, "0,0,50,50,-10");
        // The refused text comes first and must leave the stored one in place, so the second
        // dialog opens without an error too. The accepted text has a fifth number before the
        // semicolon, which the refused one lacks.
        for (const auto &[text, kept] : {std::pair{"0,0,100,80; tool 6", false},
                                         std::pair{"0,0,100,80,-20; hole 50,40,20", true}}) {
            Options dialog(nullptr);
            auto *error = widget<QLabel>(dialog, "labelSimWorkpieceError");
            QVERIFY(error->text().isEmpty());
            widget<QLineEdit>(dialog, "editSimWorkpiece")->setText(text);
            // The message has to follow the edit itself, before OK is pressed.
            QCOMPARE(error->text().isEmpty(), kept);
            dialog.accept();
            QCOMPARE(QSettings().value(simulatedWorkpieceKey).toString() == text, kept);
        }
        // An empty function takes the check away again, so that later tests do not run with the
        // simulator's.
        Options::setWorkpieceCheck({});
    }

    // Cancel after real edits must neither emit setSettings nor touch the store: the stored 150
    // stays, and no key appears for the ticked box.
    void cancelWritesNothing()
    {
        QSettings().setValue("zJogRate", 150.0);
        Options dialog(nullptr);
        QSignalSpy spy(&dialog, &Options::setSettings);
        widget<QCheckBox>(dialog, "chkInvX")->setChecked(true);
        widget<QDoubleSpinBox>(dialog, "doubleSpinZJogRate")->setValue(300.0);
        dialog.reject();
        QCOMPARE(spy.count(), 0);
        QSettings settings;
        QCOMPARE(settings.allKeys(), QStringList{"zJogRate"});
        QCOMPARE(settings.value("zJogRate").toDouble(), 150.0);
    }
};

// Supplies main() with the application object that widgets need and runs the private slots as
// tests. The moc output is included after it because the Q_OBJECT class is declared in a source
// file and not in a header.
QTEST_MAIN(TestOptions)
#include "tst_options.moc"
