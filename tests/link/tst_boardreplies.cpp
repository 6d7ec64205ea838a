/*
 * Feeds sample board lines to recognizeBanner, readBuildInfo, classifyReply and shownReply and
 * compares the results with fixed expectations. Each test is a pair of slots: Qt Test calls the
 * one ending in _data to fill a table, then runs its partner once per row, and QFETCH picks the
 * columns by name. The functions take plain strings, so no port, board or clock is involved and
 * the rows share no state.
 */
#include "link/boardreplies.h"

#include <QTest>

// A test table keeps its cells as QVariant values, so these types are declared to the meta-type
// system before the first addColumn that names them.
Q_DECLARE_METATYPE(ReplyKind)
Q_DECLARE_METATYPE(grbl::Generation)
Q_DECLARE_METATYPE(grbl::Firmware)

// Telling what a board's line is: its kind, a banner's generation and firmware,
// the "$I" build information, and a line as the operator sees it.
class TestBoardReplies : public QObject
{
    Q_OBJECT

private slots:
    void banners_data()
    {
        QTest::addColumn<QString>("text");
        // Being recognized and being parsed are separate results: a line may count as a banner
        // while no version can be read from it.
        QTest::addColumn<bool>("parsed");
        QTest::addColumn<grbl::Generation>("generation");
        QTest::addColumn<grbl::Firmware>("firmware");
        QTest::addColumn<QString>("description");

        using G = grbl::Generation;
        using F = grbl::Firmware;
        QTest::newRow("0.7") << "Grbl 0.7 ['$' for help]" << true << G::Early << F::Grbl
                             << "Grbl 0.7";
        // The suffix letter decides the generation here: 0.8a falls in with 0.7 as Early, while
        // 0.8c is V08.
        QTest::newRow("0.8a") << "Grbl 0.8a ['$' for help]" << true << G::Early << F::Grbl
                              << "Grbl 0.8a";
        QTest::newRow("0.8c") << "Grbl 0.8c ['$' for help]" << true << G::V08 << F::Grbl
                              << "Grbl 0.8c";
        // Line ends around the banner must affect neither the match nor the description.
        QTest::newRow("0.9j") << "\r\nGrbl 0.9j ['$' for help]\r\n"
                              << true << G::V09 << F::Grbl << "Grbl 0.9j";
        QTest::newRow("1.1f") << "Grbl 1.1f ['$' for help]" << true << G::V11 << F::Grbl
                              << "Grbl 1.1f";
        QTest::newRow("1.1h") << "Grbl 1.1h ['$' for help]" << true << G::V11 << F::Grbl
                              << "Grbl 1.1h";
        // The generation follows the 1.1 in the text, whereas the firmware follows the name in
        // front of it.
        QTest::newRow("grblHAL") << "GrblHAL 1.1f ['$' or '$HELP' for help]" << true << G::V11
                                 << F::GrblHAL << "GrblHAL 1.1f";
        // The "3.7" is FluidNC's, not a Grbl release.
        QTest::newRow("FluidNC") << "Grbl 3.7 [FluidNC 3.7.10 (wifi) '$' for help]" << true
                                 << G::V11 << F::FluidNC << "FluidNC 3.7.10";
        // The "v" is dropped, so both ways of writing the version give the same form of
        // description.
        QTest::newRow("FluidNC, v before the version")
            << "Grbl 3.6 [FluidNC v3.6.5 (noradio) '$' for help]" << true << G::V11 << F::FluidNC
            << "FluidNC 3.6.5";
        // With no version to read, the result falls back to Early, plain Grbl and an empty
        // description.
        QTest::newRow("name without version") << "Grbl" << false << G::Early << F::Grbl << "";
        // The name may stand anywhere in the line, so even a help line is recognized; parsed is
        // what tells it from a real banner.
        QTest::newRow("a reply naming Grbl")
            << "$$ (view Grbl settings)" << false << G::Early << F::Grbl << "";
    }

