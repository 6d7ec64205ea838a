/*
 * Feeds one list of 300 pseudo-random steps to both motion::Timeline and sim::MotionPlanner and
 * compares when each block ends. The model gets the whole list up front, while the planner is
 * refilled and advanced one event at a time. Whenever the planner's block count changes, one
 * result is taken from the model, so both must finish blocks in the same order. Both work from the
 * same Settings.
 */
#include "motion/motiontime.h"
#include "sim/motionplanner.h"

#include <QRandomGenerator>
#include <QTest>

#include <cmath>
#include <vector>

// The simulated board's planner against the motion model the time estimate uses:
// fed as the board feeds it, a block whenever the buffer has room, it ends every
// block at the very moment the model says (both count in fractions of a
// millisecond).
class TestMotionPlanner : public QObject
{
    Q_OBJECT

private slots:
    void endsBlocksWhenTheModelSays_data()
    {
        QTest::addColumn<int>("blocks");
        QTest::addColumn<bool>("alongTurn");
        QTest::addColumn<bool>("perAxis");

        QTest::newRow("0.9, 17 blocks") << 17 << false << true;
        QTest::newRow("1.1, 15 blocks") << 15 << true << true;
        QTest::newRow("0.8, one limit for all") << 17 << false << false;
        QTest::newRow("a shallow buffer") << 3 << true << true;
    }
    void endsBlocksWhenTheModelSays()
    {
        QFETCH(int, blocks);
        QFETCH(bool, alongTurn);
        QFETCH(bool, perAxis);
        motion::Settings s;
        s.plannerBlocks = blocks;
        s.junctionAlongTurn = alongTurn;
        s.perAxisLimits = perAxis;
        s.maxRateMmPerMin[1] = 800;
        s.accelMmPerSec2[0] = 25;
        s.accelMmPerSec2[2] = 4;

        // Short moves in every direction at changing feeds, now and then a dwell.
        struct Step
        {
            bool dwell;
            double to[motion::axisCount];
            double rate;
            bool rapid;
        };
        // The seed depends only on the row, so a failure repeats. The two rows with 17 blocks and
        // no alongTurn share seed 34 and so the same steps, differing only in perAxis.
        QRandomGenerator random(blocks * 2 + alongTurn);
        std::vector<Step> steps;
        double at[motion::axisCount] = {0, 0, 0, 0};
        for (int i = 0; i < 300; ++i) {
            Step step{
                random.bounded(30) == 0, {}, 100 + random.bounded(1500.0), random.bounded(10) == 0};
            // X drifts by 0.4 mm a step on average, Y and Z by none, and the fourth axis stays at
            // 0. The position advances on dwell steps too, so the move after a dwell covers both
            // offsets.
            for (int n = 0; n < 3; ++n)
                at[n] += random.bounded(2.0) - 1 + (n == 0 ? 0.4 : 0);
            std::copy(at, at + motion::axisCount, step.to);
            steps.push_back(step);
        }

        motion::Timeline model(s);
        for (std::size_t i = 0; i < steps.size(); ++i) {
            if (steps[i].dwell)
                model.addDwell(0.2, int(i));
            else
                model.addMove(steps[i].to, steps[i].rate, steps[i].rapid, int(i));
        }
        model.finish();

        sim::MotionPlanner planner;
        planner.setLimits(s);
        sim::TimeMs now = 0;
        std::size_t next = 0;
        int ended = 0;
        while (next < steps.size() || planner.busy()) {
            // Refilling before every event keeps the buffer at the depth the model was given in
            // plannerBlocks; a different depth could change the look-ahead and with it the times.
            for (; next < steps.size() && planner.blockCount() < blocks; ++next) {
                const Step &step = steps[next];
                if (step.dwell)
                    planner.addDwell(200, now);
                else
                    planner.addMove(step.to, step.rate,
                                    step.rapid ? sim::MotionPlanner::Rate::Rapid
                                               : sim::MotionPlanner::Rate::Feed,
                                    now);
            }
            const int before = planner.blockCount();
            now = planner.nextEvent();
            // With steps still pending there must be a next event, or the loop could not advance.
            QVERIFY(now != sim::neverMs);
            planner.processEvent();
            // An event may pass without ending a block. When one does end, a single result is
            // taken, so this relies on no event ending two.
            if (planner.blockCount() == before)
                continue;
            motion::Timeline::Done done;
            QVERIFY(model.take(done));
            // Tags are step indices, so this also catches a skipped or reordered block.
            QCOMPARE(done.tag, ended++);
            // The board's blocks end exactly when the model says.
            const double modelMs = done.endSeconds * 1000;
            QVERIFY2(std::abs(now - modelMs) < 1e-6,
                     qPrintable(QStringLiteral("block %1 ends at %2 ms, the model says %3 ms")
                                    .arg(done.tag)
                                    .arg(now)
                                    .arg(modelMs, 0, 'f', 3)));
        }
        QCOMPARE(ended, int(steps.size()));
    }
};

QTEST_GUILESS_MAIN(TestMotionPlanner)
#include "tst_motionplanner.moc"
