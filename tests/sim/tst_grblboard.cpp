/*
 * Checks what the simulated board answers, runs and reports, byte for byte and to the millisecond
 * of the platform clock. Bytes reach the board in one of three ways: straight through the
 * boardwire helpers, through a SerialLink as in the program, or through a serial device whose
 * reads take a time limit. A test opens a board, sends text, lets time pass with sleepMs() or a
 * timed read, then compares the output with the expected text and often linesRun() or status()
 * with the expected effect. Reading output consumes it, so the order of reads and sleeps is part
 * of each expectation. Methods ending in _data supply the rows for the test of the same name.
 */
#include "common/platformtime.h"
#include "link/serialdevice.h"
#include "link/seriallink.h"
#include "sim/grblboard.h"
#include "sim/simcatalog.h"
#include "support/boardwire.h"
#include "support/simfixture.h"

#include <QTest>

#include <algorithm>

using sim::GrblBoard;

namespace {

using boardwire::ask;
using boardwire::bootedBoard;
using boardwire::drain;
using boardwire::send;

// Through the serial link, as the program sends.
bool sendLines(SerialLink &link, const QByteArray &lines)
{
    // Success of the link's write() is the value 1, not the number of bytes. The device used
    // further down differs: its write() returns the byte count, 4 for "G21\r".
    return link.write(lines.constData(), static_cast<int>(lines.size())) == 1;
}

// Every line the board sends until it has been quiet for a second.
QByteArray replies(SerialLink &link)
{
    QByteArray out;
    for (;;) {
        // An empty result means that no line came within the second, which ends the loop. A blank
        // line from the board does not end it, because its "\r\n" is kept and makes the result
        // non-empty.
        const QByteArray line = simfixture::readLine(link, 1000);
        if (line.isEmpty())
            return out;
        out += line;
    }
}

// The two listings differ only in G90 and G91. A "$G" sent after "G91" therefore shows whether
// that line changed the parser, whatever was answered to it.
const QByteArray parserG90 = "[G0 G54 G17 G21 G90 G94 M0 M5 M9 T0 F0. S0.]\r\nok\r\n";
const QByteArray parserG91 = "[G0 G54 G17 G21 G91 G94 M0 M5 M9 T0 F0. S0.]\r\nok\r\n";

} // namespace

// The simulated board behaves on the line the way the firmware does.
class TestGrblBoard : public QObject
{
    Q_OBJECT

public:
    enum class Fault {
        Unsupported,
        AnswerDropped,
        Swallowed,
        OkByteLost,
        OkTwice,
        Message,
        LinkStalled,
        LinkClosed
    };
    // Q_ENUM also makes the enum known to Qt's metatype system, which lets Fault be a test data
    // column and be fetched with QFETCH without a separate declaration.
    Q_ENUM(Fault)

private slots:
    // The tests compare elapsed milliseconds exactly and sleep through many seconds, so they need
    // the scale set here before any of them runs.
    void initTestCase() { platform::setTimeScale(0); }

    void bannerAfterOpening()
    {
        GrblBoard::Options options;
        auto board = GrblBoard::create(options);
        // Without the tap linesRun() stays empty whatever the board does, and the last check of
        // this test would prove nothing.
        board->setTap(true);
        board->portOpened(115200);
        send(*board, "$$\r"); // lost to the bootloader
        // Default options give a boot time of 1000 ms. Reading after 999 ms and again 1 ms later
        // pins the banner to that exact moment.
        platform::sleepMs(999);
        QVERIFY(drain(*board).isEmpty());
        platform::sleepMs(1);
        QCOMPARE(drain(*board), QByteArray("\r\nGrbl 0.9j ['$' for help]\r\n"));
        QVERIFY(board->linesRun().isEmpty());
    }

    // "?" is answered as it arrives, even inside a line, and never enters the buffer.
    void statusIsRealTime()
    {
        auto board = bootedBoard();
        // ask() ends its text with a carriage return. The board takes the "?" out at once and is
        // left with an empty line, which it answers too, hence the "ok" after the report.
        QCOMPARE(ask(*board, "?"),
                 QByteArray("<Idle,MPos:0.000,0.000,0.000,WPos:0.000,0.000,0.000>\r\nok\r\n"));
        send(*board, "G0 X");
        // The half-typed "G0 X" stays in the line buffer while the report goes out. The "1" sent
        // next completes it, and the line that runs is "G0 X1" with no trace of the "?".
        send(*board, "?");
        QVERIFY(drain(*board).startsWith("<Idle,"));
        QCOMPARE(ask(*board, "1"), QByteArray("ok\r\n"));
        QCOMPARE(board->linesRun().last(), QByteArray("G0 X1"));
    }

    void motionRunsInTime()
    {
        auto board = bootedBoard();
        const std::int64_t start = platform::nowMs();
        QCOMPARE(ask(*board, "G0 X10"), QByteArray("ok\r\n"));
        platform::sleepMs(1000);
        const sim::StatusSnapshot mid = board->status();
        QCOMPARE(mid.state, QByteArray("Run"));
        // After 1 s the tool has speeded up for 0.83 s over 3.47 mm and run 0.17 s at 8.33 mm/s,
        // so it is near 4.9 mm. The wide range only has to show that the move is neither instant
        // nor finished.
        QVERIFY(mid.machine[0] > 1 && mid.machine[0] < 9);
        while (board->moving())
            platform::sleepMs(10);
        // 500 mm/min with 10 mm/s^2 of acceleration: about two seconds for 10 mm.
        const std::int64_t took = platform::nowMs() - start;
        // Speeding up and slowing down take 0.83 s and 3.47 mm each. The 3.06 mm between them take
        // 0.37 s at 8.33 mm/s, about 2.03 s together, and the polling above adds up to 10 ms.
        QVERIFY2(took > 1900 && took < 2200, qPrintable(QString::number(took)));
        QCOMPARE(ask(*board, "?"),
                 QByteArray("<Idle,MPos:10.000,0.000,0.000,WPos:10.000,0.000,0.000>\r\nok\r\n"));
    }

