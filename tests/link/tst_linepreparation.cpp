#include "support/gcodeprobe.h"
#include "support/spyargs.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

// Preparation of job-file lines: the word filter, precision reduction and the
// Z-rate limiter, alone and together, through the one per-line pipeline that file
// streaming uses.
class TestLinePreparation : public QObject
{
    Q_OBJECT

    // Grbl rejects a block that repeats a word or holds two motion commands.
    static void verifyOneWordEach(const QStringList &lines)
    {
        static const QRegularExpression feed(QStringLiteral("F[-.\\d]"));
        static const QRegularExpression motion(QStringLiteral("G0*[0-3](?![\\d.])"));
        for (const QString &l : lines) {
            QVERIFY2(l.count(feed) <= 1, qPrintable(l));
            QVERIFY2(l.count(motion) <= 1, qPrintable(l));
        }
    }

private slots:
    void truncateAtChar()
    {
        QString line = QStringLiteral("G1 X1 (a) ; b");
        GCodeProbe::truncateAtChar(line, ';');
        QCOMPARE(line, QStringLiteral("G1 X1 (a) "));
        GCodeProbe::truncateAtChar(line, '%');
        QCOMPARE(line, QStringLiteral("G1 X1 (a) "));
    }

    void filter_data()
    {
        QTest::addColumn<QString>("fileLine");
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QStringList>("reports");

        const QString g = QStringLiteral("Removed unsupported G command '%1'");
        const QString m = QStringLiteral("Removed unsupported M command '%1'");
        const QString other = QStringLiteral("Removed unsupported command '%1'");
        const QString partOf = QStringLiteral("Removed unsupported command '%1' part of '%2'");

        QTest::newRow("tool offset voids the rest")
            << "G43 H1 X5"
            << "" << QStringList{g.arg("G43"), partOf.arg("H1", "G43"), partOf.arg("X5", "G43")};
        QTest::newRow("words before G44 stay")
            << "X5 G44 H1"
            << "X5" << QStringList{g.arg("G44"), partOf.arg("H1", "G44")};
        QTest::newRow("line number dropped silently") << "N10 G1 X5"
                                                      << "G1 X5" << QStringList{};
        QTest::newRow("dwell argument") << "G4 P1"
                                        << "G4" << QStringList{other.arg("P1")};
        QTest::newRow("arc radius") << "G2 X1 Y1 R5"
                                    << "G2 X1 Y1" << QStringList{other.arg("R5")};
        QTest::newRow("decimal G code kept") << "G28.1"
                                             << "G28.1" << QStringList{};
        QTest::newRow("leading zero kept") << "G01 X1 F300"
                                           << "G01 X1 F300" << QStringList{};
        QTest::newRow("unsupported G") << "G99 X1"
                                       << "X1" << QStringList{g.arg("G99")};
        QTest::newRow("tool change") << "T1 M6"
                                     << "" << QStringList{other.arg("T1"), m.arg("M6")};
        QTest::newRow("spindle kept") << "M3 S1000"
                                      << "M3 S1000" << QStringList{};
        QTest::newRow("case, spacing, comment") << "g1x10(move)"
                                                << "G1 X10" << QStringList{};
        QTest::newRow("semicolon comment") << "G0 Z5 ; lift"
                                           << "G0 Z5" << QStringList{};
        QTest::newRow("percent line") << "%"
                                      << "" << QStringList{};
        QTest::newRow("lone G counts as G0") << "G"
                                             << "G" << QStringList{};
        QTest::newRow("comment only") << "  (roughing pass)  "
                                      << "" << QStringList{};
    }

    void filter()
    {
        QFETCH(QString, fileLine);
        QFETCH(QString, sent);
        QFETCH(QStringList, reports);

        GCodeProbe g;
        g.controlParams.filterFileCommands = true;
        QSignalSpy list(&g, &GCode::addList);
        QString message;
        bool pending = false;
        const QStringList lines = g.prepareFileLine(fileLine, message, pending);

        QCOMPARE(lines, sent.isEmpty() ? QStringList{} : QStringList{sent});
        QCOMPARE(texts(list), reports);
        QCOMPARE(g.filteredCommands, reports);
        QVERIFY(message.isEmpty());
    }

    void filterOffSendsLineAsWritten()
    {
        GCodeProbe g;
        QString message;
        bool pending = false;
        QCOMPARE(g.prepareFileLine(QStringLiteral("  g1 x1 (note) T1  "), message, pending),
                 QStringList{"g1 x1 (note) T1"});
        QCOMPARE(g.prepareFileLine(QStringLiteral(" \t "), message, pending), QStringList{});
    }

