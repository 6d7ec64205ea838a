#include "support/jobfile.h"
#include "view/toolpathreader.h"

#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace {

QString number(double v)
{
    return QString::number(std::fabs(v) < 5e-7 ? 0.0 : v, 'g', 6);
}

// The path in groups of points of one line and kind: "line:kind x,y,z", the end
// point of the group, with "/n" for a group of n points (an arc's chords); kinds
// G (where the path starts again), R (rapid), F (feed); joined by " | ".
QString describe(const Toolpath &path)
{
    QStringList groups;
    for (int i = 0; i < path.pointCount(); ++i) {
        int end = i + 1;
        while (end < path.pointCount() &&
               path.lines[std::size_t(end)] == path.lines[std::size_t(i)] &&
               path.kinds[std::size_t(end)] == path.kinds[std::size_t(i)])
            ++end;
        const PathPoint &p = path.points[std::size_t(end - 1)];
        const char kind = "GRF"[int(path.kinds[std::size_t(i)])];
        QString text = QStringLiteral("%1:%2 %3,%4,%5")
                           .arg(path.lines[std::size_t(i)])
                           .arg(QLatin1Char(kind))
                           .arg(number(p.x), number(p.y), number(p.z));
        if (end - i > 1)
            text += QStringLiteral("/%1").arg(end - i);
        groups << text;
        i = end - 1;
    }
    return groups.join(QStringLiteral(" | "));
}

QString boxText(const PathBox &box)
{
    return box.empty ? QStringLiteral("empty")
                     : QStringLiteral("%1,%2,%3 %4,%5,%6")
                           .arg(number(box.min[0]), number(box.min[1]), number(box.min[2]),
                                number(box.max[0]), number(box.max[1]), number(box.max[2]));
}

} // namespace

// The toolpath the views draw, from a file's moves as the interpreter reads them.
class TestToolpathReader : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    QString writeFile(const QByteArray &content)
    {
        return jobfile::writeBytes(dir.filePath(QStringLiteral("job.nc")), content);
    }

    Toolpath read(const QByteArray &content)
    {
        Toolpath path;
        path.points.resize(3); // to be emptied
        if (!readToolpath(writeFile(content), path))
            qFatal("cannot read the job");
        return path;
    }

