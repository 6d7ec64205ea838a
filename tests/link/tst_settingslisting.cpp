/*
 * Checks the readers of a board's text replies: single setting lines, whole settings listings, the
 * bracketed parser state, and the work offsets with the last probe. The table-driven tests come in
 * pairs, where Qt Test runs the function ending in _data first and then its partner once per row,
 * so the columns added in one must match the names and types fetched in the other. The readers get
 * literal text and no device is opened. Most cases pair an accepted form with near misses that
 * must be refused, since replies mix settings with help text, messages and acknowledgements.
 */
#include "link/settingslisting.h"

#include <QTest>

// Lets the kind travel through a test table, whose cells are stored by meta-type. The macro has to
// stand at global scope, ahead of the first addColumn or QFETCH that uses the type.
Q_DECLARE_METATYPE(SettingKind)

// Reading settings listings of every generation, and the parser state by word.
class TestSettingsListing : public QObject
{
    Q_OBJECT

private slots:
    void lines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("read");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("description");
        // Rows with read false still have to fill every column; their number, texts and kind are
        // placeholders that are never compared.
        QTest::addColumn<SettingKind>("kind");

        using K = SettingKind;
        // The board's own description, and the kind it names.
        QTest::newRow("0.8c mask")
            << "$6=192 (step port invert mask, int:11000000)" << true << 6 << "192"
            << "step port invert mask, int:11000000" << K::Mask;
        // The line end is not part of the result: the description stops before the closing
        // parenthesis, and the trailing CR LF is ignored.
        QTest::newRow("0.9 bool") << "$13=0 (report inches, bool)\r\n"
                                  << true << 13 << "0"
                                  << "report inches, bool" << K::Boolean;
        QTest::newRow("0.9 number") << "$120=10.000 (x accel, mm/sec^2)" << true << 120 << "10.000"
                                    << "x accel, mm/sec^2" << K::Number;
        QTest::newRow("spaces around") << "$1 = 100 (y, step/mm)" << true << 1 << "100"
                                       << "y, step/mm" << K::Number;
        // Bare 1.1 lines: the program's name and units for the number.
        QTest::newRow("bare bool") << "$13=1" << true << 13 << "1"
                                   << "Report in inches (boolean)" << K::Boolean;
        QTest::newRow("bare mask") << "$23=3" << true << 23 << "3"
                                   << "Homing direction invert (mask)" << K::Mask;
        QTest::newRow("bare number") << "$132=200.000" << true << 132 << "200.000"
                                     << "Z-axis maximum travel (millimeters)" << K::Number;
        // A number without a known name is still a setting: it keeps its value, gets an empty
        // description, and is a Number because "1" reads as one.
        QTest::newRow("bare, not in the table") << "$40=1" << true << 40 << "1"
                                                << "" << K::Number;
        QTest::newRow("text value") << "$300=grblHAL" << true << 300 << "grblHAL"
                                    << "" << K::Text;
        // The value can overrule the table: 13 is Boolean when its value is "1", but "on" is not
        // numeric, so the kind becomes Text while the table's description stays.
        QTest::newRow("text value of a known number") << "$13=on" << true << 13 << "on"
                                                      << "Report in inches (boolean)" << K::Text;
        QTest::newRow("negative") << "$5=-1 (x, offset)" << true << 5 << "-1"
                                  << "x, offset" << K::Number;
        // Lines that are no setting.
        QTest::newRow("help") << "$x=value (save Grbl setting)" << false << 0 << ""
                              << "" << K::Number;
        QTest::newRow("help startup") << "$Nx=line (save startup block)" << false << 0 << ""
                                      << "" << K::Number;
        QTest::newRow("no value") << "$1=" << false << 0 << ""
                                  << "" << K::Number;
        QTest::newRow("no number") << "$=5" << false << 0 << ""
                                   << "" << K::Number;
        // Only a parenthesised description may follow the value. Other text refuses the whole line
        // instead of yielding a 5 with the tail cut off.
        QTest::newRow("tail after value") << "$1=5 junk" << false << 0 << ""
                                          << "" << K::Number;
        QTest::newRow("open description") << "$1=5 (junk" << false << 0 << ""
                                          << "" << K::Number;
        // 12345678 would fit an int, so this refusal comes from the length of the number, not from
        // overflow.
        QTest::newRow("too many digits") << "$12345678=1" << false << 0 << ""
                                         << "" << K::Number;
        QTest::newRow("named setting") << "$Report/Interval=200" << false << 0 << ""
                                       << "" << K::Number;
        QTest::newRow("ok") << "ok" << false << 0 << ""
                            << "" << K::Number;
    }

    void lines()
    {
        QFETCH(QString, line);
        QFETCH(bool, read);
        QFETCH(int, number);
        QFETCH(QString, value);
        QFETCH(QString, description);
        QFETCH(SettingKind, kind);
        const std::optional<BoardSetting> s = readSettingLine(line);
        QCOMPARE(bool(s), read);
        // Stops here for refused lines, as dereferencing an empty optional is undefined.
        if (!s)
            return;
        QCOMPARE(s->number, number);
        QCOMPARE(s->value, value);
        QCOMPARE(s->description, description);
        QCOMPARE(s->kind, kind);
    }

    // Whole replies: the setting lines in order, whatever ends the lines, and nothing
    // else. A listing of only a few settings (FluidNC) is as good as a full one.
    void listings_data()
    {
        QTest::addColumn<QString>("reply");
        // Number and value only; descriptions and kinds are left to the single-line test.
        QTest::addColumn<QStringList>("settings"); // "$N=value"
        QTest::newRow("1.1 bare") << "$0=10\r\n$1=25\r\n$2=0\r\n$132=200.000\r\nok\r\n"
                                  << QStringList{"$0=10", "$1=25", "$2=0", "$132=200.000"};
        QTest::newRow("FluidNC partial") << "$10=1\n$30=1000\nok\n"
                                         << QStringList{"$10=1", "$30=1000"};
        QTest::newRow("carriage returns only")
            << "$0=10 (step pulse, usec)\r$1=25\rok\r" << QStringList{"$0=10", "$1=25"};
        // An unreadable line neither ends the listing nor leaves an entry: "$1=" is skipped and
        // the later "$1=25" is kept. The final "ok" has no line end.
        QTest::newRow("noise between")
            << "\r\n$0=10\r\n[MSG:hello]\r\n$1=\r\n$1=25\r\nok" << QStringList{"$0=10", "$1=25"};
        QTest::newRow("help only") << "$$ (view Grbl settings)\r\n$x=value (save Grbl setting)\r\n"
                                   << QStringList();
        QTest::newRow("empty") << "" << QStringList();
    }

    void listings()
    {
        QFETCH(QString, reply);
        QFETCH(QStringList, settings);
        QStringList got;
        for (const BoardSetting &s : readSettingsListing(reply))
            got << QString("$%1=%2").arg(s.number).arg(s.value);
        // Comparing whole lists also catches a missing, repeated or reordered setting.
        QCOMPARE(got, settings);
    }

    void parserState_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("read");
        QTest::addColumn<QStringList>("words");
        QTest::newRow("1.1") << "[GC:G0 G54 G17 G21 G90 G94 M5 M9 T0 F0 S0]" << true
                             << QStringList{"G0", "G54", "G17", "G21", "G90", "G94",
                                            "M5", "M9",  "T0",  "F0",  "S0"};
        // Words come back as the board wrote them, so "F0." keeps its dot; the "GC:" prefix is
        // optional.
        QTest::newRow("0.9") << "[G0 G54 G17 G20 G90 G94 M0 M5 M9 T0 F0. S0.]\r\n"
                             << true << QStringList{"G0", "G54", "G17", "G20", "G90", "G94",
                                                    "M0", "M5",  "M9",  "T0",  "F0.", "S0."};
        // The units word wherever it stands: read by word, not by position.
        QTest::newRow("other order")
            << "[GC:G21 G1 G55]" << true << QStringList{"G21", "G1", "G55"};
        // Brackets and a leading G word are not enough: an offset line begins much like a parser
        // state and must be told apart.
        QTest::newRow("offset line") << "[G54:0.000,0.000,0.000]" << false << QStringList();
        QTest::newRow("message") << "[MSG:Caution: Unlocked]" << false << QStringList();
        QTest::newRow("0.9 feedback") << "[Caution: Unlocked]" << false << QStringList();
        QTest::newRow("version") << "[VER:1.1h.20190825:]" << false << QStringList();
        // No words means no state: the result is an empty optional, not an empty list.
        QTest::newRow("empty brackets") << "[GC:]" << false << QStringList();
        QTest::newRow("no brackets") << "G0 G54 G21" << false << QStringList();
    }

    void parserState()
    {
        QFETCH(QString, line);
        QFETCH(bool, read);
        QFETCH(QStringList, words);
        const std::optional<QStringList> got = readParserState(line);
        QCOMPARE(bool(got), read);
        if (got)
            QCOMPARE(*got, words);
    }

    // The active system among the parser state's words; the offsets of "$#" as each
    // release lists them (0.8c without TLO and PRB, four axes on a 4-axis board), the
    // last probe among them.
    void workSystems()
    {
        // Systems count from zero at G54, so G57 gives 57 - 54 = 3. The same index selects the
        // entry in the offsets' systems.
        QCOMPARE(activeWorkSystem({"G0", "G57", "G17"}), std::optional<int>(3));
        QCOMPARE(activeWorkSystem({"G0", "G17", "G21"}), std::nullopt);
        // Words must match whole: "G540" begins with G54 and "G5" is a beginning of it, yet
        // neither selects a system.
        QCOMPARE(activeWorkSystem({"G540", "G5"}), std::nullopt);

        // G56 to G58 are absent, and the listing still counts.
        const QString v11 = "[G54:1.000,2.000,3.000]\r\n[G55:0.000,0.000,0.000]\r\n"
                            "[G59:-4.500,0.000,0.000]\r\n[G28:0.000,0.000,0.000]\r\n"
                            "[G30:9.000,0.000,0.000]\r\n[G92:0.000,0.250,0.000]\r\n"
                            "[TLO:1.500]\r\n[PRB:10.000,20.000,-20.004:1]\r\nok\r\n";
        const std::optional<WorkOffsets> o = readOffsetsListing(v11);
        QVERIFY(o);
        // Three listed axes leave the fourth at 0. The extra parentheses keep the macro from
        // splitting its arguments at the commas inside the braces.
        QCOMPARE(o->systems[0], (WorkOffsets::Axes{1, 2, 3, 0}));
        QCOMPARE(o->systems[5], (WorkOffsets::Axes{-4.5, 0, 0, 0}));
        QCOMPARE(o->g30, (WorkOffsets::Axes{9, 0, 0, 0}));
        QCOMPARE(o->g92, (WorkOffsets::Axes{0, 0.25, 0, 0}));
        // One axis other than zero is enough, here Y at 0.25.
        QVERIFY(o->g92InForce());
        QCOMPARE(o->toolLength, 1.5);
        // The ":1" after the coordinates is the touch flag and must be split off before Z is read
        // as -20.004.
        QCOMPARE(o->probe, (WorkOffsets::Axes{10, 20, -20.004, 0}));
        QVERIFY(o->probeTouched);

        const std::optional<WorkOffsets> four = readOffsetsListing(
            QStringLiteral("[G54:1.000,2.000,3.000,4.000]\n[G92:0.000,0.000,0.000,0.000]\n"));
        QVERIFY(four);
        QCOMPARE(four->systems[0], (WorkOffsets::Axes{1, 2, 3, 4}));
        // A G92 line that is present but all zeros does not count as in force.
        QVERIFY(!four->g92InForce());

        // Nothing of G54 to G59: no offsets at all; a line not readable is passed by.
        QVERIFY(!readOffsetsListing(QStringLiteral("[G92:1.000,0.000,0.000]\nok\n")));
        QVERIFY(!readOffsetsListing(QStringLiteral("[MSG:Caution: Unlocked]\nok\n")));
        // Four odd lines: a letter for a number, a "nan", five values where four axes fit, and a
        // single value. The last is readable, so the listing as a whole is accepted.
        const std::optional<WorkOffsets> odd = readOffsetsListing(
            QStringLiteral("[G54:x,0,0]\n[G55:5,nan,0]\n[G56:1,2,3,4,5]\n[G57:7]\n"));
        QVERIFY(odd);
        QCOMPARE(odd->systems[0], (WorkOffsets::Axes{}));
        QCOMPARE(odd->systems[1], (WorkOffsets::Axes{}));
        // Too many values drop the line entirely; it is not shortened to 1, 2, 3, 4.
        QCOMPARE(odd->systems[2], (WorkOffsets::Axes{}));
        QCOMPARE(odd->systems[3], (WorkOffsets::Axes{7, 0, 0, 0}));
    }
};

// Runs the tests under a QCoreApplication, so no display is needed. The moc include after it is
// required because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestSettingsListing)
#include "tst_settingslisting.moc"
