#include "view/toolpathreader.h"

#include <QRandomGenerator>
#include <QRegularExpression>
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
    QStringList parts;
    for (const PosItem &p : items) {
        QString s =
            QStringLiteral("%1:%2,%3 %4,%5").arg(p.lineNum).arg(p.x).arg(p.y).arg(p.i).arg(p.j);
        if (p.arc || p.cw)
            s += u' ' + QString(p.arc ? "A" : "") + QString(p.cw ? "W" : "");
        if (!p.isMM)
            s += QStringLiteral(" in");
        parts << s;
    }
    return parts.join(QStringLiteral(" | "));
}

// The line preparation written out with regular expressions, as the rules
// state it, to hold the character loop to the same results.
QString cleanByRegex(QString line)
{
    line = line.left(line.indexOf(u'('));
    line = line.left(line.indexOf(u';'));
    line = line.left(line.indexOf(u'%'));
    line = line.trimmed();
    if (line.isEmpty())
        return line;
    line = line.toUpper();
    static const QRegularExpression letter(QStringLiteral("([A-Z])"));
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    line.replace(letter, QStringLiteral(" \\1"));
    line.replace(blanks, QStringLiteral(" "));
    return line;
}

} // namespace

class TestToolpathReader : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    QString writeFile(const QByteArray &content)
    {
        const QString path = dir.filePath(QStringLiteral("job.nc"));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qFatal("cannot write the job file");
        f.write(content);
        return path;
    }

