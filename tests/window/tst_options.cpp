#include "support/testenv.h"
#include "window/options.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

// The options dialog against a temporary settings store.
class TestOptions : public QObject
{
    Q_OBJECT

    template <typename W>
    static W *widget(Options &dialog, const char *name)
    {
        W *w = dialog.findChild<W *>(name);
        if (!w)
            qFatal("no widget %s", name);
        return w;
    }

    static double spinValue(Options &dialog, const char *name)
    {
        return widget<QDoubleSpinBox>(dialog, name)->value();
    }

    static bool ticked(Options &dialog, const char *name)
    {
        return widget<QCheckBox>(dialog, name)->isChecked();
    }

private slots:
    void initTestCase() { testenv::isolateWindowSettings(); }

    void init() { testenv::clearWindowSettings(); }

    void formOnEmptyStore()
    {
        Options dialog(nullptr);
        QCOMPARE(dialog.windowTitle(), QString("Options"));
        QCOMPARE(dialog.size(), QSize(499, 449));
        QVERIFY(ticked(dialog, "checkBoxEnableDebugLog"));
        QVERIFY(ticked(dialog, "chkAggressivePreload"));
        QVERIFY(ticked(dialog, "checkBoxUseMmManualCmds"));
        QVERIFY(!ticked(dialog, "checkBoxFourAxis"));
        QVERIFY(!ticked(dialog, "chkLimitZRate"));
        QCOMPARE(widget<QSpinBox>(dialog, "spinResponseWaitSec")->value(), 100);
        QCOMPARE(widget<QSpinBox>(dialog, "spinBoxGrblLineBufferSize")->value(), 50);
        QCOMPARE(spinValue(dialog, "doubleSpinZJogRate"), 260.0);
        QCOMPARE(spinValue(dialog, "doubleSpinZRateLimit"), 100.0);
        QCOMPARE(spinValue(dialog, "doubleSpinXYRate"), 2000.0);
        // Without the Z limit, both rate boxes are locked; ticking unlocks them.
        QVERIFY(!widget<QDoubleSpinBox>(dialog, "doubleSpinZRateLimit")->isEnabled());
        QVERIFY(!widget<QDoubleSpinBox>(dialog, "doubleSpinXYRate")->isEnabled());
        widget<QCheckBox>(dialog, "chkLimitZRate")->setChecked(true);
        QVERIFY(widget<QDoubleSpinBox>(dialog, "doubleSpinZRateLimit")->isEnabled());
        QVERIFY(widget<QDoubleSpinBox>(dialog, "doubleSpinXYRate")->isEnabled());
    }

    // Rates follow the manual-command units; the boxes' three decimals make the
    // round trip lossy.
    void unitToggleConvertsRates()
    {
        Options dialog(nullptr);
        QCheckBox *useMm = widget<QCheckBox>(dialog, "checkBoxUseMmManualCmds");
        QVERIFY(useMm->isChecked());

        useMm->setChecked(false);
        QCOMPARE(spinValue(dialog, "doubleSpinZJogRate"), 10.236);
        QCOMPARE(spinValue(dialog, "doubleSpinZRateLimit"), 3.937);
        QCOMPARE(spinValue(dialog, "doubleSpinXYRate"), 78.74);

        useMm->setChecked(true);
        QCOMPARE(spinValue(dialog, "doubleSpinZJogRate"), 259.994);
        QCOMPARE(spinValue(dialog, "doubleSpinZRateLimit"), 100.0);
        QCOMPARE(spinValue(dialog, "doubleSpinXYRate"), 2000.0);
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
        settings.sync();

        Options dialog(nullptr);
        QVERIFY(!ticked(dialog, "checkBoxUseMmManualCmds"));
        QCOMPARE(spinValue(dialog, "doubleSpinZJogRate"), 12.5);
        QCOMPARE(spinValue(dialog, "doubleSpinZRateLimit"), 4.0);
        QCOMPARE(spinValue(dialog, "doubleSpinXYRate"), 80.0);
        QVERIFY(widget<QDoubleSpinBox>(dialog, "doubleSpinXYRate")->isEnabled());
    }