    void banners()
    {
        QFETCH(QString, text);
        QFETCH(bool, parsed);
        QFETCH(grbl::Generation, generation);
        QFETCH(grbl::Firmware, firmware);
        QFETCH(QString, description);
        const std::optional<BannerInfo> b = recognizeBanner(text);
        // QVERIFY leaves the test when the optional is empty, so the lines below never dereference
        // nothing.
        QVERIFY(b);
        QCOMPARE(b->parsed, parsed);
        QCOMPARE(b->generation, generation);
        QCOMPARE(b->firmware, firmware);
        QCOMPARE(b->description, description);
    }

    void notBanners_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("foreign device") << "start";
        // The match is case-sensitive: a version number after the name does not make up for the
        // small "g".
        QTest::newRow("lower case") << "grbl 0.9j";
        QTest::newRow("empty") << "";
    }

    void notBanners()
    {
        QFETCH(QString, text);
        QVERIFY(!recognizeBanner(text));
    }

    void buildInfo_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("version");
        // The room is two bytes less than the buffer size, the third OPT field: 128 gives 126 and
        // 256 gives 254.
        QTest::addColumn<int>("room");
        QTest::addColumn<QString>("description");
        QTest::newRow("1.1h") << "[VER:1.1h.20190825:]\r\n[OPT:V,15,128]\r\nok\r\n"
                              << "1.1h.20190825" << 126 << "Grbl 1.1h";
        // Fields after the buffer size are ignored, so 1024 gives 1022. The FIRMWARE line is what
        // turns the description from Grbl into GrblHAL.
        QTest::newRow("grblHAL, big buffer")
            << "[VER:1.1f.20210608:]\r\n[OPT:VNMHS,35,1024,3,0]\r\n[FIRMWARE:grblHAL]\r\nok\r\n"
            << "1.1f.20210608" << 1022 << "GrblHAL 1.1f";
        // The text after the last colon, here a name given to the build, stays out of the version.
        QTest::newRow("build name") << "[VER:1.1h.20190825:Shop mill]\r\n[OPT:V,15,256]\r\nok"
                                    << "1.1h.20190825" << 254 << "Grbl 1.1h";
        // An OPT line without a size gives 126, the same room as a 128-byte buffer.
        QTest::newRow("FluidNC, no buffer size")
            << "[VER:3.7 FluidNC v3.7.10:]\r\n[OPT:PHS]\r\nok\r\n"
            << "3.7 FluidNC v3.7.10" << 126 << "FluidNC 3.7.10";
        // A size of 3 would leave a room of 1, so it is disregarded and the room stays 126.
        // Without a VER line, version and description stay empty.
        QTest::newRow("absurd size") << "[OPT:V,15,3]\r\nok\r\n"
                                     << "" << 126 << "";
        // An empty reply yields the usable default room, not zero.
        QTest::newRow("no answer") << ""
                                   << "" << 126 << "";
    }

    // The version for the window, the preload room from the receive buffer, and the
    // firmware as a banner would name it, for a board that sent none.
    void buildInfo()
    {
        QFETCH(QString, reply);
        QFETCH(QString, version);
        QFETCH(int, room);
        QFETCH(QString, description);
        const BuildInfo info = readBuildInfo(reply);
        QCOMPARE(info.version, version);
        QCOMPARE(info.preloadRoom(), room);
        QCOMPARE(info.description, description);
    }

    void kinds_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<ReplyKind>("kind");
        // The code is 0 wherever the line holds no usable number, so 0 alone does not say that a
        // line is free of errors; the kind does.
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("ok") << "ok\r\n" << ReplyKind::Ok << 0 << "";
        QTest::newRow("error code") << "error:20" << ReplyKind::Error << 20 << "20";
        QTest::newRow("error text")
            << "error: Bad number format" << ReplyKind::Error << 0 << "Bad number format";
        QTest::newRow("alarm code") << "ALARM:3" << ReplyKind::Alarm << 3 << "3";
        QTest::newRow("alarm text")
            << "ALARM: Abort during cycle" << ReplyKind::Alarm << 0 << "Abort during cycle";
        QTest::newRow("status 1.1")
            << "<Idle|MPos:0.000,0.000,0.000|FS:0,0>" << ReplyKind::Status << 0 << "";
        // This older report has no angle brackets, so it has to be known by its leading MPos.
        QTest::newRow("status 0.8a")
            << "MPos:[0.000,0.000,0.000],WPos:[0.000,0.000,0.000]" << ReplyKind::Status << 0 << "";
        QTest::newRow("banner") << "Grbl 1.1h ['$' for help]" << ReplyKind::Banner << 0 << "";
        QTest::newRow("FluidNC banner")
            << "Grbl 3.7 [FluidNC 3.7.10 (wifi) '$' for help]" << ReplyKind::Banner << 0 << "";
        // A message loses its brackets and its MSG tag, while the feedback rows below lose just
        // the brackets and keep tags such as GC.
        QTest::newRow("message") << "[MSG:Caution: Unlocked]" << ReplyKind::Message << 0
                                 << "Caution: Unlocked";
        QTest::newRow("parser state")
            << "[GC:G0 G54 G17 G21 G90 G94 M5 M9 T0 F0 S0]" << ReplyKind::Feedback << 0
            << "GC:G0 G54 G17 G21 G90 G94 M5 M9 T0 F0 S0";
        QTest::newRow("0.9 feedback")
            << "['$H'|'$X' to unlock]" << ReplyKind::Feedback << 0 << "'$H'|'$X' to unlock";
        QTest::newRow("bare setting") << "$13=0" << ReplyKind::Setting << 0 << "";
        QTest::newRow("described setting")
            << "$1 = 25 (step idle delay, msec)" << ReplyKind::Setting << 0 << "";
        // A "$" and an equals sign are not enough for a setting: "x" is no number, so this line is
        // Other.
        QTest::newRow("help line") << "$x=value (save Grbl setting)" << ReplyKind::Other << 0 << "";
        QTest::newRow("empty") << "\r\n" << ReplyKind::Empty << 0 << "";
        // The whole line has to match; a test for a leading "ok" would take this as an answer.
        QTest::newRow("okay is not ok") << "okay" << ReplyKind::Other << 0 << "";
        // 99999999999 is beyond a 32-bit int, whose largest value is 2147483647. The code becomes
        // 0 instead of a wrapped number, and the digits survive in the text.
        QTest::newRow("huge code") << "error:99999999999" << ReplyKind::Error << 0 << "99999999999";
    }

    void kinds()
    {
        QFETCH(QString, line);
        QFETCH(ReplyKind, kind);
        QFETCH(int, code);
        QFETCH(QString, text);
        const BoardReply r = classifyReply(line);
        QCOMPARE(r.kind, kind);
        QCOMPARE(r.code, code);
        QCOMPARE(r.text, text);
    }

    void shown_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("shown");
        // A known code keeps the board's own wording in front and gains an explanation after a
        // dash, written as an escape so that it does not depend on the source file's encoding.
        QTest::newRow("error 20") << "error:20"
                                  << "error:20 \u2014 unsupported G-code command";
        QTest::newRow("error 9") << "error:9"
                                 << "error:9 \u2014 G-code locked out during an alarm or a jog";
        QTest::newRow("alarm 3")
            << "ALARM:3"
            << "ALARM:3 \u2014 reset while in motion: the position may be lost, home the machine "
               "again";
        QTest::newRow("alarm 10")
            << "ALARM:10"
            << "ALARM:10 \u2014 homing fail: the second switch of a dual-motor axis was not found";
        QTest::newRow("message") << "[MSG:'$H'|'$X' to unlock]"
                                 << "Board: '$H'|'$X' to unlock";
        // Older boards' texts and codes the program does not know stay as they came.
        QTest::newRow("text error") << "error: Unsupported command"
                                    << "error: Unsupported command";
        QTest::newRow("unknown code") << "error:79"
                                      << "error:79";
        // A gap inside the range of known codes must not borrow a neighbour's explanation.
        QTest::newRow("no code 18") << "error:18"
                                    << "error:18";
        // Unlike a message, feedback is shown with its brackets and without the "Board:" prefix.
        QTest::newRow("other") << "[GC:G0 G54]"
                               << "[GC:G0 G54]";
    }

    void shown()
    {
        QFETCH(QString, line);
        QFETCH(QString, shown);
        QCOMPARE(shownReply(line), shown);
    }
};

// Runs the slots under a QCoreApplication, so no display is needed. The moc output is included
// below because the Q_OBJECT class is defined in a source file, not a header.
QTEST_GUILESS_MAIN(TestBoardReplies)
#include "tst_boardreplies.moc"