    void precision_data()
    {
        QTest::addColumn<int>("bufferLen");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QString>("report");

        QTest::newRow("worked example") << 20 << "G1 X10.12345 Y20.1234 Z-1.5"
                                        << "G1X10.12Y20.123Z-1.5"
                                        << "Precision reduced 'G1X10.12Y20.123Z-1.5'";
        QTest::newRow("ties go to the first word") << 13 << "G1 X1.234 Y5.678"
                                                   << "G1X1.23Y5.678"
                                                   << "Precision reduced 'G1X1.23Y5.678'";
        QTest::newRow("short line compacted only") << 1000 << "G1 X1.5 Y2.5"
                                                   << "G1X1.5Y2.5"
                                                   << "";
        QTest::newRow("comment cut") << 1000 << "G1 X1 (note)"
                                     << "G1X1"
                                     << "";
        QTest::newRow("no candidates") << 5 << "G1 X1.5 Y2.5"
                                       << "G1X1.5Y2.5"
                                       << "";
        QTest::newRow("system command untouched") << 5 << "$J=G91 X1.2345"
                                                  << "$J=G91 X1.2345"
                                                  << "";
        QTest::newRow("digit first untouched") << 5 << "10 G1 X1.2345"
                                               << "10 G1 X1.2345"
                                               << "";
        QTest::newRow("insufficient") << 10 << "G1 X1.25 Y2.75 Z0.125"
                                      << "G1X1.2Y2.7Z0.1"
                                      << "Error, insufficent reduction 'G1X1.2Y2.7Z0.1'";
        QTest::newRow("every numeric word can give up digits")
            << 12 << "G1 X1.2345 F100.55"
            << "G1X1.2F100.5"
            << "Precision reduced 'G1X1.2F100.5'";
    }

    void precision()
    {
        QFETCH(int, bufferLen);
        QFETCH(QString, line);
        QFETCH(QString, sent);
        QFETCH(QString, report);

        GCodeProbe g;
        g.controlParams.reducePrecisionForLongLines = true;
        g.controlParams.grblLineBufferLen = bufferLen;
        QSignalSpy list(&g, &GCode::addList);
        QSignalSpy msg(&g, &GCode::sendMsg);
        QString message;
        bool pending = false;
        QCOMPARE(g.prepareFileLine(line, message, pending), QStringList{sent});
        const QStringList expected = report.isEmpty() ? QStringList{} : QStringList{report};
        QCOMPARE(texts(list), expected);
        QCOMPARE(texts(msg), expected);
    }

    void zRate_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("pendingBefore");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("pendingAfter");

        const QString z2 = QStringLiteral("Z-Rate Limit: [%1]=>[%2]");
        const QString z3 = QStringLiteral("Z-Rate Limit: [%1]=>[%2,%3]");
        const QString xy = QStringLiteral("XY-Rate Limit FIX: [%1]=>[%2]");