private slots:
    void readsFiles_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("groups");

        QTest::newRow("empty file") << QByteArray() << "";
        QTest::newRow("no move") << QByteArray("G21\nM3 S1000\n(X5)\n") << "";
        QTest::newRow("feed and rapid apart") << QByteArray("G0 X0 Y0 Z0\nG1 X5 F100\nG0 X0\n")
                                              << "2:G 0,0,0 | 2:F 5,0,0 | 3:R 0,0,0";
        // A move from where the file has not said is not drawn; an axis it never
        // names stands at 0.
        QTest::newRow("start not known")
            << QByteArray("G0 X1 Y2\nG1 X3 Y4 F100\n") << "2:G 1,2,0 | 2:F 3,4,0";
        QTest::newRow("safe height first, then the plan")
            << QByteArray("G0 Z5\nG0 X0 Y0\nG1 Z-1 F100\nG1 X10\n")
            << "3:G 0,0,5 | 3:F 0,0,-1 | 4:F 10,0,-1";
        QTest::newRow("after homing the path starts again")
            << QByteArray("G0 X1 Y1 Z1\nG0 X2\n$H\nG0 X2 Y2 Z2\nG0 X3\n")
            << "2:G 1,1,1 | 2:R 2,1,1 | 5:G 2,2,2 | 5:R 3,2,2";
        QTest::newRow("G91 moves by increments")
            << QByteArray("G0 X0 Y0 Z0\nG91 X1\nX1\nY-2\nG90 X0\n")
            << "2:G 0,0,0 | 2:R 1,0,0 | 3:R 2,0,0 | 4:R 2,-2,0 | 5:R 0,-2,0";
        // Drawn in the frame the job starts in: an offset the file sets moves
        // what follows.
        QTest::newRow("G92 shifts what follows")
            << QByteArray("G0 X10 Y0 Z0\nG92 X0\nG0 X5\n") << "3:G 10,0,0 | 3:R 15,0,0";
        QTest::newRow("a move that goes nowhere draws nothing")
            << QByteArray("G0 X1 Y1 Z1\nG1 X1 F100\nG1 X2\n") << "2:G 1,1,1 | 3:F 2,1,1";
        QTest::newRow("a feed move without a feed is refused")
            << QByteArray("G0 X0 Y0 Z0\nG1 X10\nG1 X5 F100\n") << "3:G 0,0,0 | 3:F 5,0,0";
        QTest::newRow("last line without line end")
            << QByteArray("G0 X0 Y0 Z0\nG1 X1 F9\nX2") << "2:G 0,0,0 | 2:F 1,0,0 | 3:F 2,0,0";
        // Arcs as chords in their plane, ending on their end point.
        QTest::newRow("XY arc") << QByteArray("G0 X0 Y0 Z0\nG2 X10 Y0 I5 J0 F100\n")
                                << "2:G 0,0,0 | 2:F 10,0,0/25";
        QTest::newRow("XZ arc") << QByteArray("G0 X0 Y5 Z0\nG18 G2 X10 Z0 I5 K0 F100\n")
                                << "2:G 0,5,0 | 2:F 10,5,0/25";
        QTest::newRow("YZ arc") << QByteArray("G0 X5 Y0 Z0\nG19 G2 Y10 Z0 J5 K0 F100\n")
                                << "2:G 5,0,0 | 2:F 5,10,0/25";
    }

    void readsFiles()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, groups);
        const Toolpath path = read(content);
        QCOMPARE(describe(path), groups);
        // Lines never fall along the path.
        QVERIFY(std::is_sorted(path.lines.begin(), path.lines.end()));
    }

    // Every chord's end lies on the arc's circle in the arc's own plane, the axis
    // across it held (or climbing evenly for a helix), and the arc bulges the way
    // its direction says.
    void arcsLieInTheirPlanes_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("u");
        QTest::addColumn<int>("v");
        QTest::addColumn<double>("centreU");
        QTest::addColumn<double>("centreV");
        QTest::addColumn<int>("across");
        QTest::addColumn<double>("acrossEnd");
        QTest::addColumn<QString>("extents");

        // Clockwise seen from +Z from (0,0) to (10,0) about (5,0): over the top.
        QTest::newRow("G17 clockwise") << QByteArray("G0 X0 Y0 Z0\nG2 X10 Y0 I5 J0 F100\n") << 0
                                       << 1 << 5.0 << 0.0 << 2 << 0.0 << "0,0,0 10,5,0";
        QTest::newRow("G17 counter-clockwise")
            << QByteArray("G0 X0 Y0 Z0\nG3 X10 Y0 I5 J0 F100\n") << 0 << 1 << 5.0 << 0.0 << 2 << 0.0
            << "0,-5,0 10,0,0";
        // G18 turns from Z towards X: clockwise from X 0 to X 10 about X 5 goes
        // down through Z -5.
        QTest::newRow("G18 clockwise") << QByteArray("G0 X0 Y5 Z0\nG18 G2 X10 Z0 I5 K0 F100\n") << 2
                                       << 0 << 0.0 << 5.0 << 1 << 5.0 << "0,5,-5 10,5,0";
        QTest::newRow("G19 clockwise") << QByteArray("G0 X5 Y0 Z0\nG19 G2 Y10 Z0 J5 K0 F100\n") << 1
                                       << 2 << 5.0 << 0.0 << 0 << 5.0 << "5,0,0 5,10,5";
        QTest::newRow("G18 helix climbing Y")
            << QByteArray("G0 X0 Y0 Z0\nG18 G2 X0 Y10 Z0 I5 K0 F100\n") << 2 << 0 << 0.0 << 5.0 << 1
            << 10.0 << "0,0,-5 10,10,5";
    }

    void arcsLieInTheirPlanes()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, u);
        QFETCH(int, v);
        QFETCH(double, centreU);
        QFETCH(double, centreV);
        QFETCH(int, across);
        QFETCH(double, acrossEnd);
        QFETCH(QString, extents);
        const Toolpath path = read(content);
        QVERIFY(path.pointCount() > 10);
        double lastAcross = path.points[0].x * 0; // every arc here starts at 0 across
        for (int i = 1; i < path.pointCount(); ++i) {
            const PathPoint &p = path.points[std::size_t(i)];
            const float xyz[3] = {p.x, p.y, p.z};
            QCOMPARE(path.kinds[std::size_t(i)], SegmentKind::Feed);
            QVERIFY2(std::fabs(std::hypot(xyz[u] - centreU, xyz[v] - centreV) - 5) < 1e-4,
                     qPrintable(describe(path)));
            QVERIFY(xyz[across] >= lastAcross - 1e-6);
            lastAcross = xyz[across];
        }
        QCOMPARE(lastAcross, acrossEnd);
        // The extents hold the arc's bulge exactly, not its chords'.
        QCOMPARE(boxText(path.extents), extents);
    }

    void chordsStayNearTheArc_data()
    {
        QTest::addColumn<double>("radius");
        QTest::newRow("small") << 0.5;
        QTest::newRow("medium") << 50.0;
        QTest::newRow("large") << 2000.0;
    }

    // A chord's middle strays from the circle by little: 0.01 mm up to the most
    // chords a turn takes, a huge circle a little more.
    void chordsStayNearTheArc()
    {
        QFETCH(double, radius);
        const QByteArray r = QByteArray::number(radius);
        const Toolpath path = read("G0 X0 Y0 Z0\nG2 X0 Y0 I" + r + " J0 F100\n");
        double worst = 0;
        for (int i = 2; i < path.pointCount(); ++i) {
            const PathPoint &a = path.points[std::size_t(i - 1)];
            const PathPoint &b = path.points[std::size_t(i)];
            const double mx = (a.x + b.x) / 2.0 - radius;
            const double my = (a.y + b.y) / 2.0;
            worst = std::max(worst, radius - std::hypot(mx, my));
        }
        QVERIFY2(worst <= std::max(0.0101, radius * (1 - std::cos(M_PI / 256)) + 1e-3),
                 qPrintable(QString::number(worst)));
        QVERIFY(path.pointCount() - 1 >= 36);
        QVERIFY(path.pointCount() - 1 <= 256);
    }

    void notesLinesTheBoardRefuses_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("groups");
        QTest::addColumn<QStringList>("notes");

        const QString refused = QStringLiteral("; the board refuses it, so it is not drawn.");
        QTest::newRow("arc without a centre offset")
            << QByteArray("G0 X0 Y0 Z0\nG2 X2 F100\n") << ""
            << QStringList{"Line 2: arc without a centre offset in its plane" + refused};
        QTest::newRow("R too short")
            << QByteArray("G0 X0 Y0 Z0\nG2 X10 R4.9 F100\n") << ""
            << QStringList{"Line 2: arc radius R too short to reach the end point" + refused};
        // The board drops the whole line: its G91 never takes effect.
        QTest::newRow("refused line changes no mode")
            << QByteArray("G0 X0 Y0 Z0\nG91 G2 X10 I4 F100\nX1\n") << "3:G 0,0,0 | 3:R 1,0,0"
            << QStringList{"Line 2: arc end point is not on the arc's circle" + refused};
        QTest::newRow("no feed rate")
            << QByteArray("G0 X1 Y0 Z0\nG1 X10\n") << ""
            << QStringList{"Line 2: the board refuses it (feed rate not set), so it is not drawn."};
        QTest::newRow("over-long line")
            << QByteArray("G0 X1 Y0 Z0\nG0 X2 (" + QByteArray(2000, 'c') + ")\nG0 X3\n")
            << "3:G 1,0,0 | 3:R 3,0,0"
            << QStringList{"Line 2: longer than 1024 bytes, which no board takes; it is not "
                           "read."};
    }

    void notesLinesTheBoardRefuses()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, groups);
        QFETCH(QStringList, notes);
        const Toolpath path = read(content);
        QCOMPARE(describe(path), groups);
        QCOMPARE(path.notes, notes);
        QCOMPARE(path.noteLines, std::vector<int>{2});
    }

    // The points of a line and the part done once a line is finished.
    void findsPointsByLine()
    {
        const Toolpath path =
            read("G0 X0 Y0 Z0\n(comment)\nG2 X10 Y0 I5 J0 F100\nG1 Y5\nG1 Y5\nG0 Z9\n");
        // The arc's 25 chords from the point it starts at, which is its own.
        QCOMPARE(path.pointsOfLine(3), (std::pair<int, int>{0, 26}));
        QCOMPARE(path.pointsOfLine(2), (std::pair<int, int>{0, 0})); // a comment draws nothing
        QCOMPARE(path.pointsOfLine(4), (std::pair<int, int>{26, 27}));
        QCOMPARE(path.pointsOfLine(5), (std::pair<int, int>{27, 27})); // going nowhere
        QCOMPARE(path.pointsDoneBy(0), 0);
        QCOMPARE(path.pointsDoneBy(2), 0);
        QCOMPARE(path.pointsDoneBy(3), 26);
        QCOMPARE(path.pointsDoneBy(5), 27);
        QCOMPARE(path.pointsDoneBy(99), path.pointCount());
        QCOMPARE(path.pointCount(), 28);
        QCOMPARE(path.lineOfPoint(20), 3);
        QCOMPARE(path.lineCount, 6);
        QCOMPARE(int(path.knownAxes), 7);
    }

    // Millimetres whatever the file's unit; the unit of its first move is kept.
    void inchesAreMillimetres()
    {
        const Toolpath path = read("G20\nG0 X0 Y0 Z0\nG1 X1 F10\nG21 G1 X10\n");
        QVERIFY(path.inches);
        QCOMPARE(describe(path), QString("3:G 0,0,0 | 3:F 25.4,0,0 | 4:F 10,0,0"));
    }

    void lineEndsReadAlike()
    {
        const QByteArray job("G21\n(part)\nG0 X1 Y1 Z0\n\nG2 X3 Y1 R1 F100\nG1 Y4\n");
        const QString lf = describe(read(job));
        QVERIFY(lf.startsWith("5:G 1,1,0 | 5:F 3,1,0/"));
        for (const char *ending : {"\r", "\r\n"}) {
            QByteArray other = job;
            other.replace("\n", ending);
            QCOMPARE(describe(read(other)), lf);
        }
    }

    void missingFileLeavesThePath()
    {
        Toolpath path;
        path.lineCount = 7;
        QVERIFY(!readToolpath(dir.filePath(QStringLiteral("absent.nc")), path));
        QVERIFY(!readToolpath(dir.path(), path));
        QCOMPARE(path.lineCount, 7);
    }
};

// Only a core application is created, so these tests run without a display.
QTEST_GUILESS_MAIN(TestToolpathReader)
#include "tst_toolpathreader.moc"
