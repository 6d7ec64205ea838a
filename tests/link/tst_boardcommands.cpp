#include "common/metatypes.h"
#include "support/gcodeprobe.h"
#include "support/simrig.h"

#include <QSignalSpy>
#include <QTest>

// Board commands against the simulated boards on the virtual clock: the jog that
// runs while the operator holds a key, and homing switched on in the settings.
class TestBoardCommands : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        registerSharedMetaTypes();
        simfixture::useVirtualClock();
    }

    // However the release and the jog line cross on the way to the board, the
    // machine ends at rest near where the operator let go. 1000 mm/min at
    // 10 mm/s^2 stops within 13.9 mm.
    void heldJogEndsAtTheRelease_data()
    {
        QTest::addColumn<QString>("release");
        QTest::addColumn<bool>("jogSent");
        QTest::addColumn<double>("furthest"); // from where it was let go

        QTest::newRow("let go before the slot runs") << "before" << false << 0.0;
        // The rest wait before the jog line reads a report: a cancel sent then would
        // reach the board before the jog it was meant for.
        QTest::newRow("let go while the jog waits for rest") << "rest wait" << false << 0.0;
        QTest::newRow("let go while it moves") << "moving" << true << 13.9;
    }

    void heldJogEndsAtTheRelease()
    {
        QFETCH(QString, release);
        QFETCH(bool, jogSent);
        QFETCH(double, furthest);
        GCodeProbe g;
        SimRig rig(g, "1.1h");
        QVERIFY(rig.board);
        const int from = int(rig.board->linesRun().size());

        g.holdJog();
        double letGoAt = 0;
        bool letGo = false;
        if (release == "before") {
            g.releaseJog();
            letGo = true;
        }
        connect(
            &g, &GCode::updateCoordinates, this,
            [&](Coord3D, Coord3D) {
                const sim::StatusSnapshot now = rig.board->status();
                const bool moving = now.state == "Jog" && now.machine[0] > 5;
                if ((release == "rest wait" || (release == "moving" && moving)) && !letGo) {
                    letGoAt = now.machine[0];
                    letGo = true;
                    g.releaseJog();
                }
            },
            Qt::DirectConnection);
        g.jogContinuous('X', 1, 2.0);

        QList<QByteArray> jogs;
        for (const QByteArray &line : rig.board->linesRun().mid(from))
            if (line.startsWith("$J="))
                jogs << line;
        QCOMPARE(jogs, jogSent ? QList<QByteArray>{"$J=G91 G21 X1000 F1000"} : QList<QByteArray>{});
        const sim::StatusSnapshot end = rig.board->status();
        QCOMPARE(end.state, QByteArray("Idle"));
        QVERIFY2(
            end.machine[0] >= letGoAt && end.machine[0] <= letGoAt + furthest,
            qPrintable(QString("let go at %1, stopped at %2").arg(letGoAt).arg(end.machine[0])));
    }

    // Boards without a cancellable jog take one step of the length asked for.
    void olderBoardTakesOneStep()
    {
        GCodeProbe g;
        SimRig rig(g, "0.9j");
        QVERIFY(rig.board);
        g.holdJog();
        g.jogContinuous('Y', -1, 2.5);
        QCOMPARE(rig.board->status().work[1], -2.5);
        QCOMPARE(rig.board->status().state, QByteArray("Idle"));
    }

    // Homing switched on or off through the settings dialog's write reaches the
    // window as a feature at once, on each generation's own setting.
    void homingSettingWrittenIsAFeature_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<int>("setting");
        QTest::newRow("1.1h") << "1.1h" << 22;
        QTest::newRow("0.9j") << "0.9j" << 22;
        QTest::newRow("0.8c") << "0.8c" << 17;
    }

    void homingSettingWrittenIsAFeature()
    {
        QFETCH(QString, version);
        QFETCH(int, setting);
        GCodeProbe g;
        SimRig rig(g, version);
        QVERIFY(rig.board);
        QSignalSpy features(&g, &GCode::boardFeaturesKnown);
        QSignalSpy written(&g, &GCode::settingWritten);

        g.writeSetting(setting, "1");
        QCOMPARE(written.size(), 1);
        QVERIFY(written.at(0).at(2).toBool());
        QCOMPARE(features.size(), 1);
        QVERIFY(qvariant_cast<BoardFeatures>(features.at(0).at(0)).homing);

        // Another setting leaves it alone; switching it off takes it away.
        g.writeSetting(setting + 1, "1");
        QCOMPARE(features.size(), 1);
        g.writeSetting(setting, "0");
        QCOMPARE(features.size(), 2);
        QVERIFY(!qvariant_cast<BoardFeatures>(features.at(1).at(0)).homing);
    }

    // The travel and soft limits from the listing, and from a setting written, on
    // the boards that have them.
    void travelAndSoftLimitsAreFeatures_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<double>("travel");
        QTest::newRow("1.1h") << "1.1h" << 200.0;
        QTest::newRow("0.9j") << "0.9j" << 200.0;
        QTest::newRow("0.8c: none") << "0.8c" << 0.0;
    }

    void travelAndSoftLimitsAreFeatures()
    {
        QFETCH(QString, version);
        QFETCH(double, travel);
        GCodeProbe g;
        SimRig rig(g, version);
        QVERIFY(rig.board);
        QSignalSpy features(&g, &GCode::boardFeaturesKnown);
        g.writeSetting(131, "310.5");
        g.writeSetting(homingSetting(version), "1");
        g.writeSetting(20, "1");
        g.listSettings();
        QVERIFY(!features.isEmpty());
        const BoardFeatures last = qvariant_cast<BoardFeatures>(features.last().at(0));
        QCOMPARE(last.travelMm[0], travel);
        QCOMPARE(last.travelMm[1], travel > 0 ? 310.5 : 0.0);
        QCOMPARE(last.softLimits, travel > 0);
    }

private:
    static int homingSetting(const QString &version) { return version == "0.8c" ? 17 : 22; }
};

QTEST_GUILESS_MAIN(TestBoardCommands)
#include "tst_boardcommands.moc"
