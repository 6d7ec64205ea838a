#include "common/metatypes.h"
#include "common/platformtime.h"
#include "support/simrig.h"
#include "support/spyargs.h"

#include <QSignalSpy>
#include <QTest>

// The wait-for-ok exchange against the simulated board: what goes out on the
// line, what the window is shown, and how each failure ends.
class TestExchange : public QObject
{
    Q_OBJECT

    // A worker connected to a board that has stopped answering, with the failure
    // reports the window would get watched.
    struct SilentBoard
    {
        SilentBoard()
        {
            if (rig.board)
                rig.board->setMute(true);
        }

        GCodeProbe g;
        SimRig rig{g, "0.9j"};
        QSignalSpy list{&g, &GCode::trafficLine};
    };

private slots:
    void initTestCase()
    {
        registerSharedMetaTypes();
        platform::setTimeScale(0);
    }

    void lineAndEcho_data()
    {
        QTest::addColumn<QString>("board");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QByteArray>("written");
        QTest::addColumn<QStringList>("echo");

        QTest::newRow("motion line") << "0.9j"
                                     << "G0 X1" << QByteArray("G0 X1\r") << QStringList{"G0 X1"};
        QTest::newRow("already terminated")
            << "0.9j"
            << "G0 X1\r" << QByteArray("G0 X1\r") << QStringList{"G0 X1"};
        QTest::newRow("empty line") << "0.9j"
                                    << "" << QByteArray("\r") << QStringList{""};
        QTest::newRow("settings on a newer board")
            << "0.9j"
            << "$" << QByteArray("$$\r") << QStringList{"$$"};
        QTest::newRow("settings on an older board") << "0.8a"
                                                    << "$" << QByteArray("$\r") << QStringList{"$"};
        QTest::newRow("$$ is not rewritten") << "0.8c"
                                             << "$$" << QByteArray("$$\r") << QStringList{"$$"};
        QTest::newRow("status request, no echo") << "0.9j"
                                                 << "?" << QByteArray("?\r") << QStringList{};
        // The board answers a reset with its banner, never "ok": the banner ends the wait.
        QTest::newRow("reset byte alone")
            << "0.9j" << QString(QChar(0x18)) << QByteArray("\x18") << QStringList{"(CTRL-X)"};
        // Characters the board would act on, or could not read, leave comments.
        QTest::newRow("beyond ASCII in a comment")
            << "0.9j" << QString::fromUtf8("(caf\u00e9 \u4e2d!)") << QByteArray("(caf )\r")
            << QStringList{"(caf )"};
    }

    void lineAndEcho()
    {
        QFETCH(QString, board);
        QFETCH(QString, command);
        QFETCH(QByteArray, written);
        QFETCH(QStringList, echo);

        GCodeProbe g;
        SimRig rig(g, board);
        QSignalSpy out(&g, &GCode::trafficSent);

        QVERIFY(g.transmitCommand(command, true, 2, false, 0));
        QCOMPARE(rig.newLineBytes(), written);
        QCOMPARE(texts(out), echo);
    }

