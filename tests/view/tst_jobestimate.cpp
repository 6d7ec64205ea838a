#include "common/gcodelines.h"
#include "common/gcodereading.h"
#include "link/motionsettings.h"
#include "support/addresslimit.h"
#include "support/jobfile.h"
#include "view/jobestimate.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <new>

namespace {

motion::Settings settingsNamed(const QString &name)
{
    if (name == "1.1")
        return motion::defaultSettings(grbl::Generation::V11);
    if (name == "0.8")
        return motion::defaultSettings(grbl::Generation::V08);
    motion::Settings s = motion::defaultSettings(grbl::Generation::V09);
    // One acceleration for every direction, so that an arc's time is the
    // trapezoid of its chords.
    if (name == "flat")
        s.perAxisLimits = false;
    return s;
}

JobEstimate estimateOf(const QByteArray &content, const motion::Settings &settings)
{
    QBuffer buffer;
    buffer.setData(content);
    buffer.open(QIODevice::ReadOnly);
    JobEstimate e;
    if (!e.estimate(&buffer, settings))
        qFatal("a buffer must be readable");
    return e;
}

// Hands the lines of a pass on as the lines of a far longer file, from line
// first on: the end of a job of tens of millions of lines.
class FarOnLines : public gcode::LineSink
{
public:
    FarOnLines(gcode::LineSink &sink, int first)
        : sink_(sink)
        , offset_(first - 1)
    {}
    void take(int lineNumber, const gcode::LineOutcome &line, const gcode::State &after) override
    {
        sink_.take(lineNumber + offset_, line, after);
    }
    void finish(int lines) override { sink_.finish(lines + offset_); }

private:
    gcode::LineSink &sink_;
    const int offset_;
};

} // namespace

// Job time estimates from a file's own moves, against times worked out by hand
// at the factory settings (500 mm/min, 10 mm/s², 0.010 mm junction deviation).
class TestJobEstimate : public QObject
{
    Q_OBJECT

private slots:
    void estimatesFiles_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("settings");
        QTest::addColumn<double>("seconds");

