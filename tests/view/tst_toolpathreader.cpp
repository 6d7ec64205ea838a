#include "support/jobfile.h"
#include "view/toolpathreader.h"

#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include <cmath>
#include <cstdio>
#include <unistd.h>

namespace {

// One record per word group: "line:x,y i,j" plus A (arc), W (clockwise) and
// "in" (inches), records joined by " | ".
QString describe(const QList<PosItem> &items)
{
    auto number = [](double v) {
        return QString::number(v == 0 ? 0.0 : v, 'g', 6);
    };
    QStringList parts;
    for (const PosItem &p : items) {
        QString s = QStringLiteral("%1:%2,%3 %4,%5")
                        .arg(p.lineNum)
                        .arg(number(p.x), number(p.y), number(p.i), number(p.j));
        if (p.arc || p.cw)
            s += u' ' + QString(p.arc ? "A" : "") + QString(p.cw ? "W" : "");
        if (!p.isMM)
            s += QStringLiteral(" in");
        parts << s;
    }
    return parts.join(QStringLiteral(" | "));
}

} // namespace

class TestToolpathReader : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    QString writeFile(const QByteArray &content)
    {
        return jobfile::writeBytes(dir.filePath(QStringLiteral("job.nc")), content);
    }

private slots:
    void readsFiles_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("records");

        QTest::newRow("empty file") << QByteArray() << "";
        QTest::newRow("no X or Y") << QByteArray("G21\nM3 S1000\n(X5)\nZ-1\n") << "";
        QTest::newRow("clockwise arc") << QByteArray("G0 X0 Y0\nG2 X10 Y0 I5 J0 F100\n")
                                       << "0:0,0 0,0 | 1:0,0 0,0 | 2:10,0 5,0 AW";
        QTest::newRow("counter-clockwise arc") << QByteArray("G0 X0 Y0\nG3 X10 Y0 I5 J0 F100\n")
                                               << "0:0,0 0,0 | 1:0,0 0,0 | 2:10,0 5,0 A";
        QTest::newRow("R arc gets its centre")
            << QByteArray("G2 X10 Y0 R5 F100\n") << "0:0,0 0,0 | 1:10,0 5,0 AW";
        QTest::newRow("negative R goes the long way")
            << QByteArray("G0 Y10\nG2 X10 Y10 R-10 F100\n")
            << "0:0,0 0,0 | 1:0,10 0,0 | 2:10,10 5,8.66025 AW";
        QTest::newRow("full circle: end on the start")
            << QByteArray("G0 X10\nG2 X10 Y0 I-10 J0 F100\n")
            << "0:0,0 0,0 | 1:10,0 0,0 | 2:10,0 -10,0 AW";
        QTest::newRow("offsets are not modal") << QByteArray("G2 X6 Y0 I3 J4 F100\nG3 X0 I-3\n")
                                               << "0:0,0 0,0 | 1:6,0 3,4 AW | 2:0,0 -3,0 A";
        QTest::newRow("end off its circle by rounding")
            << QByteArray("G2 X10 I5.002 F100\n") << "0:0,0 0,0 | 1:10,0 5.002,0 AW";
        // The board refuses a line with a word none of its commands uses.
        QTest::newRow("I outside arc modes")
            << QByteArray("G1 X1 I5 F100\nI7\nX2\n") << "0:0,0 0,0 | 3:2,0 0,0";
        QTest::newRow("missing coordinates keep their values")
            << QByteArray("X0 Y7\nX10\n") << "0:0,0 0,0 | 1:0,7 0,0 | 2:10,7 0,0";
        QTest::newRow("numbers apart from letters")
            << QByteArray("X 10 Y 5\n") << "0:0,0 0,0 | 1:10,5 0,0";
        // The board reads a letter's number up to the next letter, blanks dropped:
        // a letter without one spoils its line.
        QTest::newRow("a letter without its number")
            << QByteArray("X5 Y3\nX\nY4\nX G1 5\nX Y5 7\nX-\n")
            << "0:0,0 0,0 | 1:5,3 0,0 | 3:5,4 0,0";
        QTest::newRow("malformed number") << QByteArray("X1.2.3 Y4\n") << "";
        // The board runs the words after a comment: so does the drawing.
        QTest::newRow("comment taken out")
            << QByteArray("G1 X5 (move) Y9 F100\n") << "0:0,0 0,0 | 1:5,9 0,0";
        QTest::newRow("unclosed comment")
            << QByteArray("G1 F100 X5 (move Y9\n") << "0:0,0 0,0 | 1:5,0 0,0";
        QTest::newRow("semicolon ends a line, percent inside one spoils it")
            << QByteArray("%\nX1 ; Y2\nX3%Y4\n") << "0:0,0 0,0 | 2:1,0 0,0";
        QTest::newRow("words run together, lower case")
            << QByteArray("g1x10y-5f100\nG02X12Y-5I1J0\n")
            << "0:0,0 0,0 | 1:10,-5 0,0 | 2:12,-5 1,0 AW";
        QTest::newRow("G without its number") << QByteArray("G X1\n") << "";
        QTest::newRow("unknown G codes spoil their line")
            << QByteArray("G2 X2 I1 F100\nG99 X4 I1\nG2.5 X4 I1\nG28.1 X4 I1\n")
            << "0:0,0 0,0 | 1:2,0 1,0 AW | 4:4,0 1,0 AW";
        QTest::newRow("signed and long G numbers")
            << QByteArray("G+2 X2 I1 F100\nG00000000003 X0 I-1\nG-1 X-2 I-1\n")
            << "0:0,0 0,0 | 1:2,0 1,0 AW | 2:0,0 -1,0 A";
        QTest::newRow("G20 on the first coordinate line")
            << QByteArray("g20 x1\n") << "0:0,0 0,0 in | 1:1,0 0,0 in";
        QTest::newRow("later inches in the first move's millimetres")
            << QByteArray("X1\nG20 X2\nG21 X3\n")
            << "0:0,0 0,0 | 1:1,0 0,0 | 2:50.8,0 0,0 | 3:3,0 0,0";
        QTest::newRow("later millimetres in the first move's inches")
            << QByteArray("G20 X1\nG21 X50.8 G2 Y0 R12.7 F100\n")
            << "0:0,0 0,0 in | 1:1,0 0,0 in | 2:2,0 0.5,0 AW in";
        QTest::newRow("every physical line counts")
            << QByteArray("\n(comment)\nX1\n   \n;x\nY2\n") << "0:0,0 0,0 | 3:1,0 0,0 | 6:1,2 0,0";
        QTest::newRow("CRLF and tabs")
            << QByteArray("X1\tY2\r\n\r\nX3\r\n") << "0:0,0 0,0 | 1:1,2 0,0 | 3:3,2 0,0";
        QTest::newRow("carriage return alone ends a line")
            << QByteArray("X1\rX2\r\rY3") << "0:0,0 0,0 | 1:1,0 0,0 | 2:2,0 0,0 | 4:2,3 0,0";
        QTest::newRow("G91 moves by increments")
            << QByteArray("G91 X1\nX1\nY-2\nG90 X0\n")
            << "0:0,0 0,0 | 1:1,0 0,0 | 2:2,0 0,0 | 3:2,-2 0,0 | 4:0,-2 0,0";
        QTest::newRow("incremental arcs") << QByteArray("G91\nG2 X10 Y0 I5 J0 F100\nG2 X-10 I-5\n")
                                          << "0:0,0 0,0 | 2:10,0 5,0 AW | 3:0,0 -5,0 AW";
        QTest::newRow("G90.1 centres are positions")
            << QByteArray("G0 X10\nG90.1 G2 X20 I15 J0 F100\nG91.1 G2 X30 I5\n")
            << "0:0,0 0,0 | 1:10,0 0,0 | 2:20,0 5,0 AW | 3:30,0 5,0 AW";
        QTest::newRow("G53 takes positions under G91")
            << QByteArray("G91 X5\nG53 G0 X1\nX1\n")
            << "0:0,0 0,0 | 1:5,0 0,0 | 2:1,0 0,0 | 3:2,0 0,0";
        QTest::newRow("G80 leaves axis words without a move")
            << QByteArray("G1 X1 F100\nG80\nX5\nG1 X2\n") << "0:0,0 0,0 | 1:1,0 0,0 | 4:2,0 0,0";
        // The path is drawn in the frame the job starts in: an offset the file
        // sets moves what follows.
        QTest::newRow("G92 shifts what follows")
            << QByteArray("G0 X10\nG92 X0\nG0 X5\n") << "0:0,0 0,0 | 1:10,0 0,0 | 3:15,0 0,0";
        QTest::newRow("G28 through its point to the stored position")
            << QByteArray("G0 X10 Y5\nG28 X20\n")
            << "0:0,0 0,0 | 1:10,5 0,0 | 2:20,5 0,0 | 2:0,5 0,0";
        QTest::newRow("board commands: homing moves nothing drawn, a jog moves")
            << QByteArray("$H\n$J=G91 X10\n$J=G91 X10 F100\nX1\n")
            << "0:0,0 0,0 | 3:10,0 0,0 | 4:1,0 0,0";
        QTest::newRow("a feed move without a feed")
            << QByteArray("G1 X10\nG1 X5 F100\n") << "0:0,0 0,0 | 2:5,0 0,0";
        // Over the plan an arc in XZ swings along X, one in YZ along Y, turning
        // back where the arc passes its extremes.
        QTest::newRow("XZ arc counter-clockwise swings to +X")
            << QByteArray("G0 Y5\nG18 G3 X0 Z-10 I0 K-5 F100\n")
            << "0:0,0 0,0 | 1:0,5 0,0 | 2:5,5 0,0 | 2:0,5 0,0";
        QTest::newRow("XZ arc clockwise swings to -X")
            << QByteArray("G0 Y5\nG18 G2 X0 Z-10 I0 K-5 F100\n")
            << "0:0,0 0,0 | 1:0,5 0,0 | 2:-5,5 0,0 | 2:0,5 0,0";
        QTest::newRow("XZ arc without an X extreme is one segment")
            << QByteArray("G18 G2 X20 Z0 I10 K0 F100\n") << "0:0,0 0,0 | 1:20,0 0,0";
        QTest::newRow("YZ arc clockwise swings to +Y")
            << QByteArray("G0 X5\nG19 G2 Y0 Z-10 J0 K-5 F100\n")
            << "0:0,0 0,0 | 1:5,0 0,0 | 2:5,5 0,0 | 2:5,0 0,0";
        QTest::newRow("YZ arc counter-clockwise swings to -Y")
            << QByteArray("G0 X5\nG19 G3 Y0 Z-10 J0 K-5 F100\n")
            << "0:0,0 0,0 | 1:5,0 0,0 | 2:5,-5 0,0 | 2:5,0 0,0";
        QTest::newRow("back to the XY plane")
            << QByteArray("G18 G2 X20 Z0 I10 K0 F100\nG17 G2 X0 I-10\n")
            << "0:0,0 0,0 | 1:20,0 0,0 | 2:0,0 -10,0 AW";
        QTest::newRow("last line without line end")
            << QByteArray("X1\nX2") << "0:0,0 0,0 | 1:1,0 0,0 | 2:2,0 0,0";
    }

    void readsFiles()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, records);
        PosItem stale;
        stale.x = 99;
        QList<PosItem> items{stale};
        QVERIFY(readToolpath(writeFile(content), items));
        QCOMPARE(describe(items), records);
    }

    void missingFileLeavesListAndSaysSo()
    {
        PosItem kept;
        kept.x = 3;
        QList<PosItem> items{kept};

        QTemporaryFile out;
        QVERIFY(out.open());
        std::fflush(stdout);
        const int saved = dup(fileno(stdout));
        dup2(out.handle(), fileno(stdout));
        const bool ok = readToolpath(dir.filePath(QStringLiteral("absent.nc")), items);
        const bool dirOk = readToolpath(dir.path(), items);
        std::fflush(stdout);
        dup2(saved, fileno(stdout));
        close(saved);

        QVERIFY(!ok);
        QVERIFY(!dirOk);
        QCOMPARE(describe(items), QStringLiteral("0:3,0 0,0"));
        out.seek(0);
        QCOMPARE(out.readAll(), QByteArray("Can't open file\nCan't open file\n"));
    }

    void notesArcsTheBoardRefuses_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("records");
        QTest::addColumn<QStringList>("notes");

        const QString refused = QStringLiteral("; the board refuses it, so it is not drawn.");
        QTest::newRow("no axis word in the plane")
            << QByteArray("G2 Z1 I5 J-2 F100\nG0 X1\n") << "0:0,0 0,0 | 2:1,0 0,0"
            << QStringList{"Line 1: arc without an axis word in its plane" + refused};
        QTest::newRow("no centre offset")
            << QByteArray("G2 X2 F100\n") << ""
            << QStringList{"Line 1: arc without a centre offset in its plane" + refused};
        QTest::newRow("R arc ending on its start")
            << QByteArray("G0 X3\nG2 X3 Y0 R5 F100\n") << "0:0,0 0,0 | 1:3,0 0,0"
            << QStringList{"Line 2: arc given by R ends where it starts" + refused};
        QTest::newRow("R too short")
            << QByteArray("\nG2 X10 R4.9 F100\n") << ""
            << QStringList{"Line 2: arc radius R too short to reach the end point" + refused};
        QTest::newRow("end off the circle")
            << QByteArray("G2 X10 I4 F100\n") << ""
            << QStringList{"Line 1: arc end point is not on the arc's circle" + refused};
        QTest::newRow("XZ arc checked in its plane")
            << QByteArray("G18 G2 X10 I4 F100\n") << ""
            << QStringList{"Line 1: arc end point is not on the arc's circle" + refused};
        // The board drops the whole line: its G91 never takes effect.
        QTest::newRow("refused line changes no mode")
            << QByteArray("G91 G2 X10 I4 F100\nX1\nX1\n") << "0:0,0 0,0 | 2:1,0 0,0 | 3:1,0 0,0"
            << QStringList{"Line 1: arc end point is not on the arc's circle" + refused};
        // Other refusals are named by the board's error.
        QTest::newRow("no feed rate")
            << QByteArray("G0 X1\nG1 X10\n") << "0:0,0 0,0 | 1:1,0 0,0"
            << QStringList{"Line 2: the board refuses it (feed rate not set), so it is not drawn."};
        QTest::newRow("a word that cannot be read")
            << QByteArray("X1 *\n") << ""
            << QStringList{"Line 1: the board refuses it (expected a command letter: a word "
                           "lacks its letter), so it is not drawn."};
        // A line longer than any board takes is never read, whatever it holds.
        QTest::newRow("over-long line")
            << QByteArray("G0 X1\nG0 X2 (" + QByteArray(2000, 'c') + ")\nG0 X3\n")
            << "0:0,0 0,0 | 1:1,0 0,0 | 3:3,0 0,0"
            << QStringList{"Line 2: longer than 1024 bytes, which no board takes; it is not "
                           "read."};
    }

    void notesArcsTheBoardRefuses()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, records);
        QFETCH(QStringList, notes);
        QList<PosItem> items;
        QStringList noted;
        QVERIFY(readToolpath(writeFile(content), items, &noted));
        QCOMPARE(describe(items), records);
        QCOMPARE(noted, notes);
    }

    void lineEndsReadAlike()
    {
        const QByteArray job("G21\n(part)\nG0 X1 Y1\n\nG2 X3 Y1 R1 F100\nG1 Y4\n");
        QList<PosItem> lf;
        QVERIFY(readToolpath(writeFile(job), lf));
        QCOMPARE(lf.size(), 4);
        for (const char *ending : {"\r", "\r\n"}) {
            QByteArray other = job;
            other.replace("\n", ending);
            QList<PosItem> items;
            QVERIFY(readToolpath(writeFile(other), items));
            QCOMPARE(describe(items), describe(lf));
        }
    }

    void helixFollowsThePlan()
    {
        // A full turn in XZ about X 5 while Y climbs to 10: over the plan a wave
        // along X between 0 and 10.
        QList<PosItem> items;
        QVERIFY(readToolpath(writeFile("G18 G2 X0 Y10 Z0 I5 K0 F100\n"), items));
        QVERIFY(items.size() > 10);
        double lastY = 0, minX = 0, maxX = 0;
        for (qsizetype k = 1; k < items.size(); ++k) {
            const PosItem &p = items[k];
            QCOMPARE(p.lineNum, 1);
            QVERIFY(!p.arc);
            QVERIFY2(p.y > lastY, qPrintable(describe(items)));
            lastY = p.y;
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            // The turn advances evenly with Y, clockwise from X 0: X = 5 - 5 cos(2 pi Y / 10).
            QVERIFY2(std::fabs(p.x - (5 - 5 * std::cos(2 * M_PI * p.y / 10))) < 1e-9,
                     qPrintable(QString("%1,%2").arg(p.x).arg(p.y)));
        }
        QCOMPARE(minX, 0.0);
        QCOMPARE(maxX, 10.0); // the extreme itself, not a sample near it
        QCOMPARE(QPointF(items.last().x, items.last().y), QPointF(0, 10));
    }
};

QTEST_GUILESS_MAIN(TestToolpathReader)
#include "tst_toolpathreader.moc"