    // A block planned while the machine stands may start late: the board reports
    // Idle where it is, with the block in its planner, until the start, then runs
    // it; a block queued behind a running one starts without a pause.
    void lateBlockStart()
    {
        GrblBoard::Options options;
        options.bootDelayMs = 0;
        options.blockStartDelayMs = 10;
        auto board = GrblBoard::create(options);
        board->portOpened(115200);
        drain(*board);
        // The mask 7 is 1 + 2 + 4: machine position, work position and planner blocks. The last of
        // these adds the "Buf:" field that the check below reads.
        QCOMPARE(ask(*board, "$10=7"), QByteArray("ok\r\n"));
        QCOMPARE(ask(*board, "G1 X1 F600"), QByteArray("ok\r\n"));
        QCOMPARE(ask(*board, "G1 X2"), QByteArray("ok\r\n"));
        // With a start delay of 10 ms, 9 ms is still before the start and the 2 ms that follow go
        // past it. No time passes between the two G1 lines, so both are planned by now and count
        // in "Buf:2".
        platform::sleepMs(9);
        QCOMPARE(boardwire::report(*board),
                 QByteArray("<Idle,MPos:0.000,0.000,0.000,WPos:0.000,0.000,0.000,Buf:2>"));
        QVERIFY(board->moving());
        platform::sleepMs(2);
        QVERIFY(boardwire::report(*board).startsWith("<Run,"));
        // Past 1.5 mm the tool is well inside the second block. The board must still report Run
        // there, as the delay applies to a start from standstill and not to the change of blocks
        // at 1 mm.
        while (board->status().machine[0] < 1.5)
            platform::sleepMs(10);
        QVERIFY(boardwire::report(*board).startsWith("<Run,"));
        while (board->moving())
            platform::sleepMs(10);
        QCOMPARE(board->status().machine[0], 2.0);
        // A negative delay is refused: create() gives back no board for such options.
        QVERIFY(!GrblBoard::create([] {
            GrblBoard::Options bad;
            bad.blockStartDelayMs = -1;
            return bad;
        }()));
    }

    // A sender that does not count characters: the planner fills, the board stops
    // reading, and what arrives after 127 bytes is lost.
    void fullPlannerAndBufferOverflow()
    {
        auto board = bootedBoard();
        QByteArray burst;
        for (int n = 1; n <= 40; ++n)
            burst += "G1 X" + QByteArray::number(n) + " F900\r";
        send(*board, burst);
        QCOMPARE(drain(*board).count("ok"), 17);
        QVERIFY(board->overflowed());
        // The first block (1 mm) ends at about 450 ms and hands its speed to the
        // second, which ends at about 630 ms.
        platform::sleepMs(500);
        // The end of the first block frees one place, which the waiting 18th line takes and is
        // answered for. From rest at 10 mm/s^2, 1 mm takes sqrt(2 * 1 / 10) = 0.447 s and 2 mm
        // take 0.632 s, so 500 ms falls between the two ends and exactly one "ok" appears.
        QCOMPARE(drain(*board), QByteArray("ok\r\n"));
    }

    void staysWithinBuffer()
    {
        auto board = bootedBoard();
        // Each line goes only when the previous one is answered.
        for (int n = 1; n <= 40; ++n) {
            send(*board, "G1 X" + QByteArray::number(n) + " F9000\r");
            QByteArray reply;
            // The answer comes at once while the planner has room. Once it is full, it comes only
            // when a block ends, so the reply is gathered over as many 10 ms steps as that takes.
            while (!reply.contains("ok")) {
                platform::sleepMs(10);
                reply += drain(*board);
            }
        }
        QVERIFY(!board->overflowed());
        QCOMPARE(board->linesRun().size(), 40);
    }