private slots:
    void readsFiles_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("records");

        QTest::newRow("empty file") << QByteArray() << "";
        QTest::newRow("no X or Y") << QByteArray("G21\nM3 S1000\n(X5)\nZ-1\n") << "";
        QTest::newRow("clockwise arc")
            << QByteArray("G0 X0 Y0\nG2 X10 Y0 I5 J0\n") << "0:0,0 0,0 | 1:0,0 0,0 | 2:10,0 5,0 AW";
        QTest::newRow("counter-clockwise arc")
            << QByteArray("G0 X0 Y0\nG3 X10 Y0 I5 J0\n") << "0:0,0 0,0 | 1:0,0 0,0 | 2:10,0 5,0 A";
        QTest::newRow("R is ignored") << QByteArray("G2 X10 Y0 R5\n") << "0:0,0 0,0 | 1:10,0 0,0 W";
        QTest::newRow("centre without X or Y adds nothing but stays")
            << QByteArray("G2 I5 J-2\nG1 X1\n") << "0:0,0 0,0 | 2:1,0 5,-2 W";
        QTest::newRow("I and J outside arc modes")
            << QByteArray("G1 X1 I5\nI7\nG2 X2\n") << "0:0,0 0,0 | 1:1,0 0,0 | 3:2,0 0,0 W";
        QTest::newRow("I without J keeps the earlier J")
            << QByteArray("G2 X1 I2 J3\nG2 X4 I5\n") << "0:0,0 0,0 | 1:1,0 2,3 AW | 2:4,0 5,3 AW";
        QTest::newRow("missing coordinates keep their values")
            << QByteArray("X0 Y7\nX10\n") << "0:0,0 0,0 | 1:0,7 0,0 | 2:10,7 0,0";
        QTest::newRow("numbers apart from letters")
            << QByteArray("X 10 Y 5\n") << "0:0,0 0,0 | 1:10,5 0,0";
        QTest::newRow("X alone zeroes without counting")
            << QByteArray("X5 Y3\nX\nY4\n") << "0:0,0 0,0 | 1:5,3 0,0 | 3:0,4 0,0";
        QTest::newRow("pending value across a G word")
            << QByteArray("X G1 5\n") << "0:0,0 0,0 | 1:5,0 0,0";
        QTest::newRow("value of another letter cancels pending")
            << QByteArray("X Y5 7\n") << "0:0,0 0,0 | 1:0,5 0,0";
        QTest::newRow("I under G1 takes the pending value")
            << QByteArray("G1 X I5 6 Y1\n") << "0:0,0 0,0 | 1:0,1 0,0";
        QTest::newRow("pending value that is no number")
            << QByteArray("X4\nX F100\n") << "0:0,0 0,0 | 1:4,0 0,0";
        QTest::newRow("malformed number") << QByteArray("X1.2.3 Y4\n") << "0:0,0 0,0 | 1:0,4 0,0";
        QTest::newRow("lone sign counts as read")
            << QByteArray("X7\nX-\n") << "0:0,0 0,0 | 1:7,0 0,0 | 2:0,0 0,0";
        QTest::newRow("comment tail dropped")
            << QByteArray("G1 X5 (move) Y9\n") << "0:0,0 0,0 | 1:5,0 0,0";
        QTest::newRow("semicolon and percent")
            << QByteArray("%\nX1 ; Y2\nX3%Y4\n") << "0:0,0 0,0 | 2:1,0 0,0 | 3:3,0 0,0";
        QTest::newRow("words run together, lower case")
            << QByteArray("g1x10y-5\nG02X1Y1I1J0\n") << "0:0,0 0,0 | 1:10,-5 0,0 | 2:1,1 1,0 AW";
        QTest::newRow("G alone selects G0")
            << QByteArray("G2\nG X1 I1\n") << "0:0,0 0,0 | 2:1,0 0,0 W";
        QTest::newRow("fractional G selects G0")
            << QByteArray("G2\nG2.5 X1 I1\n") << "0:0,0 0,0 | 2:1,0 0,0 W";
        QTest::newRow("signed and long G numbers")
            << QByteArray("G+2 X1 I1\nG00000000003 X2 I2\nG-1 X3 I3\n")
            << "0:0,0 0,0 | 1:1,0 1,0 AW | 2:2,0 2,0 A | 3:3,0 3,0 A";
        QTest::newRow("G20 on the first coordinate line")
            << QByteArray("g20 x1\n") << "0:0,0 0,0 in | 1:1,0 0,0 in";
        QTest::newRow("unit changes later") << QByteArray("X1\nG20 X2\nG21 X3\n")
                                            << "0:0,0 0,0 | 1:1,0 0,0 | 2:2,0 0,0 in | 3:3,0 0,0";
        QTest::newRow("every physical line counts")
            << QByteArray("\n(comment)\nX1\n   \n;x\nY2\n") << "0:0,0 0,0 | 3:1,0 0,0 | 6:1,2 0,0";
        QTest::newRow("CRLF and tabs")
            << QByteArray("X1\tY2\r\n\r\nX3\r\n") << "0:0,0 0,0 | 1:1,2 0,0 | 3:3,2 0,0";
        QTest::newRow("G91 has no effect")
            << QByteArray("G91 X1\nX1\n") << "0:0,0 0,0 | 1:1,0 0,0 | 2:1,0 0,0";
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

    void cleansLines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("cleaned");

        QTest::newRow("words run together") << "g1x10y-5"
                                            << " G1 X10 Y-5";
        QTest::newRow("blank runs") << "  X1 \t\v\f Y2  "
                                    << " X1 Y2";
        QTest::newRow("comment only") << "(only a comment)"
                                      << "";
        QTest::newRow("text after a closing parenthesis") << "X1 (a) Y2"
                                                          << " X1";
        QTest::newRow("semicolon before parenthesis") << "X1;Y2(Z3"
                                                      << " X1";
        QTest::newRow("percent") << "X1%"
                                 << " X1";
        QTest::newRow("digits first") << "10 g0"
                                      << "10 G0";
        QTest::newRow("blank before a letter") << "X 1"
                                               << " X 1";
        QTest::newRow("non-breaking space stays inside") << "x1\u00a0y2\u00a0"
                                                         << " X1\u00a0 Y2";
        QTest::newRow("non-ASCII upper case") << "\u00e9x\u00df"
                                              << "\u00c9 X S S";
        QTest::newRow("dotless i becomes I") << "\u0131"
                                             << " I";
        QTest::newRow("only blanks") << " \t "
                                     << "";
    }

    void cleansLines()
    {
        QFETCH(QString, line);
        QFETCH(QString, cleaned);
        QCOMPARE(cleanLine(line), cleaned);
        QCOMPARE(cleanByRegex(line), cleaned);
    }

    void decodesNumbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("matches");

        QTest::newRow("integer") << "12" << 12.0 << true;
        QTest::newRow("signed fraction") << "-1.25" << -1.25 << true;
        QTest::newRow("plus and leading point") << "+.5" << 0.5 << true;
        QTest::newRow("trailing point") << "5." << 5.0 << true;
        QTest::newRow("lone point") << "." << 0.0 << true;
        QTest::newRow("lone sign") << "-" << 0.0 << true;
        QTest::newRow("empty") << "" << 0.0 << true;
        QTest::newRow("many digits")
            << "-123456789012345678901.5" << -123456789012345678901.5 << true;
        QTest::newRow("long fraction") << "0.0000000000000000000000125" << 1.25e-23 << true;
        QTest::newRow("too large for a double") << QString(400, u'9') << 0.0 << true;
        QTest::newRow("two points") << "1.2.3" << 0.0 << false;
        QTest::newRow("exponent") << "1e5" << 0.0 << false;
        QTest::newRow("letter") << "F100" << 0.0 << false;
        QTest::newRow("inner sign") << "1-2" << 0.0 << false;
        QTest::newRow("Arabic-Indic digit") << "\u0661" << 0.0 << false;
    }

    void decodesNumbers()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        QFETCH(bool, matches);
        for (bool before : {false, true}) {
            bool found = before;
            QCOMPARE(decodeNumber(text, found), value);
            QCOMPARE(found, matches || before);
        }
    }

    void decodesLikeQtsConversion()
    {
        // Random texts of the number form, short and long, against Qt's own
        // conversion of the same text.
        QRandomGenerator random(7);
        for (int n = 0; n < 20000; ++n) {
            QString text;
            const int sign = random.bounded(3);
            if (sign)
                text += sign == 1 ? u'-' : u'+';
            const int digits = random.bounded(26);
            const int point = random.bounded(digits + 2);
            for (int k = 0; k <= digits; ++k) {
                if (k == point)
                    text += u'.';
                if (k < digits)
                    text += QChar(u'0' + random.bounded(10));
            }
            bool ok = false;
            const double expected = text.toDouble(&ok);
            bool found = false;
            const double value = decodeNumber(text, found);
            QVERIFY2(found, qPrintable(text));
            QVERIFY2(value == (ok ? expected : 0) &&
                         std::signbit(value) == std::signbit(ok ? expected : 0),
                     qPrintable(text));
        }
    }

    void parseLineKeepsModalStateAndClearsArc()
    {
        double x = 1, y = 2, i = 3, j = 4;
        bool arc = true, cw = true, isMM = true;
        int mode = 2;
        QVERIFY(!parseLine(QStringLiteral(" Z5"), x, y, i, j, arc, cw, isMM, mode));
        QVERIFY(!arc);
        QCOMPARE(QList<double>({x, y, i, j}), QList<double>({1, 2, 3, 4}));
        QCOMPARE(mode, 2);

        QVERIFY(parseLine(QStringLiteral("g3 y1 j9"), x, y, i, j, arc, cw, isMM, mode));
        QVERIFY(arc && !cw);
        QCOMPARE(mode, 3);
        QCOMPARE(QList<double>({x, y, i, j}), QList<double>({1, 1, 3, 9}));
    }
};

QTEST_GUILESS_MAIN(TestToolpathReader)
#include "tst_toolpathreader.moc"