    void fourthAxisBox_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("cVisible");
        QTest::newRow("missing") << QVariant() << false;
        QTest::newRow("false") << QVariant("false") << false;
        QTest::newRow("true") << QVariant("true") << true;
    }

    void fourthAxisBox()
    {
        QFETCH(QVariant, stored);
        QFETCH(bool, cVisible);
        if (stored.isValid()) {
            QSettings().setValue("fourAxis", stored);
        }

        Options dialog(nullptr);
        dialog.show();
        QCheckBox *invC = widget<QCheckBox>(dialog, "chkInvC");
        QCheckBox *four = widget<QCheckBox>(dialog, "checkBoxFourAxis");
        QCOMPARE(invC->isVisible(), cVisible);
        QCOMPARE(four->isChecked(), cVisible);

        four->setChecked(!cVisible);
        QCOMPARE(invC->isVisible(), !cVisible);
        // Hidden stays hidden when the dialog is shown again.
        dialog.hide();
        dialog.show();
        QCOMPARE(invC->isVisible(), !cVisible);
    }

    // Option flags count only when their text is exactly "true".
    void flagTextRule_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("on");
        QTest::newRow("true") << "true" << true;
        QTest::newRow("True") << "True" << false;
        QTest::newRow("TRUE") << "TRUE" << false;
        QTest::newRow("1") << "1" << false;
        QTest::newRow("empty") << "" << false;
    }

    void flagTextRule()
    {
        QFETCH(QString, text);
        QFETCH(bool, on);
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
                                 {"reducePrecisionForLongLines", "checkBoxReducePrecForLongLines"}};
        {
            QSettings settings;
            for (const auto &key : keys)
                settings.setValue(key[0], text);
        }
        Options dialog(nullptr);
        for (const auto &key : keys)
            QVERIFY2(ticked(dialog, key[1]) == on, key[0]);
    }

    void outOfRangeBufferLengthIsClampedAndStored()
    {
        QSettings().setValue("grblLineBufferLen", 120);
        Options dialog(nullptr);
        QCOMPARE(widget<QSpinBox>(dialog, "spinBoxGrblLineBufferSize")->value(), 99);
        QCOMPARE(QSettings().value("grblLineBufferLen").toInt(), 120);
        dialog.accept();
        QCOMPARE(QSettings().value("grblLineBufferLen").toInt(), 99);
    }

    // Accepting writes every option, and the store already holds them when the
    // window is told to re-apply.
    void acceptWritesEveryKeyBeforeNotifying()
    {
        Options dialog(nullptr);
        widget<QCheckBox>(dialog, "chkInvY")->setChecked(true);
        widget<QSpinBox>(dialog, "spinResponseWaitSec")->setValue(7);

        QVariantMap seen;
        connect(&dialog, &Options::setSettings, this, [&seen] {
            QSettings settings;
            for (const QString &key : settings.allKeys())
                seen[key] = settings.value(key);
        });
        QSignalSpy spy(&dialog, &Options::setSettings);
        dialog.accept();
        QCOMPARE(spy.count(), 1);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));

        const QVariantMap expected{{"inverse.x", "false"},
                                   {"inverse.y", "true"},
                                   {"inverse.z", "false"},
                                   {"inverse.c", "false"},
                                   {"debugLog", "true"},
                                   {"aggressivePreload", "true"},
                                   {"useMMForManualCommands", "true"},
                                   {"fourAxis", "false"},
                                   {"responseWaitTime", 7},
                                   {"zJogRate", 260.0},
                                   {"zRateLimit", "false"},
                                   {"zRateLimitAmount", 100.0},
                                   {"xyRateAmount", 2000.0},
                                   {"filterFileCommands", "false"},
                                   {"reducePrecisionForLongLines", "false"},
                                   {"grblLineBufferLen", 50}};
        QCOMPARE(QStringList(seen.keys()), QStringList(expected.keys()));
        for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
            const QVariant &value = seen[it.key()];
            if (it.value().typeId() == QMetaType::QString)
                QVERIFY2(value.toString() == it.value().toString(), qPrintable(it.key()));
            else
                QVERIFY2(value.toDouble() == it.value().toDouble(), qPrintable(it.key()));
        }
    }

    // Every option read by the dialog comes back unchanged under the same key.
    void storedValuesRoundTrip()
    {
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
                                 {"grblLineBufferLen", 70}};
        {
            QSettings settings;
            for (auto it = stored.cbegin(); it != stored.cend(); ++it)
                settings.setValue(it.key(), it.value());
        }
        Options dialog(nullptr);
        dialog.accept();
        QSettings settings;
        for (auto it = stored.cbegin(); it != stored.cend(); ++it)
            QVERIFY2(settings.value(it.key()).toString() == it.value().toString(),
                     qPrintable(it.key()));
    }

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

QTEST_MAIN(TestOptions)
#include "tst_options.moc"