        QTest::newRow("Z rapid becomes a limited feed")
            << "G0 Z5" << false << QStringList{"G1 Z5 F100"} << z2.arg("G0 Z5", "G1 Z5 F100")
            << true;
        QTest::newRow("next XY feed gets the XY rate")
            << "G1 X10 Y10" << true << QStringList{"G1 X10 Y10 F2000"}
            << xy.arg("G1 X10 Y10", "G1 X10 Y10 F2000") << false;
        QTest::newRow("split keeps the file's own feed")
            << "G1 X10 Y10 Z-1 F500" << false << QStringList{"G1 Z-1 F100", "G1 X10 Y10 F500"}
            << z3.arg("G1 X10 Y10 Z-1 F500", "G1 Z-1 F100", "G1 X10 Y10 F500") << false;
        QTest::newRow("split rapid gets the XY rate")
            << "G0 X10 Y10 Z5" << false << QStringList{"G1 Z5 F100", "G0 X10 Y10 F2000"}
            << z3.arg("G0 X10 Y10 Z5", "G1 Z5 F100", "G0 X10 Y10") << false;
        QTest::newRow("feed before the axes")
            << "G1 F500 X10 Z-1" << false << QStringList{"G1 F100 Z-1", "G1 F500 X10"}
            << z3.arg("G1 F500 X10 Z-1", "G1 F100 Z-1", "G1 F500 X10") << false;
        QTest::newRow("slow Z feed untouched")
            << "G1 Z-1 F50" << false << QStringList{"G1 Z-1 F50"} << "" << false;
        QTest::newRow("G00 with slow feed rewritten in place")
            << "G00 X1 Z1 F50" << false << QStringList{"G1 X1 Z1 F50"} << "" << false;
        QTest::newRow("slow split rapid has no message")
            << "G0 X1 Z1 F50" << false << QStringList{"G1 Z1 F50", "G0 X1 F50"} << "" << false;
        QTest::newRow("rapid XY keeps the restore pending")
            << "G0 X10 Y10" << true << QStringList{"G0 X10 Y10"} << "" << true;
        QTest::newRow("modal XY keeps the restore pending")
            << "X10 Y10" << true << QStringList{"X10 Y10"} << "" << true;
        QTest::newRow("XY feed with its own rate clears the restore")
            << "G1 X10 F300" << true << QStringList{"G1 X10 F300"} << "" << false;
        QTest::newRow("no restore pending")
            << "G1 X10" << false << QStringList{"G1 X10"} << "" << false;
        QTest::newRow("compacted line read at its letters")
            << "G1X10Y10Z-1F500" << false << QStringList{"G1 Z-1 F100", "G1 X10 Y10 F500"}
            << z3.arg("G1X10Y10Z-1F500", "G1 Z-1 F100", "G1 X10 Y10 F500") << false;
        QTest::newRow("modal words go to both halves")
            << "G90 G0 X1 Z5" << false << QStringList{"G90 G1 Z5 F100", "G90 G0 X1 F2000"}
            << z3.arg("G90 G0 X1 Z5", "G90 G1 Z5 F100", "G90 G0 X1") << false;
        QTest::newRow("origin setting is not a move")
            << "G92 X0 Y0 Z0" << false << QStringList{"G92 X0 Y0 Z0"} << "" << false;
        QTest::newRow("probe is not a move")
            << "G38.2 Z-10 F50" << false << QStringList{"G38.2 Z-10 F50"} << "" << false;
        QTest::newRow("lower case") << "g0 z5" << false << QStringList{"G1 Z5 F100"}
                                    << z2.arg("g0 z5", "G1 Z5 F100") << true;
        QTest::newRow("feed stays outside a trailing comment")
            << "G0 Z5 ; up" << false << QStringList{"G1 Z5 F100 ; UP"}
            << z2.arg("G0 Z5 ; up", "G1 Z5 F100 ; UP") << true;
    }

    void zRate()
    {
        QFETCH(QString, line);
        QFETCH(bool, pendingBefore);
        QFETCH(QStringList, sent);
        QFETCH(QString, message);
        QFETCH(bool, pendingAfter);

        GCodeProbe g;
        g.controlParams.zRateLimit = true;
        QString got;
        bool pending = pendingBefore;
        const QStringList lines = g.prepareFileLine(line, got, pending);
        QCOMPARE(lines, sent);
        QCOMPARE(got, message);
        QCOMPARE(pending, pendingAfter);
        verifyOneWordEach(lines);
    }

    void zRateUsesConfiguredRates()
    {
        GCodeProbe g;
        g.controlParams.zRateLimit = true;
        g.controlParams.zRateLimitAmount = 12.5;
        g.controlParams.xyRateAmount = 1500;
        QString message;
        bool pending = false;
        QCOMPARE(g.limitZRate(QStringLiteral("X1 Z-2"), message, pending),
                 QStringList({"Z-2 F12.5", "X1 F1500"}));
    }

    // Limiting runs first and compaction applies to each line it produces, so the
    // lines that go out are limited, compact and within the line buffer.
    void precisionAndZRateTogether()
    {
        GCodeProbe g;
        g.controlParams.filterFileCommands = true;
        g.controlParams.reducePrecisionForLongLines = true;
        g.controlParams.grblLineBufferLen = 20;
        g.controlParams.zRateLimit = true;
        QSignalSpy list(&g, &GCode::addList);
        QString message;
        bool pending = false;

        QCOMPARE(
            g.prepareFileLine(QStringLiteral("g1 x10.12345 y20.1234 z-1.5 f500"), message, pending),
            QStringList({"G1Z-1.5F100", "G1X10.123Y20.123F500"}));
        QCOMPARE(message, QStringLiteral("Z-Rate Limit: [G1 X10.12345 Y20.1234 Z-1.5 F500]=>"
                                         "[G1 Z-1.5 F100,G1 X10.12345 Y20.1234 F500]"));
        QCOMPARE(texts(list), QStringList{"Precision reduced 'G1X10.123Y20.123F500'"});

        QCOMPARE(g.prepareFileLine(QStringLiteral("G0Z2"), message, pending),
                 QStringList{"G1Z2F100"});
        QVERIFY(pending);
        QCOMPARE(g.prepareFileLine(QStringLiteral("G1X5Y5"), message, pending),
                 QStringList{"G1X5Y5F2000"});
        QVERIFY(!pending);
    }

    void precisionAndZRateWithoutFilter()
    {
        GCodeProbe g;
        g.controlParams.reducePrecisionForLongLines = true;
        g.controlParams.zRateLimit = true;
        QString message;
        bool pending = false;
        QCOMPARE(g.prepareFileLine(QStringLiteral("G0X10Y10Z5"), message, pending),
                 QStringList({"G1Z5F100", "G0X10Y10F2000"}));
    }
};

QTEST_GUILESS_MAIN(TestLinePreparation)
#include "tst_linepreparation.moc"