        // 10 mm at 500 mm/min: 0.83 s to reach full speed and as long to stop.
        QTest::newRow("long cut") << QByteArray("G1 X10 F500\n") << "0.9" << 2.0333333;
        QTest::newRow("rapid at the max rate") << QByteArray("G0 X10\n") << "0.9" << 2.0333333;
        QTest::newRow("feed above the max rate")
            << QByteArray("G1 X10 F2000\n") << "0.9" << 2.0333333;
        // Each axis takes its share: the diagonal runs at 707 mm/min and 14 mm/s².
        QTest::newRow("diagonal rapid") << QByteArray("G0 X10 Y10\n") << "0.9" << 2.0333333;
        QTest::newRow("diagonal rapid, 0.8 limits")
            << QByteArray("G0 X10 Y10\n") << "0.8" << 2.5303896;
        QTest::newRow("0.8's default feed") << QByteArray("G1 X10\n") << "0.8" << 2.8166667;
        QTest::newRow("no feed rate: refused")
            << QByteArray("G1 X10\nG0 X1\n") << "0.9" << 0.6324555;
        QTest::newRow("dwell") << QByteArray("G4 P2.5\n") << "0.9" << 2.5;
        QTest::newRow("dwell without P: refused") << QByteArray("G4\n") << "0.9" << 0.0;
        QTest::newRow("moves blend") << QByteArray("G1 X5 F500\nG1 X10\n") << "0.9" << 2.0333333;
        QTest::newRow("a dwell stops them")
            << QByteArray("G1 X5 F500\nG4 P0\nG1 X10\n") << "0.9" << 2.8284271;
        QTest::newRow("inches") << QByteArray("G20 G1 X1 F10\n") << "0.9" << 6.4233333;
        QTest::newRow("incremental") << QByteArray("G91 G1 X5 F500\nX5\n") << "0.9" << 2.0333333;
        QTest::newRow("absolute, same words")
            << QByteArray("G1 X5 F500\nX5\n") << "0.9" << 1.4142136;
        QTest::newRow("inverse time") << QByteArray("G93 G1 X10 F30\n") << "0.9" << 2.5;
        // Corners of 0.49 mm/s (0.9) or 0.58 mm/s (1.1) between four 10 mm sides.
        QTest::newRow("square, 0.9")
            << QByteArray("G1 X10 F500\nY10\nX0\nY0\n") << "0.9" << 7.8472166;
        QTest::newRow("square, 1.1")
            << QByteArray("G1 X10 F500\nY10\nX0\nY0\n") << "1.1" << 7.7950369;
        // A half circle of radius 5 cut into 55 chords, 15.7058 mm in all, taken at
        // full speed from chord to chord.
        QTest::newRow("arc by I J") << QByteArray("G2 X10 Y0 I5 J0 F500\n") << "flat" << 2.7180327;
        QTest::newRow("arc by R") << QByteArray("G2 X10 Y0 R5 F500\n") << "flat" << 2.7180327;
        QTest::newRow("arc in G18")
            << QByteArray("G18 G2 X10 Z0 I5 K0 F500\n") << "flat" << 2.7180327;
        QTest::newRow("arc in G19") << QByteArray("G19 G3 Y10 Z0 J5 F500\n") << "flat" << 2.7180327;
        QTest::newRow("arc in inches")
            << QByteArray("G20 G2 X0.3937008 I0.1968504 F19.68504\n") << "flat" << 2.7180327;
        QTest::newRow("arc radius too short: refused")
            << QByteArray("G2 X10 R2 F500\n") << "flat" << 0.0;
        QTest::newRow("arc end off its circle: refused")
            << QByteArray("G2 X10 I4 F500\n") << "flat" << 0.0;
        // G92 moves nothing: the two moves make one straight 20 mm run.
        QTest::newRow("G92 shifts the origin")
            << QByteArray("G0 X10\nG92 X0\nG0 X10\n") << "0.9" << 3.2333333;
        QTest::newRow("G10 L20 work offset")
            << QByteArray("G10 L20 P1 X-10\nG0 X0\n") << "0.9" << 2.0333333;
        QTest::newRow("G53 machine position")
            << QByteArray("G92 X5\nG53 G0 X10\n") << "0.9" << 2.0333333;
        QTest::newRow("G28 goes home") << QByteArray("G0 X10\nG28\n") << "0.9" << 4.0666667;
        QTest::newRow("comments hide nothing after them")
            << QByteArray("G1 (cut) X10 F500 ; note\n") << "0.9" << 2.0333333;
        QTest::newRow("a line the board cannot read moves nothing")
            << QByteArray("G1 X10 F500\nG1 X1O\n") << "0.9" << 2.0333333;
    }
    void estimatesFiles()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, settings);
        QFETCH(double, seconds);
        const JobEstimate e = estimateOf(content, settingsNamed(settings));
        QVERIFY2(std::fabs(e.totalSeconds() - seconds) < 1e-6,
                 qPrintable(QString::number(e.totalSeconds(), 'f', 7)));
    }

    // The time through each line, for the time left as the job goes on: a line
    // without motion is done with the line before it, a blended line when the tool
    // passes its end.
    void timeThroughEachLine()
    {
        const JobEstimate e =
            estimateOf("G1 X5 F500\rG1 X10\r\nM3\nG4 P1\nG1 X0", settingsNamed("0.9"));
        QCOMPARE(e.lineCount(), 5);
        const double through[] = {0, 1.0166667, 2.0333333, 2.0333333, 3.0333333, 5.0666667};
        for (int line = 0; line <= 5; ++line)
            QVERIFY2(std::fabs(e.secondsThrough(line) - through[line]) < 1e-5,
                     qPrintable(QString::number(line)));
        QVERIFY(std::fabs(e.secondsLeftAfter(3) - 3.0333333) < 1e-5);
        QCOMPARE(e.secondsThrough(99), e.totalSeconds());
        QCOMPARE(e.secondsLeftAfter(5), 0.0);
        QCOMPARE(e.secondsThrough(-1), 0.0);
    }

    // Far more moves than are timed at once: each of 20,000 rapids of 10 mm runs
    // from rest to rest (a dwell between), so every line's time is known.
    void longFileTimedInOrder()
    {
        QByteArray job;
        for (int n = 0; n < 20000; ++n)
            job += n % 2 ? "G0 X0\nG4 P0\n" : "G0 X10\nG4 P0\n";
        const JobEstimate e = estimateOf(job, settingsNamed("0.9"));
        const double move = 2.0333333;
        QCOMPARE(e.lineCount(), 40000);
        QVERIFY(std::fabs(e.totalSeconds() - 20000 * move) < 1e-2);
        for (int line : {1, 2, 9999, 20001, 39999, 40000})
            QVERIFY2(std::fabs(e.secondsThrough(line) - ((line + 1) / 2) * move) < 1e-2,
                     qPrintable(QString::number(line)));
    }

    // The times of a job too long for the memory left are taken on the timing
    // thread, where the allocation fails: the estimate's end says so with
    // std::bad_alloc to the pass's thread instead of ending the program.
    void timingOutOfMemoryEndsThePass()
    {
        if (!AddressLimit::available())
            QSKIP("a sanitizer's allocator ends the process instead of failing an allocation");
        QByteArray job;
        for (int n = 0; n < 200; ++n)
            job += n % 2 ? "G0 X0\n" : "G0 X10\n";
        QBuffer buffer(&job);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        GCodeLines lines(&buffer);
        JobEstimate e;
        bool outOfMemory = false;
        {
            const motion::Settings settings = settingsNamed("0.9");
            JobEstimate::Builder builder(e, settings);
            gcode::Interpreter interpreter(JobEstimate::setupFor(settings));
            // A time for each of 50,000,000 lines is 200 MB; 32 MB are left.
            FarOnLines farOn(builder, 50000000);
            const AddressLimit limit(32 * 1024 * 1024);
            QVERIFY(limit.isSet());
            try {
                gcode::readLines(lines, interpreter, {&farOn});
            } catch (const std::bad_alloc &) {
                outOfMemory = true;
            }
        }
        QVERIFY(outOfMemory);
    }

    // A file that cannot be read leaves no estimate behind, not even the last one.
    void unreadableFile()
    {
        QTemporaryDir dir;
        const QString path = jobfile::write(dir.filePath("job.nc"), {"G0 X10"});
        JobEstimate e;
        QVERIFY(e.estimate(path));
        QCOMPARE(e.lineCount(), 1);
        QVERIFY(!e.estimate(dir.filePath("missing.nc")));
        QVERIFY(!e.errorString().isEmpty());
        QCOMPARE(e.lineCount(), 0);
        QCOMPARE(e.totalSeconds(), 0.0);
    }
};

QTEST_GUILESS_MAIN(TestJobEstimate)
#include "tst_jobestimate.moc"