    void generations_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QByteArray>("listing");
        QTest::addColumn<QByteArray>("firstSetting");
        QTest::addColumn<QByteArray>("idle");
        QTest::addColumn<QByteArray>("parser");
        QTest::addColumn<QByteArray>("unsupported");
        QTest::addColumn<QByteArray>("repeatedWord");
        QTest::addColumn<QByteArray>("unitsSetting");
        // The 0.8 and 0.9 rows list this setting with its description, while 1.1h prints the bare
        // "$13=0". The listing command differs too: 0.8a lists its settings on "$", the others on
        // "$$".
        const QByteArray described = "$13=0 (report inches, bool)";
        QTest::newRow("0.8a") << "0.8a" << QByteArray("$") << QByteArray("$0=250.000 (x, step/mm)")
                              << QByteArray("MPos:[0.000,0.000,0.000],WPos:[0.000,0.000,0.000]")
                              << QByteArray("[G0 G54 G17 G21 G90 G94 M0 M5 M9 T0 F250.000]")
                              << QByteArray("error: Unsupported statement") << QByteArray("ok")
                              << described;
        QTest::newRow("0.8c") << "0.8c" << QByteArray("$$") << QByteArray("$0=250.000 (x, step/mm)")
                              << QByteArray("<Idle,MPos:0.000,0.000,0.000,WPos:0.000,0.000,0.000>")
                              << QByteArray("[G0 G54 G17 G21 G90 G94 M0 M5 M9 T0 F250.000]")
                              << QByteArray("error: Unsupported statement") << QByteArray("ok")
                              << described;
        QTest::newRow("0.9j") << "0.9j" << QByteArray("$$")
                              << QByteArray("$0=10 (step pulse, usec)")
                              << QByteArray("<Idle,MPos:0.000,0.000,0.000,WPos:0.000,0.000,0.000>")
                              << QByteArray("[G0 G54 G17 G21 G90 G94 M0 M5 M9 T0 F0. S0.]")
                              << QByteArray("error: Unsupported command")
                              << QByteArray("error: Invalid gcode ID:25") << described;
        // The offset field WCO appears here because this is the first report after the reset. In a
        // later report 1.1h would show other fields in its place.
        QTest::newRow("1.1h") << "1.1h" << QByteArray("$$") << QByteArray("$0=10")
                              << QByteArray(
                                     "<Idle|MPos:0.000,0.000,0.000|FS:0,0|WCO:0.000,0.000,0.000>")
                              << QByteArray("[GC:G0 G54 G17 G21 G90 G94 M5 M9 T0 F0 S0]")
                              << QByteArray("error:20") << QByteArray("error:25")
                              << QByteArray("$13=0");
    }

    void generations()
    {
        QFETCH(QString, version);
        QFETCH(QByteArray, listing);
        QFETCH(QByteArray, firstSetting);
        QFETCH(QByteArray, idle);
        QFETCH(QByteArray, parser);
        QFETCH(QByteArray, unsupported);
        QFETCH(QByteArray, repeatedWord);
        QFETCH(QByteArray, unitsSetting);
        auto board = bootedBoard(version);
        const QList<QByteArray> settings = ask(*board, listing).split('\n');
        QCOMPARE(settings.first(), firstSetting + "\r");
        QVERIFY(settings.contains(unitsSetting + "\r"));
        // The listing ends in a newline, so split() leaves an empty last element and the final
        // "ok" is the one before it.
        QCOMPARE(settings.at(settings.size() - 2), QByteArray("ok\r"));
        // This has to be the first status request of the test, or the 1.1h row would not get the
        // WCO field it expects.
        QCOMPARE(ask(*board, "?"), idle + "\r\nok\r\n");
        QCOMPARE(ask(*board, "$G"), parser + "\r\nok\r\n");
        QCOMPARE(ask(*board, "G99"), unsupported + "\r\n");
        // This line comes last because the 0.8 releases accept the repeated X and run the move,
        // which would change the position and the modes compared above. The later ones refuse it.
        QCOMPARE(ask(*board, "G1 X1 X2 F100"), repeatedWord + "\r\n");
    }

    void fourAxes()
    {
        auto board = bootedBoard("0.9j", 4);
        // The fourth axis is addressed as C and is reported as a fourth number in both positions.
        // Two seconds are enough for the 2 mm move to end, so the report says Idle.
        ask(*board, "G1 C2 F6000");
        platform::sleepMs(2000);
        QCOMPARE(ask(*board, "?"),
                 QByteArray("<Idle,MPos:0.000,0.000,0.000,2.000,WPos:0.000,0.000,0.000,2.000>"
                            "\r\nok\r\n"));
    }

    // Work offsets, parser units and report units each change what "?" shows.
    void offsetsAndUnits()
    {
        auto board = bootedBoard();
        QCOMPARE(ask(*board, "G20 G91 G0 X1"), QByteArray("ok\r\n"));
        // The bare "X1" relies on G0, G20 and G91 still being in force from the line before. It
        // adds another inch, so the target is 2 * 25.4 = 50.8 mm.
        QCOMPARE(ask(*board, "X1"), QByteArray("ok\r\n"));
        // Sent while the tool is still moving, G92 takes the end of the queued motion as its zero.
        // The offset is thus 50.8 mm, and the work position reads 0 once the tool arrives there,
        // after about 7 of the 10 s.
        QCOMPARE(ask(*board, "G92 X0"), QByteArray("ok\r\n"));
        platform::sleepMs(10000);
        QCOMPARE(ask(*board, "?"),
                 QByteArray("<Idle,MPos:50.800,0.000,0.000,WPos:0.000,0.000,0.000>\r\nok\r\n"));
        QCOMPARE(ask(*board, "$13=1"), QByteArray("ok\r\n"));
        // In inches 50.8 mm reads as 2.0000, with four decimals instead of three. "$13" changes
        // reports only, and the parser keeps the G20 it was given earlier.
        QCOMPARE(
            ask(*board, "?"),
            QByteArray("<Idle,MPos:2.0000,0.0000,0.0000,WPos:0.0000,0.0000,0.0000>\r\nok\r\n"));
        QVERIFY(ask(*board, "$G").startsWith("[G0 G54 G17 G20 G91 "));
        QVERIFY(ask(*board, "$$").contains("$13=1 (report inches, bool)"));
    }

    // CTRL-X while moving: the alarm, the banner, and a lock until "$X".
    void resetWhileMoving()
    {
        auto board = bootedBoard();
        ask(*board, "G0 X10");
        platform::sleepMs(500);
        // After 500 ms the tool has covered about 1.25 of its 10 mm, so the reset hits a running
        // move. On 0.9j the alarm, the banner and the unlock hint all come at once.
        send(*board, "\x18");
        QCOMPARE(drain(*board), QByteArray("ALARM: Abort during cycle\r\n\r\nGrbl 0.9j ['$' for "
                                           "help]\r\n['$H'|'$X' to unlock]\r\n"));
        QVERIFY(ask(*board, "?").startsWith("<Alarm,"));
        QCOMPARE(ask(*board, "G0 X0"), QByteArray("error: Alarm lock\r\n"));
        QCOMPARE(ask(*board, "$X"), QByteArray("[Caution: Unlocked]\r\nok\r\n"));
        QCOMPARE(ask(*board, "G0 X0"), QByteArray("ok\r\n"));
    }

    // 1.1h: one position per report with the offset now and then, jogs that leave
    // the parser's modes alone, numbered alarms.
    void grbl11()
    {
        auto board = bootedBoard("1.1h");
        ask(*board, "?"); // the first report after the reset carries the offset
        QCOMPARE(ask(*board, "?"),
                 QByteArray("<Idle|MPos:0.000,0.000,0.000|FS:0,0|Ov:100,100,100>\r\nok\r\n"));
        QCOMPARE(ask(*board, "G10"), QByteArray("error:26\r\n"));
        // The jog carries its own G91 and G20. The "$G" below still shows G21, G90 and F0, which
        // proves that none of the jog's words stayed in the parser.
        QCOMPARE(ask(*board, "$J=G91 G20 X1 F20"), QByteArray("ok\r\n"));
        QVERIFY(ask(*board, "?").startsWith("<Jog|"));
        QCOMPARE(ask(*board, "G0 X0"), QByteArray("error:9\r\n"));
        // The jog of 25.4 mm takes about 3.9 s, since its 20 inches (508 mm) a minute are held to
        // the axis maximum of 500 mm/min. After 5 s the board is Idle and takes G-code again.
        platform::sleepMs(5000);
        QCOMPARE(ask(*board, "$G"),
                 QByteArray("[GC:G0 G54 G17 G21 G90 G94 M5 M9 T0 F0 S0]\r\nok\r\n"));
        QCOMPARE(ask(*board, "G92 X0"), QByteArray("ok\r\n"));
        // G92 changed the offset, so this report carries WCO again. Work position is machine
        // position less the offset, here 25.400 - 25.400 = 0, which is what the report shows after
        // "$10=0" switches it to WPos.
        QCOMPARE(
            ask(*board, "?"),
            QByteArray("<Idle|MPos:25.400,0.000,0.000|FS:0,0|WCO:25.400,0.000,0.000>\r\nok\r\n"));
        QCOMPARE(ask(*board, "$10=0"), QByteArray("ok\r\n"));
        QVERIFY(ask(*board, "?").startsWith("<Idle|WPos:0.000,0.000,0.000|FS:0,0>"));
        ask(*board, "G1 X10 F100");
        send(*board, "\x18");
        platform::sleepMs(600); // the banner of a reset that aborted motion comes late
        QCOMPARE(
            drain(*board),
            QByteArray("ALARM:3\r\n\r\nGrbl 1.1h ['$' for help]\r\n[MSG:'$H'|'$X' to unlock]\r\n"));
        QCOMPARE(ask(*board, "$X"), QByteArray("[MSG:Caution: Unlocked]\r\nok\r\n"));
    }

    void injectedFaults()
    {
        auto board = bootedBoard();
        // Lines are numbered from 1. The second "G21" is refused for its number and "M3" for its
        // text, although "G21" itself is a valid line.
        board->setErrorRule([](int n, const QByteArray &line) { return n == 2 || line == "M3"; });
        QCOMPARE(ask(*board, "G21"), QByteArray("ok\r\n"));
        QCOMPARE(ask(*board, "G21"), QByteArray("error: Unsupported command\r\n"));
        QCOMPARE(ask(*board, "M3"), QByteArray("error: Unsupported command\r\n"));
        board->setReplyDelayMs(300);
        send(*board, "G21\r");
        // As with the banner, one read just before the delay ends and one at its end fix the
        // answer at exactly 300 ms.
        platform::sleepMs(299);
        QVERIFY(drain(*board).isEmpty());
        platform::sleepMs(1);
        QCOMPARE(drain(*board), QByteArray("ok\r\n"));
    }

    // The faults that pick lines by a rule, here the second of "G21", "G91", "$G".
    // A link that drops takes the answer of that line and everything after it.
    void lineRules_data()
    {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<QByteArray>("answers");
        QTest::addColumn<QByteArrayList>("taken");
        const QByteArrayList all = {"G21", "G91", "$G"};
        // A refused line counts as taken but has no effect, so "G91" is in the list while the
        // parser still shows G90.
        QTest::newRow("unsupported")
            << Fault::Unsupported << "ok\r\nerror: Unsupported command\r\n" + parserG90 << all;
        // Only the answer is missing here. The line itself ran, which the G91 in the parser's
        // listing shows, so two answers come back for three lines.
        QTest::newRow("answer dropped, line run")
            << Fault::AnswerDropped << "ok\r\n" + parserG91 << all;
        // A swallowed line leaves no trace: it gives no answer, is absent from the lines run and
        // leaves the parser in G90. By the number of answers alone it looks like a dropped answer.
        QTest::newRow("line swallowed")
            << Fault::Swallowed << "ok\r\n" + parserG90 << QByteArrayList{"G21", "$G"};
        QTest::newRow("the o of its ok lost")
            << Fault::OkByteLost << "ok\r\nk\r\n" + parserG91 << all;
        QTest::newRow("its ok twice") << Fault::OkTwice << "ok\r\nok\r\nok\r\n" + parserG91 << all;
        QTest::newRow("a message before its answer")
            << Fault::Message << "ok\r\n[Note]\r\nok\r\n" + parserG91 << all;
        // Both link faults let "G91" run before its answer is lost, and "$G" is not run at all.
        // Answers and lines are the same for the two, and only the state of the link tells them
        // apart.
        QTest::newRow("link stalls")
            << Fault::LinkStalled << QByteArray("ok\r\n") << QByteArrayList{"G21", "G91"};
        QTest::newRow("link closes")
            << Fault::LinkClosed << QByteArray("ok\r\n") << QByteArrayList{"G21", "G91"};
    }

    void lineRules()
    {
        QFETCH(Fault, fault);
        QFETCH(QByteArray, answers);
        QFETCH(QByteArrayList, taken);
        SerialLink link;
        auto board = simfixture::openLink(link);
        QVERIFY(board);
        const auto second = [](int n, const QByteArray &) {
            return n == 2;
        };
        switch (fault) {
        case Fault::Unsupported:
            board->setErrorRule(second);
            break;
        case Fault::AnswerDropped:
            board->setDropAnswerRule(second);
            break;
        case Fault::Swallowed:
            board->setSwallowRule(second);
            break;
        case Fault::OkByteLost:
            board->setOkByteLostRule(second);
            break;
        case Fault::OkTwice:
            board->setDuplicateOkRule(second);
            break;
        case Fault::Message:
            board->setMessageRule(second, "Note");
            break;
        case Fault::LinkStalled:
            board->setDropLinkRule(second, GrblBoard::LinkDrop::Stall);
            break;
        case Fault::LinkClosed:
            board->setDropLinkRule(second, GrblBoard::LinkDrop::Close);
            break;
        }
        // The three lines go out in one write without waiting for answers, so the rule has to pick
        // the second by its place in the stream.
        QVERIFY(sendLines(link, "G21\rG91\r$G\r"));
        QCOMPARE(replies(link), answers);
        QCOMPARE(board->linesRun(), taken);
        // A stalled link still counts as open although nothing more comes from it. Only the
        // closing fault makes the host's side report the link as closed.
        QCOMPARE(link.isOpen(), fault != Fault::LinkClosed);
    }

    // A silence holds back everything the board sends, in order, while the lines
    // still run: "G21" at 0 and a status request with "G91" at 60 ms.
    void silence_data()
    {
        QTest::addColumn<int>("afterMs");
        QTest::addColumn<int>("durationMs");
        QTest::addColumn<int>("firstAt");
        QTest::addColumn<int>("secondAt");
        QTest::newRow("300 ms from now") << 0 << 300 << 300 << 300;
        QTest::newRow("3 s from now") << 0 << 3000 << 3000 << 3000;
        // At 0 ms the silence has not begun, so "G21" is answered at once. What is sent at 60 ms
        // falls inside it and waits until 50 + 500 = 550 ms.
        QTest::newRow("500 ms from 50 ms on") << 50 << 500 << 0 << 550;
    }

    void silence()
    {
        QFETCH(int, afterMs);
        QFETCH(int, durationMs);
        QFETCH(int, firstAt);
        QFETCH(int, secondAt);
        std::shared_ptr<GrblBoard> board;
        auto device = simfixture::openDevice(board);
        QVERIFY(simfixture::readUntil(*device, "help]\r\n").endsWith("help]\r\n"));
        board->silenceFor(afterMs, durationMs);
        const std::int64_t start = platform::nowMs();
        QCOMPARE(device->write("G21\r", 4), 4);
        // This is read before any time passes, so the line has run although its answer may still
        // be held back.
        QCOMPARE(board->linesRun(), QByteArrayList{"G21"});
        QCOMPARE(simfixture::readUntil(*device, "ok\r\n"), QByteArray("ok\r\n"));
        QCOMPARE(platform::nowMs() - start, firstAt);
        // Only the row answered at 0 ms waits here, for 60 ms. In the others the first answer came
        // at 300 or 3000 ms, the argument is negative, and no time may pass, because secondAt
        // equals firstAt.
        platform::sleepMs(static_cast<int>(start + 60 - platform::nowMs()));
        QCOMPARE(device->write("?\rG91\r", 6), 6);
        // The "?" is taken out on arrival, which leaves an empty line between the two commands.
        // That line is recorded and answered like any other, so two "ok" follow the report.
        QCOMPARE(board->linesRun(), QByteArrayList({"G21", "", "G91"}));
        QCOMPARE(
            simfixture::readUntil(*device, "ok\r\nok\r\n"),
            QByteArray("<Idle,MPos:0.000,0.000,0.000,WPos:0.000,0.000,0.000>\r\nok\r\nok\r\n"));
        QCOMPARE(platform::nowMs() - start, secondAt);
    }

    // The parser keeps 79 characters of a line (255 on the 32-bit firmwares),
    // spaces and comments left out as they arrive. 0.8 and 0.9 answer the overflow
    // as the buffer fills, lose that byte and run the rest as a line of its own;
    // 1.1 refuses the whole line at its end and runs none of it.
    void lineLength_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QByteArray>("answers");
        QTest::addColumn<QByteArrayList>("taken");
        const QByteArray move = "G0X1.";
        // Pads "G0X1." with zeros to the wanted length, so a line of any length still means X1.
        // For 79 characters that is 5 + 74 zeros.
        const auto digits = [&](int total) {
            return move + QByteArray(total - move.size(), '0');
        };
        QByteArray spaced;
        // A space after each character makes 158 bytes, and the comment appended below adds 102
        // more. Only the 79 others count against the limit, so this line of 260 bytes runs as a
        // plain move.
        for (char c : digits(79))
            spaced += QByteArray(1, c) + " ";
        // 79 characters kept, the 80th lost, then a plunge of its own.
        const QByteArray plunge = digits(80) + "Z-5";
        QTest::newRow("79 characters")
            << "0.9j" << digits(79) << QByteArray("ok\r\n") << QByteArrayList{digits(79)};
        QTest::newRow("79 with spaces and a comment")
            << "0.9j" << spaced + "(" + QByteArray(100, 'c') + ")" << QByteArray("ok\r\n")
            << QByteArrayList{spaced + "(" + QByteArray(100, 'c') + ")"};
        QTest::newRow("79 and a semicolon comment")
            << "0.9j" << digits(79) + ";" + QByteArray(100, 'c') << QByteArray("ok\r\n")
            << QByteArrayList{digits(79) + ";" + QByteArray(100, 'c')};
        // The 80th character triggers the error and is lost. Nothing is left before the line end,
        // and that empty tail is a line of its own, answered "ok".
        QTest::newRow("80 characters, 0.9j: an empty tail")
            << "0.9j" << digits(80) << QByteArray("error: Line overflow\r\nok\r\n")
            << QByteArrayList{digits(80), ""};
        QTest::newRow("the tail runs, 0.9j")
            << "0.9j" << plunge << QByteArray("error: Line overflow\r\nok\r\n")
            << QByteArrayList{digits(80), "Z-5"};
        QTest::newRow("the tail runs, 0.8c")
            << "0.8c" << plunge << QByteArray("error: Line overflow\r\nok\r\n")
            << QByteArrayList{digits(80), "Z-5"};
        // Of 145 characters, 80 go with the overflow and 65 zeros remain. They are read as a new
        // line that starts with a digit instead of a letter, hence the second error.
        QTest::newRow("a tail of digits, 0.9j")
            << "0.9j" << digits(145)
            << QByteArray("error: Line overflow\r\nerror: Expected command letter\r\n")
            << QByteArrayList{digits(80), QByteArray(65, '0')};
        // The same plunge that runs on 0.9j and 0.8c gets a single error here and is recorded as
        // one line, so the Z-5 in it does not move the machine.
        QTest::newRow("refused whole, 1.1h")
            << "1.1h" << plunge << QByteArray("error:11\r\n") << QByteArrayList{plunge};
        QTest::newRow("255 characters, grblHAL")
            << "grblhal" << digits(255) << QByteArray("ok\r\n") << QByteArrayList{digits(255)};
        QTest::newRow("256 characters, FluidNC")
            << "fluidnc" << digits(256) << QByteArray("error:11\r\n")
            << QByteArrayList{digits(256)};
    }

    void lineLength()
    {
        QFETCH(QString, version);
        QFETCH(QByteArray, line);
        QFETCH(QByteArray, answers);
        QFETCH(QByteArrayList, taken);
        SerialLink link;
        auto board = simfixture::openLink(link, "sim:" + version);
        QVERIFY(board);
        QVERIFY(sendLines(link, line + "\r"));
        QCOMPARE(replies(link), answers);
        // Some of these lines are longer than the 127 bytes of the receive buffer. It must not
        // overflow even so, as the board takes characters out while the line is still arriving.
        QVERIFY(!board->overflowed());
        QCOMPARE(board->linesRun(), taken);
        // Only a tail that ran has moved the machine.
        platform::sleepMs(5000);
        QCOMPARE(board->status().machine[2], taken.last() == "Z-5" ? -5.0 : 0.0);
        // X reaches 1 only where the line was taken whole and accepted. A line cut in two fails in
        // its first part, which holds the X1, and a refused one does not run, so X stays at 0 in
        // both cases.
        QCOMPARE(board->status().machine[0], taken.size() == 1 && answers == "ok\r\n" ? 1.0 : 0.0);
    }

    // Noise on the line garbles every nth status report, counted since the port
    // opened; each kind strikes on its own count.
    void reportFaults_data()
    {
        QTest::addColumn<int>("missingStartEvery");
        QTest::addColumn<int>("cutEvery");
        QTest::addColumn<QByteArrayList>("reports");
        const QByteArray idle = "<Idle,MPos:0.000,0.000,0.000,WPos:0.000,0.000,0.000>";
        const QByteArray noStart = idle.mid(1);
        QTest::newRow("every 2nd without its <")
            << 2 << 0 << QByteArrayList{idle, noStart, idle, noStart};
        QTest::newRow("every 3rd cut")
            << 0 << 3 << QByteArrayList{idle, idle, idle.left(idle.size() / 2), idle};
        // The fourth report is hit by both kinds: it first loses its "<" and is then cut to half
        // of what remains. From 52 characters that leaves 51, then 25.
        QTest::newRow("both") << 2 << 4
                              << QByteArrayList{idle, noStart, idle,
                                                noStart.left(noStart.size() / 2)};
    }

    void reportFaults()
    {
        QFETCH(int, missingStartEvery);
        QFETCH(int, cutEvery);
        QFETCH(QByteArrayList, reports);
        auto board = bootedBoard();
        // An interval of 0 turns a kind off, so both can be set in every row. The faults touch
        // only the report's text: its line end and the "ok" after it stay whole.
        board->setReportFault(GrblBoard::ReportFault::MissingStart, missingStartEvery);
        board->setReportFault(GrblBoard::ReportFault::Cut, cutEvery);
        for (const QByteArray &report : reports)
            QCOMPARE(ask(*board, "?"), report + "\r\nok\r\n");
    }

    // A report padded past 300 bytes with fields no reader knows reaches the host
    // in two parts 2 ms apart, its own fields intact and in place.
    void longReportInTwoReads()
    {
        std::shared_ptr<GrblBoard> board;
        auto device = simfixture::openDevice(board, "sim:grblhal");
        QVERIFY(simfixture::readUntil(*device, "help]\r\n").endsWith("help]\r\n"));
        board->setLongReports(320);
        const std::int64_t start = platform::nowMs();
        QCOMPARE(device->write("?", 1), 1);
        // With a limit of 0 ms this read takes just what is there already, the first part without
        // its line end. The next read has time to wait, and the 2 ms measured after it are the gap
        // between the parts.
        const QByteArray first = simfixture::readUntil(*device, "\n", 0);
        QVERIFY(first.startsWith("<Idle|MPos:0.000,0.000,0.000|FS:0,0|H:0|WCO:0.000,0.000,0.000|"));
        QVERIFY(!first.contains('\n'));
        const QByteArray second = simfixture::readUntil(*device, "\n", 100);
        QCOMPARE(platform::nowMs() - start, 2);
        QVERIFY(second.endsWith(">\r\n"));
        // The padding goes up to at least the 320 bytes asked for, and the line end adds 2. The
        // single "<" checked next shows that both parts belong to one report.
        QVERIFY((first + second).size() >= 322);
        QCOMPARE((first + second).count('<'), 1);
        QVERIFY((first + second).contains("|Ex0:0.000,0.000,0.000|Ex1:"));
    }

    // Noise at 100 KB/s for 100 ms on the board's clock, of each kind, and an
    // answer sent meanwhile: run into the noise without line ends, a line of its
    // own with them.
    void garbage_data()
    {
        QTest::addColumn<GrblBoard::Garbage>("kind");
        QTest::newRow("printable") << GrblBoard::Garbage::Printable;
        QTest::newRow("printable lines") << GrblBoard::Garbage::PrintableLines;
        QTest::newRow("binary") << GrblBoard::Garbage::Binary;
        QTest::newRow("binary lines") << GrblBoard::Garbage::BinaryLines;
    }

    void garbage()
    {
        QFETCH(GrblBoard::Garbage, kind);
        const bool printable =
            kind == GrblBoard::Garbage::Printable || kind == GrblBoard::Garbage::PrintableLines;
        const bool lines =
            kind == GrblBoard::Garbage::PrintableLines || kind == GrblBoard::Garbage::BinaryLines;
        std::shared_ptr<GrblBoard> board;
        auto device = simfixture::openDevice(board);
        QVERIFY(simfixture::readUntil(*device, "help]\r\n").endsWith("help]\r\n"));
        board->setGarbage(100000, kind);
        // The text to wait for is one not expected in the noise, so each of the two reads lasts
        // its full 50 ms. At 100,000 bytes a second that makes about 10,000 bytes in all, give or
        // take the tenth allowed below.
        QByteArray noise = simfixture::readUntil(*device, "never", 50);
        QCOMPARE(device->write("G21\r", 4), 4);
        noise += simfixture::readUntil(*device, "never", 50);
        QVERIFY2(noise.size() > 9000 && noise.size() < 11000,
                 qPrintable(QString::number(noise.size())));
        const qsizetype ok = noise.indexOf("ok\r\n");
        // The position must be above 0, not just found, because the next check looks at the byte
        // before the answer. That byte is a newline only if the noise comes in lines.
        QVERIFY(ok > 0);
        QCOMPARE(noise.at(ok - 1) == '\n', lines);
        noise.remove(ok, 4);
        QCOMPARE(noise.count("\r\n") >= 99, lines);
        // With the answer and the whole line ends removed, a CR or LF still left would be a stray
        // one inside the noise, which no kind may send, not even the binary ones.
        noise.replace("\r\n", "");
        QVERIFY(!noise.contains('\r') && !noise.contains('\n'));
        // Both bounds are needed: bytes from 0x80 up are negative where char is signed and fail
        // the first, and are above 0x7e where it is unsigned and fail the second.
        const bool allPrintable =
            std::all_of(noise.begin(), noise.end(), [](char c) { return c >= 0x20 && c <= 0x7e; });
        QCOMPARE(allPrintable, printable);
    }

    // Noise nobody reads is not kept without bound: a megabyte a second for ten
    // seconds leaves what a driver's buffer would hold.
    void unreadGarbageBounded()
    {
        std::shared_ptr<GrblBoard> board;
        auto device = simfixture::openDevice(board);
        board->setGarbage(1000000);
        platform::sleepMs(10000);
        const qint64 waiting = device->bytesAvailable();
        // Ten million bytes were sent and not read. Between 65,536 and 81,919 may be waiting, so
        // the limit lies at about 64 KB with some room for the last portion added.
        QVERIFY2(waiting >= 64 * 1024 && waiting < 80 * 1024, qPrintable(QString::number(waiting)));
    }

    // A board whose settings memory is blank prints the read error and its restored
    // defaults before the banner, once: what was stored is gone.
    void firstBoot_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QByteArray>("error");
        QTest::newRow("1.1h") << "1.1h" << QByteArray("error:7");
        QTest::newRow("0.9j") << "0.9j" << QByteArray("error: EEPROM read fail. Using defaults");
        QTest::newRow("0.8c") << "0.8c" << QByteArray("error: EEPROM read fail. Using defaults");
    }

    void firstBoot()
    {
        QFETCH(QString, version);
        QFETCH(QByteArray, error);
        auto board = bootedBoard(version);
        QByteArray defaults = ask(*board, "$$");
        QVERIFY(defaults.endsWith("\r\nok\r\n"));
        // Removes the closing "ok\r\n" and keeps the line end before it. The settings printed
        // while starting carry no "ok", so the text can be compared in both places.
        defaults.chop(4);
        const QByteArray stored = ask(*board, "$#");
        // Changes one setting and one stored work offset first. Without that, a board that kept
        // its memory would also show the defaults and pass.
        QCOMPARE(ask(*board, "$13=1"), QByteArray("ok\r\n"));
        QCOMPARE(ask(*board, "G10 L2 P1 X5"), QByteArray("ok\r\n"));
        const QByteArray banner = "\r\nGrbl " + version.toLatin1() + " ['$' for help]\r\n";

        board->setFirstBoot(true);
        board->portOpened(115200);
        QCOMPARE(drain(*board), error + "\r\n" + defaults + banner);
        QCOMPARE(ask(*board, "$$"), defaults + "ok\r\n");
        QCOMPARE(ask(*board, "$#"), stored);
        // The blank memory counts for one start only. This second opening prints the banner alone,
        // as the defaults are stored by now.
        board->portOpened(115200);
        QCOMPARE(drain(*board), banner);
    }

    // A board without a reset on opening (native USB, a cut reset line, FluidNC)
    // prints nothing on opening, answers what it is asked, and runs on through a
    // close and a new opening; one that resets starts again.
    void openingWithoutReset_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("noResetOnOpen");
        QTest::addColumn<bool>("resets");
        QTest::newRow("1.1h, reset line cut") << "1.1h" << true << false;
        QTest::newRow("FluidNC") << "fluidnc" << false << false;
        QTest::newRow("1.1h") << "1.1h" << false << true;
    }

    void openingWithoutReset()
    {
        QFETCH(QString, version);
        QFETCH(bool, noResetOnOpen);
        QFETCH(bool, resets);
        GrblBoard::Options options;
        options.version = version;
        options.bootDelayMs = 0;
        options.noResetOnOpen = noResetOnOpen;
        auto board = GrblBoard::create(options);
        board->portOpened(115200);
        // Only a board that resets has its banner read here. For the others the next line is the
        // first read, so it proves that opening the port printed nothing.
        const QByteArray banner = resets ? drain(*board) : QByteArray();
        QVERIFY(drain(*board).isEmpty());
        QVERIFY(ask(*board, "?").startsWith("<Idle|MPos:0.000,0.000,0.000|"));
        QCOMPARE(ask(*board, "G1 X10 F600"), QByteArray("ok\r\n"));
        platform::sleepMs(300);
        board->portClosed();
        board->portOpened(115200);
        QCOMPARE(drain(*board), banner);
        // The port was closed and opened about 0.3 s into a move of 2 s. A board that does not
        // reset keeps moving, and the 2 s below let it reach 10 mm, while a reset one stands at 0.
        QCOMPARE(board->moving(), !resets);
        platform::sleepMs(2000);
        QCOMPARE(board->status().machine[0], resets ? 0.0 : 10.0);
    }

    // Nothing is recorded per byte or per line unless a test asks: the boards that
    // "sim:" ports open, as the window opens them, start with the tap off.
    void tapOffUnlessTurnedOn()
    {
        SerialLink link;
        QVERIFY(link.open("sim:grbl-0.9j", "115200"));
        auto board = GrblBoard::lastOpened();
        QVERIFY(simfixture::readLine(link).isEmpty() == false); // the banner's blank line
        QVERIFY(sendLines(link, "G21\r"));
        QCOMPARE(replies(link), QByteArray("Grbl 0.9j ['$' for help]\r\nok\r\n"));
        QVERIFY(board->receivedBytes().isEmpty());
        QVERIFY(board->linesRun().isEmpty());
        board->setTap(true);
        QVERIFY(sendLines(link, "?G90\r"));
        // The tap starts from the moment it is turned on, so the "G21" run before is missing.
        // Received bytes include the real-time "?", while the lines run do not. Turning it off
        // below clears the record.
        QCOMPARE(board->receivedBytes(), QByteArray("?G90\r"));
        QCOMPARE(board->linesRun(), QByteArrayList{"G90"});
        board->setTap(false);
        QVERIFY(board->receivedBytes().isEmpty());
    }

    void portNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("version");
        QTest::addColumn<int>("axes");
        for (const QString &name : simulatedPortNames()) {
            sim::GrblBoard::Options options;
            QVERIFY(sim::boardOptionsFor(name, options));
            // The expected values come from the same function that the test calls. What these rows
            // really check is that the name contains the version and that the ending "4axis" goes
            // with four axes.
            QTest::newRow(qPrintable(name)) << name << options.version << options.axes;
        }
        QTest::newRow("typed short") << "sim:0.8c"
                                     << "0.8c" << 3;
        // The firmwares that speak 1.1's protocol: listed, and accepted by name.
        for (const QString &variant : {QStringLiteral("grblhal"), QStringLiteral("fluidnc")}) {
            QVERIFY(simulatedPortNames().contains("sim:" + variant));
            QTest::newRow(qPrintable(variant)) << "sim:" + variant << variant << 3;
        }
        // An empty version marks a name that must be refused. The test then compares only the
        // result of boardOptionsFor() and leaves the options alone.
        QTest::newRow("unknown") << "sim:grbl-2.0" << QString() << 0;
        QTest::newRow("not simulated") << "/dev/ttyUSB0" << QString() << 0;
    }

    void portNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, version);
        QFETCH(int, axes);
        sim::GrblBoard::Options options;
        QCOMPARE(sim::boardOptionsFor(name, options), !version.isEmpty());
        if (!version.isEmpty()) {
            QCOMPARE(options.version, version);
            QCOMPARE(options.axes, axes);
            QVERIFY(name.contains(version));
            QCOMPARE(name.endsWith("4axis"), axes == 4);
        }
    }
};

QTEST_GUILESS_MAIN(TestGrblBoard)
#include "tst_grblboard.moc"