    // Only commands that can change the machine count as sent since the work zero was set.
    void sentSinceWorkZero_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("counts");
        QTest::newRow("status") << "?" << false;
        QTest::newRow("parser state") << "$G" << false;
        QTest::newRow("settings") << "$" << false;
        QTest::newRow("settings written out") << "$$" << true;
        QTest::newRow("move") << "G0 X0" << true;
    }

    void sentSinceWorkZero()
    {
        QFETCH(QString, command);
        QFETCH(bool, counts);
        GCodeProbe g;
        SimRig rig(g, "0.9j");
        QVERIFY(g.transmitCommand(command, false, 2, false, 0));
        QCOMPARE(g.workZero().sentSince, counts);
    }

    // Everything but "ok" is shown; a status request shows nothing at all.
    void repliesShown()
    {
        GCodeProbe g;
        SimRig rig(g, "0.9j");
        QSignalSpy list(&g, &GCode::trafficLine);
        QSignalSpy full(&g, &GCode::trafficLines);
        QSignalSpy coords(&g, &GCode::updateCoordinates);

        QVERIFY(g.transmitCommand("?", false, 2, false, 0));
        QCOMPARE(list.count() + full.count(), 0);
        QCOMPARE(coords.count(), 1); // the report was decoded all the same

        QVERIFY(g.transmitCommand("$G", false, 2, false, 0));
        QCOMPARE(texts(list), QStringList{"[G0 G54 G17 G21 G90 G94 M0 M5 M9 T0 F0. S0.]"});

        QVERIFY(g.transmitCommand("$", false, 2, false, 0));
        QCOMPARE(full.count(), 1);
        const QStringList listing = full.at(0).at(0).toStringList();
        QVERIFY(listing.contains("$13=0 (report inches, bool)"));
        QVERIFY(!listing.contains("ok"));
        QCOMPARE(g.job().errorCount(), 0);
    }

    // An error answer completes the exchange and is shown; outside a job it counts
    // towards no job's errors.
    void errorAnswer()
    {
        GCodeProbe g;
        SimRig rig(g, "0.9j");
        rig.board->setErrorRule([](int, const QByteArray &line) { return line == "G99"; });
        QSignalSpy list(&g, &GCode::trafficLine);

        QVERIFY(g.transmitCommand("G99", false, 2, false, 0));
        QCOMPARE(texts(list), QStringList{"error: Unsupported command"});
        QCOMPARE(g.job().errorCount(), 0);
        QVERIFY(g.job().errors().isEmpty());
    }

    // A silent board: wait count 2 gives up after two units of silence, asking for
    // the board's status all the while.
    void timeOut()
    {
        SilentBoard s;
        QSignalSpy msg(&s.g, &GCode::sendMsg);

        const qint64 start = platform::nowMs();
        QVERIFY(!s.g.transmitCommand("G0 X1", false, 2, false, 0));
        QCOMPARE(platform::nowMs() - start, 2 * 2000);
        const QByteArray sent = s.rig.newBytes();
        QVERIFY(sent.startsWith("G0 X1\r"));
        // One a poll interval after another, the last before the wait gives up.
        QCOMPARE(sent.count('?'), 4000 / 200 - 1);
        QCOMPARE(texts(s.list), QStringList{"Wait for ok failed"});
        QCOMPARE(texts(msg), QStringList({"", "Wait for ok failed"}));
    }

    // A reply is taken the moment it arrives: no fixed step of the wait shows.
    void replyTakenAtOnce_data()
    {
        QTest::addColumn<int>("delay");
        QTest::newRow("3 ms") << 3;
        QTest::newRow("37 ms") << 37;
        QTest::newRow("1234 ms") << 1234;
    }

    void replyTakenAtOnce()
    {
        QFETCH(int, delay);
        GCodeProbe g;
        SimRig rig(g, "0.9j");
        QVERIFY(rig.board);
        rig.board->setReplyDelayMs(delay);
        const qint64 start = platform::nowMs();
        QVERIFY(g.sendCommand("G90"));
        QCOMPARE(platform::nowMs() - start, qint64(delay));
    }

    // A command with a character the board would act on, outside a comment, is not
    // sent at all: a "!" would hold the feed, a CTRL-X reset the board.
    void lineTextRefused_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("message");
        QTest::newRow("feed hold inside") << "G0 X1 !"
                                          << "Not sent: 'G0 X1 !' contains the real-time character "
                                             "'!' outside a comment";
        QTest::newRow("degree sign") << QString::fromUtf8("G0 X1 \u00b0")
                                     << QString::fromUtf8("Not sent: 'G0 X1 \u00b0' contains the "
                                                          "character U+00B0 '\u00b0' outside a "
                                                          "comment");
    }

    void lineTextRefused()
    {
        QFETCH(QString, command);
        QFETCH(QString, message);
        GCodeProbe g;
        SimRig rig(g, "0.9j");
        QVERIFY(rig.board);
        QSignalSpy list(&g, &GCode::trafficLine);
        QSignalSpy out(&g, &GCode::trafficSent);
        QVERIFY(!g.sendCommand(command));
        QCOMPARE(rig.newLineBytes(), QByteArray());
        QCOMPARE(texts(list), QStringList{message});
        QCOMPARE(out.count(), 0);
    }

    // Nothing is shown or logged as sent that did not reach the device.
    void echoFollowsTheWrite()
    {
        GCodeProbe g;
        SimRig rig(g, "0.9j");
        QVERIFY(rig.board);
        QSignalSpy out(&g, &GCode::trafficSent);
        QSignalSpy list(&g, &GCode::trafficLine);
        rig.board->setWritesRefused(true);
        QVERIFY(!g.sendCommand("G0 X1"));
        QCOMPARE(out.count(), 0);
        QCOMPARE(texts(list), QStringList{"Sending to port failed"});
        rig.board->setWritesRefused(false);
        QVERIFY(g.sendCommand("G0 X2"));
        QCOMPARE(texts(out), QStringList{"G0 X2"});
    }

    // Silence that is explained (an operator request, a caller that expects no
    // "ok") fails quietly.
    void quietTimeOut()
    {
        SilentBoard s;

        QVERIFY(!s.g.transmitCommand("G0 X1", true, 2, false, 0));
        s.g.raiseAbort();
        QVERIFY(!s.g.transmitCommand("G0 X1", false, 2, false, 0));
        QCOMPARE(s.list.count(), 0);
    }

    void operatorResetDuringWait()
    {
        SilentBoard s;
        // The window raises the flag while the worker waits.
        connect(
            &s.g, &GCode::trafficSent, this, [&] { s.g.raiseReset(); }, Qt::DirectConnection);

        const qint64 start = platform::nowMs();
        QVERIFY(!s.g.transmitCommand("G0 X1", false, -1, false, 0));
        QVERIFY(platform::nowMs() - start < 1000); // not the default wait of 200 s
        QCOMPARE(texts(s.list), QStringList{"Wait interrupted by user"});
        QVERIFY(!s.g.resetPending());
    }

    void shutdownEndsSilently()
    {
        SilentBoard s;
        connect(
            &s.g, &GCode::trafficSent, this, [&] { s.g.raiseShutdown(); }, Qt::DirectConnection);
        QVERIFY(!s.g.transmitCommand("G0 X1", false, 2, false, 0));
        QCOMPARE(s.list.count(), 0);
    }

    void portNotOpen()
    {
        GCodeProbe g;
        QSignalSpy list(&g, &GCode::trafficLine);
        QSignalSpy msg(&g, &GCode::sendMsg);
        QSignalSpy out(&g, &GCode::trafficSent);
        QVERIFY(!g.transmitCommand("G0 X1", false, 2, false, 0));
        QCOMPARE(texts(list), QStringList{"Port not available yet"});
        QCOMPARE(texts(msg).last(), QString("Port not available yet"));
        QCOMPARE(out.count(), 0);
    }

    // 299 characters with the carriage return go out; one more is refused unsent,
    // and is not shown as sent either.
    void commandLengthLimit()
    {
        SilentBoard s;
        QSignalSpy out(&s.g, &GCode::trafficSent);

        const QString longest = "(" + QString(296, 'x') + ")"; // 298 + CR
        s.g.transmitCommand(longest, true, 0, false, 0);
        QCOMPARE(s.rig.newLineBytes(), (longest + "\r").toLatin1());
        QCOMPARE(texts(out), QStringList{longest});

        const QString tooLong = "(" + QString(297, 'x') + ")";
        QVERIFY(!s.g.transmitCommand(tooLong, false, 0, false, 0));
        QCOMPARE(s.rig.newLineBytes(), QByteArray());
        QCOMPARE(texts(s.list), QStringList{"Buffer size too small"});
        QCOMPARE(texts(out), QStringList{longest});
    }

    // The board's answer is shown as it came: nothing for a bare "ok", a line
    // alone, several lines together in one batch.
    void repliesShownByCount()
    {
        GCodeProbe g;
        SimRig rig(g, "0.9j");
        QVERIFY(rig.board);
        QSignalSpy list(&g, &GCode::trafficLine);
        QSignalSpy full(&g, &GCode::trafficLines);

        QVERIFY(g.sendCommand("G90"));
        QCOMPARE(list.count() + full.count(), 0);
        QVERIFY(g.sendCommand("$G"));
        QCOMPARE(list.count(), 1);
        QVERIFY2(texts(list).first().startsWith("[G0 G54"), qPrintable(texts(list).first()));
        QVERIFY(g.sendCommand("$$"));
        QCOMPARE(list.count(), 1);
        QCOMPARE(full.count(), 1);
        const QStringList listing = full.at(0).at(0).toStringList();
        QVERIFY(listing.size() > 20);
        QVERIFY2(listing.first().startsWith("$0="), qPrintable(listing.first()));
    }

    // The window's spindle buttons: wait for idle, send, wait for idle.
    void sendGcodeAroundIdlePolls()
    {
        GCodeProbe g;
        SimRig rig(g, "0.9j");
        g.sendGcode("M03");
        QCOMPARE(rig.newBytes(), QByteArray("?\rM03\r?\r"));
    }
};

QTEST_GUILESS_MAIN(TestExchange)
#include "tst_exchange.moc"
