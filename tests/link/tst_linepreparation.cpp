/*
 * Runs single lines of a job file through lineprep::prepareFileLine and checks what would go to
 * the board: the lines, the rejection text, the notes, the rate messages and any tool change. Most
 * tests come in pairs, a _data function that lists rows and a test that builds a new Job for each
 * row, so no memory passes from one row to the next. Within a row, that memory is the point: a
 * feed, mode, tool or comment from one line changes how a later one is prepared, so the order of
 * the lines is part of the input. Options and board limits that a test does not set keep their
 * defaults, and several expected values, such as F100 and F2000, rest on those. The text rule and
 * the tool-change moves are also checked directly, without a Job.
 */
#include "link/linepreparation.h"
#include "link/linetext.h"

#include <QRegularExpression>
#include <QTest>

// Data columns store their values by Qt's metatype system; this lets addColumn and QFETCH carry a
// grbl::Generation in the filter table.
Q_DECLARE_METATYPE(grbl::Generation)

// Preparation of job-file lines: the line-text rule, the word filter, precision
// reduction and the Z-rate limiter, alone and together, through the one per-line
// pipeline that file streaming uses.
class TestLinePreparation : public QObject
{
    Q_OBJECT

    // Grbl rejects a block that repeats a word or holds two motion commands.
    static void verifyOneWordEach(const QStringList &lines)
    {
        // The F must be followed by a sign, a point or a digit, so an F that begins an ordinary
        // word in a comment is not counted as a feed.
        static const QRegularExpression feed(QStringLiteral("F[-.\\d]"));
        // Matches G0 to G3 with or without leading zeros, so G00 and G01 count. The lookahead
        // rejects a further digit or a point: G10, G17, G20 and G38.2 are not taken for G1, G2 or
        // G3, and may stand beside a motion command.
        static const QRegularExpression motion(QStringLiteral("G0*[0-3](?![\\d.])"));
        for (const QString &l : lines) {
            // A failed QVERIFY2 returns from this helper, not from the test that called it. The
            // failure is still recorded, but code after the call would go on, which is why zRate
            // calls it last.
            QVERIFY2(l.count(feed) <= 1, qPrintable(l));
            QVERIFY2(l.count(motion) <= 1, qPrintable(l));
        }
    }

    // One job's preparation: the options and the board it runs for, and its memory
    // from line to line.
    struct Job
    {
        // Tests switch on only the options they need; the rest stay at the defaults of
        // ControlParams, where the filter, the Z-rate limit and the precision reduction are all
        // off.
        ControlParams options;
        LineBoard board;
        // Passed to each call of prepare, it carries the interpreter, the filter's notes and the
        // motion mode to give back. Two jobs must not share one, or the second would begin with
        // the first one's modes.
        LineMemory memory;

        // Gives the interpreter a known start even in tests that have no interest in positions, so
        // a line with X and Z can be split without being refused for an unknown Z.
        Job() { startAt(0, 0); }

        PreparedLine prepare(const QString &fileLine)
        {
            return lineprep::prepareFileLine(fileLine, options, board, memory);
        }

        // The job starts with the tool at work Z workZ and machine Z machineZ, X and
        // Y at 0, in G54, as the worker sets its interpreter up from the board's
        // report (at 0 unless a test says otherwise).
        void startAt(double workZ, double machineZ)
        {
            gcode::Setup setup;
            setup.workPosition = {0, 0, workZ, 0};
            // Sets the known flags for X, Y and Z together with the values. A position without its
            // flag would be one the interpreter cannot rely on, and a split needs to know where Z
            // starts.
            setup.workPositionKnown = gcode::xyzAxes;
            // Work position plus offset gives machine position, so the offset is the difference:
            // work Z -5 at machine Z -50 gives -45. The same start can then be judged in work
            // coordinates or, for a G53 line, in machine coordinates.
            setup.workOffsets[0] = {0, 0, machineZ - workZ, 0};
            setup.workOffsetsKnown[0] = gcode::xyzAxes;
            // Replaces the interpreter alone and leaves the rest of the memory as it is. Call it
            // before the first line: later it would also throw away the modes and positions the
            // earlier lines have set.
            memory.interpreter = gcode::Interpreter(setup);
        }
    };

    // The lines sent for each of the file's lines, one job's memory across them.
    static QStringList prepareAll(Job &g, const QStringList &fileLines,
                                  QStringList *messages = nullptr)
    {
        // Collects the lines of the whole job in one flat list, so the result does not show which
        // file line gave which output. Rejections are not looked at here: a refused line adds
        // nothing and the loop goes on to the next, unlike a job, so tests of refusals call
        // prepare themselves.
        QStringList sent;
        for (const QString &line : fileLines) {
            const PreparedLine prepared = g.prepare(line);
            sent << prepared.lines;
            // Most lines have no message; leaving out the empty ones lets a test list just the
            // lines that were changed.
            if (messages && !prepared.zRateMessage.isEmpty())
                *messages << prepared.zRateMessage;
        }
        return sent;
    }

private slots:
    // Each row gives either cleaned bytes with no rejection, or a rejection with no bytes. Inside
    // a comment a forbidden character is dropped and the rest is kept; outside one the same
    // character refuses the whole line.
    void lineText_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("rejection");

        // The placeholder takes the character in quotes where it can be printed, as '!', and its
        // code where it cannot, as U+0018.
        const QString realTime =
            QStringLiteral("contains the real-time character %1 outside a comment");
        const QString control =
            QStringLiteral("contains the control character %1 outside a comment");
        // Characters that are neither real-time nor control characters are named by both code and
        // sign, since a non-breaking space in quotes would look like an ordinary one.
        const QString other = QStringLiteral("contains the character %1 outside a comment");

        QTest::newRow("feed hold in a comment")
            << "G1 X1 (Attention! check clamp)" << QByteArray("G1 X1 (Attention check clamp)")
            << "";
        QTest::newRow("status request in a comment") << "(ready?)" << QByteArray("(ready)") << "";
        QTest::newRow("cycle start in a ';' comment")
            << "G0 Z5 ; ~go" << QByteArray("G0 Z5 ; go") << "";
        // The literal is split in two because a \x escape takes every hex digit that follows:
        // written in one piece, the b would become part of the character's number.
        QTest::newRow("reset in a comment")
            << QStringLiteral("(a\x18") + "b)" << QByteArray("(ab)") << "";
        QTest::newRow("degree sign in a comment")
            << "(angle 45°)" << QByteArray("(angle 45)") << "";
        QTest::newRow("non-breaking space in a comment")
            << QStringLiteral("(a\u00a0b)") << QByteArray("(ab)") << "";
        // The three characters go and the two spaces between them stay, hence "(  )". The last one
        // takes two UTF-16 units in a QString, and both must go.
        QTest::newRow("beyond Latin-1 in a comment")
            << QStringLiteral("(\u03a9 \u2713 \U0001F600)") << QByteArray("(  )") << "";
        // A carriage return ends a line for Grbl, so even inside a comment it has to be dropped:
        // sent as it is, it would cut the comment in two.
        QTest::newRow("line end in a comment") << "(a\rb)" << QByteArray("(ab)") << "";
        QTest::newRow("tab is text") << "G1\tX1 (a\tb)" << QByteArray("G1\tX1 (a\tb)") << "";
        // After a ';' everything to the end of the line is comment, so the ')' does not close
        // anything and the '!' behind it is still dropped instead of refusing the line.
        QTest::newRow("'(' inside a ';' comment") << "; (x) !" << QByteArray("; (x) ") << "";

        QTest::newRow("feed hold") << "G1 X1 !" << QByteArray() << realTime.arg("'!'");
        QTest::newRow("status request") << "G1 X?1" << QByteArray() << realTime.arg("'?'");
        QTest::newRow("cycle start") << "~G1 X1" << QByteArray() << realTime.arg("'~'");
        QTest::newRow("reset") << QStringLiteral("G1 X1\x18") << QByteArray()
                               << realTime.arg("U+0018");
        QTest::newRow("after a closed comment")
            << "(a) G1 X1!" << QByteArray() << realTime.arg("'!'");
        // The opposite nesting: a ';' within parentheses is plain comment text. If it began a
        // comment to the end of the line, the '!' after the ')' would be dropped and the line
        // accepted.
        QTest::newRow("';' inside parentheses ends nothing")
            << "(a;b) X1!" << QByteArray() << realTime.arg("'!'");
        QTest::newRow("a lone '!' is a line like any other")
            << "!" << QByteArray() << realTime.arg("'!'");
        QTest::newRow("degree sign") << "G1 X10°" << QByteArray() << other.arg("U+00B0 '°'");
        QTest::newRow("non-breaking space")
            << QStringLiteral("G1\u00a0X1") << QByteArray() << other.arg("U+00A0 '\u00a0'");
        QTest::newRow("beyond Latin-1")
            << QStringLiteral("G1 X1 \u03a9") << QByteArray() << other.arg("U+03A9 '\u03a9'");
        // The two UTF-16 units are reported as one character. Codes beyond four hex digits are
        // written with six, so this is U+01F600 and not a pair of surrogates.
        QTest::newRow("beyond the basic plane")
            << QStringLiteral("\U0001F600") << QByteArray() << other.arg("U+01F600 '\U0001F600'");
        // Outside a comment a carriage return would make two blocks of one file line, and the
        // board would answer twice where one answer is expected.
        QTest::newRow("carriage return") << "G1 X1\rG1 X2" << QByteArray() << control.arg("U+000D");
        QTest::newRow("delete") << "G1 X1\x7f" << QByteArray() << control.arg("U+007F");
    }

    void lineText()
    {
        QFETCH(QString, line);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, rejection);
        const linetext::BoardLine out = linetext::forBoard(line);
        QCOMPARE(out.rejection, rejection);
        QCOMPARE(out.bytes, bytes);
    }

    // A request is one of '!', '~' or '?' alone, with spaces around it allowed. This is for typed
    // text: as a line for the board, the lone '!' is refused in the lineText rows. The reset byte
    // does not count, and neither do two requests in one entry.
    void realTimeRequests_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("request");
        QTest::newRow("hold") << "!" << true;
        QTest::newRow("resume, with spaces") << " ~ " << true;
        QTest::newRow("status") << "?" << true;
        QTest::newRow("two of them") << "!!" << false;
        QTest::newRow("inside a line") << "G1 X1 !" << false;
        QTest::newRow("reset byte") << QStringLiteral("\x18") << false;
        QTest::newRow("empty") << "" << false;
    }

    void realTimeRequests()
    {
        QFETCH(QString, typed);
        QFETCH(bool, request);
        QCOMPARE(linetext::isRealTimeRequest(typed), request);
    }

    // The rule holds whatever the filter option; with the filter the comment goes
    // anyway, without it the comment goes out cleaned.
    void lineTextInPreparation_data()
    {
        QTest::addColumn<bool>("filter");
        QTest::addColumn<QString>("fileLine");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<QString>("rejection");
        // Both refused rows expect this same text, which shows that the filter does not take the
        // '!' away before the text rule has seen it.
        const QString hold = "contains the real-time character '!' outside a comment";
        QTest::newRow("comment kept, cleaned")
            << false << "G1 X1 (Attention!)" << QStringList{"G1 X1 (Attention)"} << "";
        QTest::newRow("comment filtered")
            << true << "G1 X1 (Attention!)" << QStringList{"G1 X1"} << "";
        QTest::newRow("outside a comment") << false << "G1 X1 !" << QStringList{} << hold;
        QTest::newRow("outside a comment, filtered") << true << "G1 X1 !" << QStringList{} << hold;
    }

    void lineTextInPreparation()
    {
        QFETCH(bool, filter);
        QFETCH(QString, fileLine);
        QFETCH(QStringList, sent);
        QFETCH(QString, rejection);
        Job g;
        g.options.filterFileCommands = filter;
        const PreparedLine prepared = g.prepare(fileLine);
        QCOMPARE(prepared.lines, sent);
        QCOMPARE(prepared.rejection, rejection);
    }

    // The generation decides which words the board knows. An unknown word is dropped with a note
    // if what remains does no harm, but the line is refused if axis words remain that would then
    // act under whatever motion mode is in force.
    void filter_data()
    {
        QTest::addColumn<grbl::Generation>("generation");
        QTest::addColumn<QString>("fileLine");
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QStringList>("notes");
        QTest::addColumn<QString>("rejection");

        const QString g = QStringLiteral("Removed unsupported G command '%1'");
        const QString m = QStringLiteral("Removed unsupported M command '%1'");
        const QString other = QStringLiteral("Removed unsupported command '%1'");
        // For a parameter that belongs to a removed command and goes with it. The command's own
        // note comes first, then the one for its parameter, and the order is compared.
        const QString partOf = QStringLiteral("Removed unsupported command '%1' part of '%2'");
        const QString refused = QStringLiteral(
            "the board does not support '%1', and the rest of the line would move the machine "
            "without it");
        using G = grbl::Generation;

        // Without its G38.2 the line would read Z-5 F50 and drive the tool down in the current
        // motion mode with no stop at contact, so it is refused as a whole and leaves no note.
        QTest::newRow("probe on 0.7") << G::Early << "G38.2 Z-5 F50"
                                      << "" << QStringList{} << refused.arg("G38.2");
        QTest::newRow("probe on 0.8c") << G::V08 << "G38.2 Z-5 F50"
                                       << "" << QStringList{} << refused.arg("G38.2");
        QTest::newRow("probe on 0.9") << G::V09 << "G38.2 Z-5 F50"
                                      << "G38.2 Z-5 F50" << QStringList{} << "";
        QTest::newRow("probe on 1.1") << G::V11 << "G38.3 Z-5 F50"
                                      << "G38.3 Z-5 F50" << QStringList{} << "";
        QTest::newRow("dynamic tool offset on 0.8c") << G::V08 << "G43.1 Z1"
                                                     << "" << QStringList{} << refused.arg("G43.1");
        QTest::newRow("dynamic tool offset on 0.9") << G::V09 << "G43.1 Z1"
                                                    << "G43.1 Z1" << QStringList{} << "";
        QTest::newRow("tool offset with an axis word") << G::V11 << "G43 H1 Z5"
                                                       << "" << QStringList{} << refused.arg("G43");
        // With no axis word nothing is left to move, so the command is dropped instead of refused.
        // H1 means nothing without G43 and goes with it, giving two notes for one line.
        QTest::newRow("tool offset alone")
            << G::V11 << "G43 H1"
            << "" << QStringList{g.arg("G43"), partOf.arg("H1", "G43")} << "";
        QTest::newRow("cutter compensation with axis words")
            << G::V11 << "G41 D1 X10 Y10"
            << "" << QStringList{} << refused.arg("G41");
        QTest::newRow("unsupported G with an axis word")
            << G::V09 << "G99 X1"
            << "" << QStringList{} << refused.arg("G99");
        QTest::newRow("unsupported G alone") << G::V09 << "G99"
                                             << "" << QStringList{g.arg("G99")} << "";
        // G40 and G49 are exceptions to the refusal: they switch compensation off, and without
        // them X0 Y0 goes where the file means it to. G99 X1 above has no such excuse and is
        // refused.
        QTest::newRow("cancels removed, the move kept")
            << G::V08 << "G40 G49 G90 G0 X0 Y0"
            << "G90 G0 X0 Y0" << QStringList{g.arg("G40"), g.arg("G49")} << "";
        QTest::newRow("cancels kept on 0.9") << G::V09 << "G40 G49 G61"
                                             << "G40 G49 G61" << QStringList{} << "";
        // P belongs to the G64 of its line and goes with it. In the G4 and G10 rows below the same
        // letter stays, because the command it serves stays.
        QTest::newRow("path tolerance goes with G64")
            << G::V11 << "G64 P0.01"
            << "" << QStringList{g.arg("G64"), partOf.arg("P0.01", "G64")} << "";
        QTest::newRow("incremental arc centres on 0.9") << G::V09 << "G91.1"
                                                        << "" << QStringList{g.arg("G91.1")} << "";
        QTest::newRow("incremental arc centres on 1.1") << G::V11 << "G91.1"
                                                        << "G91.1" << QStringList{} << "";
        QTest::newRow("mist on 0.9") << G::V09 << "M7"
                                     << "" << QStringList{m.arg("M7")} << "";
        QTest::newRow("mist on 1.1") << G::V11 << "M7"
                                     << "M7" << QStringList{} << "";
        QTest::newRow("program end") << G::V08 << "M30"
                                     << "M30" << QStringList{} << "";
        QTest::newRow("dwell keeps P") << G::V09 << "G4 P1"
                                       << "G4 P1" << QStringList{} << "";
        QTest::newRow("coordinate system keeps L and P") << G::V08 << "G10 L2 P1 X0"
                                                         << "G10 L2 P1 X0" << QStringList{} << "";
        QTest::newRow("arc keeps R") << G::V09 << "G2 X10 Y0 R5"
                                     << "G2 X10 Y0 R5" << QStringList{} << "";
        QTest::newRow("subprogram call with its P")
            << G::V11 << "M98 P100"
            << "" << QStringList{m.arg("M98"), partOf.arg("P100", "M98")} << "";
        QTest::newRow("spaced numbers joined") << G::V09 << "G1 X 10 F 100"
                                               << "G1 X10 F100" << QStringList{} << "";
        QTest::newRow("spaced code and sign") << G::V09 << "g 1 x -1.5"
                                              << "G1 X-1.5" << QStringList{} << "";
        // N words are removed without a note, since the move is the same without them and numbered
        // files would otherwise give a note for each line.
        QTest::newRow("line number dropped silently") << G::V09 << "N10 G1 X5"
                                                      << "G1 X5" << QStringList{} << "";
        QTest::newRow("decimal G code kept") << G::V09 << "G28.1"
                                             << "G28.1" << QStringList{} << "";
        QTest::newRow("leading zero kept") << G::V09 << "G01 X1 F300"
                                           << "G01 X1 F300" << QStringList{} << "";
        // M6 is taken out before the filter can report it as unsupported: it is handled as a tool
        // change, which toolChange checks, and T1 still goes out.
        QTest::newRow("tool change is no removal") << G::V09 << "T1 M6"
                                                   << "T1" << QStringList{} << "";
        QTest::newRow("unknown letter") << G::V09 << "G1 X3 F500 Q7"
                                        << "G1 X3 F500" << QStringList{other.arg("Q7")} << "";
        QTest::newRow("spindle kept") << G::V09 << "M3 S1000"
                                      << "M3 S1000" << QStringList{} << "";
        QTest::newRow("case, spacing, comment") << G::V09 << "g1x10(move)"
                                                << "G1 X10" << QStringList{} << "";
        QTest::newRow("words after a comment kept") << G::V09 << "G1 X10 (move) Y5"
                                                    << "G1 X10 Y5" << QStringList{} << "";
        QTest::newRow("semicolon comment") << G::V09 << "G0 Z5 ; lift"
                                           << "G0 Z5" << QStringList{} << "";
        const QString delimiter = QStringLiteral("Removed program delimiter '%'");
        // A '%' counts as the delimiter only when nothing but spaces and comments share its line.
        // In front of words it is noted as an unsupported command, and the words after it are
        // kept.
        QTest::newRow("percent line") << G::V09 << "%"
                                      << "" << QStringList{delimiter} << "";
        QTest::newRow("percent line with a comment") << G::V09 << " % (start)"
                                                     << "" << QStringList{delimiter} << "";
        QTest::newRow("percent in a comment") << G::V09 << "G1 X5 (50% stepover) Y5"
                                              << "G1 X5 Y5" << QStringList{} << "";
        QTest::newRow("percent before words is no delimiter")
            << G::V09 << "%G1 X5"
            << "G1 X5" << QStringList{other.arg("%")} << "";
        // A G without a number is read as G0, which the board supports, so it passes as written
        // and without a note.
        QTest::newRow("lone G counts as G0") << G::V09 << "G"
                                             << "G" << QStringList{} << "";
        QTest::newRow("comment only") << G::V09 << "  (roughing pass)  "
                                      << "" << QStringList{} << "";
    }

    void filter()
    {
        QFETCH(grbl::Generation, generation);
        QFETCH(QString, fileLine);
        QFETCH(QString, sent);
        QFETCH(QStringList, notes);
        QFETCH(QString, rejection);

        Job g;
        g.board.generation = generation;
        g.options.filterFileCommands = true;
        const PreparedLine prepared = g.prepare(fileLine);

        // An empty column means that no line goes out at all, which is not the same as a list that
        // holds one empty line.
        QCOMPARE(prepared.lines, sent.isEmpty() ? QStringList{} : QStringList{sent});
        QCOMPARE(prepared.rejection, rejection);
        QCOMPARE(prepared.filterNotes, notes);
        // Equal to filterNotes here because a row makes two notes at most, far below the number at
        // which notes stop being shown.
        QCOMPARE(prepared.shownNotes, notes);
        // The job is new, so its total is just this line's notes. A note returned but not counted,
        // or counted twice, shows up here.
        QCOMPARE(g.memory.filterNotes.total(), int(notes.size()));
    }

    // Every note is counted, but only the first kinds are kept and only the first
    // notes are shown as they happen, so a long file cannot fill the memory.
    void filterNotesAreBounded()
    {
        Job g;
        g.options.filterFileCommands = true;
        qsizetype shown = 0;
        // Each line gives two notes: M62 with the same text every time, and Q with a new number
        // each time. After 300 lines that is 600 notes of 301 kinds, enough to pass both limits.
        for (int n = 1; n <= 300; ++n)
            shown += g.prepare(QStringLiteral("G1 X1 M62 Q%1").arg(n)).shownNotes.size();

        // Two notes a line reach the limit of 100 after 50 lines; the other 250 lines show none.
        QCOMPARE(shown, 100);
        // Counting does not stop where showing or keeping does: 300 lines with 2 notes each.
        QCOMPARE(g.memory.filterNotes.total(), 600);
        const QStringList summary = lineprep::filterSummary(g.memory.filterNotes);
        // M62 and Q1 to Q99 fill the 100 kinds that are kept, one summary line for each, and two
        // closing lines tell what was left out.
        QCOMPARE(summary.size(), 102);
        QCOMPARE(summary.first(),
                 QStringLiteral("Removed unsupported M command 'M62' (300 times)"));
        QCOMPARE(summary.at(1), QStringLiteral("Removed unsupported command 'Q1'"));
        QCOMPARE(summary.at(99), QStringLiteral("Removed unsupported command 'Q99'"));
        // Q100 to Q300 came after the kinds were full: 201 notes, each of a kind of its own. M62
        // was kept from the first line, so its count still reaches 300.
        QCOMPARE(summary.at(100), QStringLiteral("201 more note(s) of other kinds"));
        QCOMPARE(summary.at(101), QStringLiteral("Only the first 100 notes were shown as they "
                                                 "happened; 500 more were counted."));
    }

    // With the filter off only the spaces at both ends go; case, comments and inner spacing stay
    // as in the file. A line of nothing but white space gives no line, so no empty block goes to
    // the board.
    void filterOffSendsLineAsWritten()
    {
        Job g;
        QCOMPARE(g.prepare(QStringLiteral("  g1 x1 (note) T1  ")).lines,
                 QStringList{"g1 x1 (note) T1"});
        QCOMPARE(g.prepare(QStringLiteral(" \t ")).lines, QStringList{});
    }

    // The board's own "$" commands are never read as G-code: the filter leaves them
    // as written (comments aside), and one that would change the board's settings or
    // state stops the job unless the options allow settings lines.
    void systemLines_data()
    {
        QTest::addColumn<bool>("filter");
        QTest::addColumn<bool>("allow");
        QTest::addColumn<QString>("fileLine");
        QTest::addColumn<QString>("sent");
        const QString refused;
        // The startup line holds G-code words, yet it comes back without the spaces the filter
        // would put between them: it was not taken apart into words.
        QTest::newRow("startup line, filtered, allowed") << true << true << "$N0=G1X5F100"
                                                         << "$N0=G1X5F100";
        // $N0= stores a line the board runs at later starts. It outlasts the job, so it is treated
        // like a settings write.
        QTest::newRow("startup line refused") << true << false << "$N0=G1X5F100" << refused;
        // A jog moves the machine but changes no setting, so it needs no permission. The filter
        // removes the comment and leaves the words.
        QTest::newRow("jog kept whole by the filter") << true << false << "$J=G91 X5 F100 (nudge)"
                                                      << "$J=G91 X5 F100";
        QTest::newRow("jog as written") << false << false << "$J=G91 X5 F100"
                                        << "$J=G91 X5 F100";
        QTest::newRow("homing") << true << false << "$H"
                                << "$H";
        // Only the outer spaces go. The space after the '$' and the lower case stay, and the line
        // is still recognised as an unlock, which is allowed.
        QTest::newRow("unlock, lower case and spaced") << false << false << " $ x "
                                                       << "$ x";
        QTest::newRow("queries") << true << false << "$#"
                                 << "$#";
        QTest::newRow("settings listing") << false << false << "$$"
                                          << "$$";
        QTest::newRow("settings wipe refused") << false << false << "$RST=$" << refused;
        QTest::newRow("settings wipe refused, filtered") << true << false << "$RST=*" << refused;
        QTest::newRow("setting write refused") << false << false << "$10=0" << refused;
        QTest::newRow("setting write allowed") << false << true << "$10=0"
                                               << "$10=0";
        // $C stores no setting, but it toggles a state in which the board checks lines without
        // moving, so the rest of the job would run without motion.
        QTest::newRow("check mode refused") << false << false << "$C" << refused;
        // The test for '$' must look past a leading comment. Judged by its first character this
        // would pass as G-code, and the setting would be written.
        QTest::newRow("behind a comment still the board's")
            << true << false << "(setup) $130=10" << refused;
    }

    void systemLines()
    {
        QFETCH(bool, filter);
        QFETCH(bool, allow);
        QFETCH(QString, fileLine);
        QFETCH(QString, sent);
        Job g;
        g.board.generation = grbl::Generation::V11;
        g.options.filterFileCommands = filter;
        g.options.allowSettingsLines = allow;
        // The limiter and the precision reduction are both on to show that they leave '$' lines
        // alone: compaction would turn "$J=G91 X5 F100" into a line without spaces.
        g.options.zRateLimit = true;
        g.options.reducePrecisionForLongLines = true;
        const PreparedLine prepared = g.prepare(fileLine);
        QCOMPARE(prepared.lines, sent.isEmpty() ? QStringList{} : QStringList{sent});
        // An empty sent column marks a row that must be refused. The message quotes the file line
        // trimmed but with its comment, and only its beginning is compared, so how it goes on is
        // not fixed here.
        if (sent.isEmpty())
            QVERIFY2(prepared.rejection.startsWith(
                         QStringLiteral("'%1' would change the board's").arg(fileLine.trimmed())),
                     qPrintable(prepared.rejection));
        else
            QCOMPARE(prepared.rejection, QString());
        QCOMPARE(prepared.filterNotes, QStringList{});
    }

    // What goes out fits the board's line buffer as the firmware counts it (spaces
    // and comments left out): a long line loses its comments, a comment line goes
    // away, and a line whose words alone do not fit is refused instead of cut.
    void lineBuffer_data()
    {
        // The limit counts characters without spaces and comments, but a long comment is cut all
        // the same. Only the words can cause a refusal, since they cannot be shortened without
        // changing the move.
        QTest::addColumn<int>("lineChars");
        QTest::addColumn<QString>("fileLine");
        QTest::addColumn<QString>("sent");
        QTest::addColumn<int>("used"); // of a refused line: its characters
        const QString comment = "(" + QString(300, 'c') + ")";
        // Without spaces the first part counts 2 + 8 + 8 + 5 = 23 and each Z word 13, so five of
        // them bring it to 88: over 79, within 255.
        const QString words = "G1 X10.0000 Y10.0000 F1000" + QString(" Z-5.000000000").repeated(5);
        QTest::newRow("short line as written") << 79 << "G1 X1 (note)"
                                               << "G1 X1 (note)" << 0;
        QTest::newRow("long comment cut from a move") << 79 << "G1 X1 " + comment << "G1 X1" << 0;
        QTest::newRow("long comment line goes away") << 79 << comment << "" << 0;
        QTest::newRow("long ';' comment line goes away")
            << 79 << "; " + QString(300, 'c') << "" << 0;
        // 104 characters as written but 4 as counted, so the line goes out with all its spaces.
        QTest::newRow("spaces do not count") << 79 << "G1" + QString(100, ' ') + "X1"
                                             << "G1" + QString(100, ' ') + "X1" << 0;
        QTest::newRow("words too long refused") << 79 << words << "" << 88;
        QTest::newRow("the same fits grblHAL") << 255 << words << words << 0;
        // G1X and 76 digits make exactly 79. The limit is inclusive: a full buffer is accepted.
        QTest::newRow("exactly full")
            << 79 << "G1X" + QString(76, '1') << "G1X" + QString(76, '1') << 0;
        // The comment stands inside the number and is left out of the count, while the digit after
        // it is not: 3 + 76 + 1 = 80, one too many.
        QTest::newRow("one over") << 79 << "G1X" + QString(76, '1') + " (c)" + "2"
                                  << "" << 80;
    }

    void lineBuffer()
    {
        QFETCH(int, lineChars);
        QFETCH(QString, fileLine);
        QFETCH(QString, sent);
        QFETCH(int, used);
        Job g;
        g.board.generation = grbl::Generation::V09;
        g.board.lineChars = lineChars;
        const PreparedLine prepared = g.prepare(fileLine);
        QCOMPARE(prepared.lines, sent.isEmpty() ? QStringList{} : QStringList{sent});
        // Zero marks the rows that must be accepted. For the others the end of the message is
        // compared, which holds both the count and the limit.
        if (used == 0)
            QCOMPARE(prepared.rejection, QString());
        else
            QVERIFY2(prepared.rejection.endsWith(
                         QStringLiteral("holds %1 characters once spaces and comments are left "
                                        "out; the board's line buffer holds %2")
                             .arg(used)
                             .arg(lineChars)),
                     qPrintable(prepared.rejection));
    }

    // The line is first compacted, without spaces or comments. While it is too long, the word with
    // the most decimals loses its last one, the first word winning a tie; digits are cut off, not
    // rounded, and one decimal stays.
    void precision_data()
    {
        QTest::addColumn<int>("bufferLen");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QString>("report");

        // Compacted it has 24 characters for a limit of 20, so four digits go: X from 5 decimals
        // to 4, X again on the tie with Y, then Y to 3, then X on the next tie. That leaves X10.12
        // and Y20.123.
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
        QTest::newRow("words after a comment kept") << 1000 << "G1 X1 (note) Y2 ; end"
                                                    << "G1X1Y2"
                                                    << "";
        // Both words are down to one decimal, so there is nothing to cut. The line goes out
        // compacted at 10 characters, over the limit of 5, and without a report.
        QTest::newRow("no candidates") << 5 << "G1 X1.5 Y2.5"
                                       << "G1X1.5Y2.5"
                                       << "";
        QTest::newRow("system command untouched") << 5 << "$J=G91 X1.2345"
                                                  << "$J=G91 X1.2345"
                                                  << "";
        // A line that begins with a digit is not compacted at all: even its spaces stay.
        QTest::newRow("digit first untouched") << 5 << "10 G1 X1.2345"
                                               << "10 G1 X1.2345"
                                               << "";
        // 18 characters shrink to 14 when each word is down to one decimal, which is still above
        // 10. The line goes out in that form, and the report says that the reduction was not
        // enough.
        QTest::newRow("insufficient") << 10 << "G1 X1.25 Y2.75 Z0.125"
                                      << "G1X1.2Y2.7Z0.1"
                                      << "Error, insufficent reduction 'G1X1.2Y2.7Z0.1'";
        // F gives up digits like an axis word. X drops from 4 decimals to 2, loses the tie at 2 as
        // the first word, and then F follows: 16 characters become 12.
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

        Job g;
        g.options.reducePrecisionForLongLines = true;
        // This limit sets how far digits are cut. It is separate from the lineChars of the board,
        // which refuses a line and keeps its default here.
        g.options.grblLineBufferLen = bufferLen;
        const PreparedLine prepared = g.prepare(line);
        QCOMPARE(prepared.lines, QStringList{sent});
        QCOMPARE(prepared.precisionReports, report.isEmpty() ? QStringList{} : QStringList{report});
    }

    // Rows run as one job, the limiter's memory carried from line to line; the
    // limit is F100 and the options' XY rate F2000. Where the file has not set a
    // Z that holds, a split's direction is judged from the reported position.
    void zRate_data()
    {
        QTest::addColumn<QStringList>("fileLines");
        QTest::addColumn<double>("workZ");
        QTest::addColumn<double>("machineZ");
        QTest::addColumn<QStringList>("sent");

        // A rapid ignores F, so the move has to become a G1 before a feed can limit it.
        QTest::newRow("rapid Z becomes a limited feed")
            << QStringList{"G0 Z5"} << 0.0 << 0.0 << QStringList{"G1 Z5 F100"};
        // After the first line the board is in G1 at F100, while the file believes it is in G0.
        // The bare X0 Y0 would crawl at F100, so G0 is put back, with the XY rate since the file
        // has set no feed.
        QTest::newRow("rapid mode given back") << QStringList{"G0 Z5", "X0 Y0"} << 0.0 << 0.0
                                               << QStringList{"G1 Z5 F100", "G0 X0 Y0 F2000"};
        // The file set F400 and does not repeat it. Once the limiter has sent F100, the next XY
        // move must carry F400 again or it would run at the limit.
        QTest::newRow("file feed given back after a Z move")
            << QStringList{"G1 X0 F400", "G1 Z-1", "X5"} << 0.0 << 0.0
            << QStringList{"G1 X0 F400", "G1 Z-1 F100", "X5 F400"};
        // Z rises from 0 to 5 and goes first. The XY half already brings F400 back, so nothing is
        // pending and the last line passes unchanged.
        QTest::newRow("file feed kept over a split")
            << QStringList{"G1 X0 Y0 F400", "G1 X10 Y10 Z5", "G1 X20"} << 0.0 << 0.0
            << QStringList{"G1 X0 Y0 F400", "G1 Z5 F100", "G1 X10 Y10 F400", "G1 X20"};
        // The first line leaves a rate to give back. The split's XY half carries the file's F500,
        // which settles that, so G1 X20 gets no F of its own.
        QTest::newRow("a split with the file's F clears the pending rate")
            << QStringList{"G0 Z5", "G1 X10 Y10 Z6 F500", "G1 X20"} << 0.0 << 0.0
            << QStringList{"G1 Z5 F100", "G1 Z6 F100", "G1 X10 Y10 F500", "G1 X20"};
        QTest::newRow("an F alone clears the pending rate")
            << QStringList{"G0 Z5", "F300", "G1 X1"} << 0.0 << 0.0
            << QStringList{"G1 Z5 F100", "F300", "G1 X1"};
        QTest::newRow("XY feed with its own rate clears the restore")
            << QStringList{"G0 Z5", "G1 X10 F300", "G1 X20"} << 0.0 << 0.0
            << QStringList{"G1 Z5 F100", "G1 X10 F300", "G1 X20"};
        // Z falls from 5 to 0.5, so the tool crosses at the upper height and goes down last. That
        // leaves the board in G1 at F100, and the next bare move needs both G0 and a rate.
        QTest::newRow("down: XY first, then Z")
            << QStringList{"G0 Z5", "G0 X50 Y50 Z0.5", "X0 Y0"} << 0.0 << 0.0
            << QStringList{"G1 Z5 F100", "G0 X50 Y50", "G1 Z0.5 F100", "G0 X0 Y0 F2000"};
        // Z rises from -1 to 5, so the tool leaves the work before it crosses. The feed given back
        // is F50, the last one the file set; the XY rate stands in only where the file has none.
        QTest::newRow("up: Z first, then XY")
            << QStringList{"G1 Z-1 F50", "G0 X0 Y0 Z5"} << 0.0 << 0.0
            << QStringList{"G1 Z-1 F50", "G1 Z5 F100", "G0 X0 Y0 F50"};
        // Each half gets one F: the file's own stays with the XY words, and the limit takes its
        // place in the Z half, where the F stood.
        QTest::newRow("feed before the axes, going down")
            << QStringList{"G1 F500 X10 Z-1"} << 0.0 << 0.0
            << QStringList{"G1 F500 X10", "G1 F100 Z-1"};
        // The split turns the helix into a flat arc followed by a straight plunge in G1. The next
        // line relies on G2 being still in force, so both the arc mode and F300 go back in front
        // of it.
        QTest::newRow("helix down gives the arc mode back")
            << QStringList{"G1 F300", "G2 X10 Y0 Z-1 I5", "X0 Y0 I-5"} << 0.0 << 0.0
            << QStringList{"G1 F300", "G2 X10 Y0 I5", "G1 Z-1 F100", "G2 X0 Y0 I-5 F300"};
        // In G91 the Z word is itself the distance, so its sign gives the direction and no
        // starting height is needed.
        QTest::newRow("incremental down") << QStringList{"G91", "G0 X10 Z-2"} << 0.0 << 0.0
                                          << QStringList{"G91", "G0 X10", "G1 Z-2 F100"};
        QTest::newRow("incremental up, modal words in both halves")
            << QStringList{"G91 G0 X10 Z2"} << 0.0 << 0.0
            << QStringList{"G91 G1 Z2 F100", "G91 G0 X10 F2000"};
        // From work Z 10 a move to Z5 goes down, so XY comes first. Were the start taken as 0, it
        // would count as a rise and the tool would go down before crossing.
        QTest::newRow("the Z the job starts from when the file has set none")
            << QStringList{"G0 X1 Z5"} << 10.0 << 0.0 << QStringList{"G0 X1", "G1 Z5 F100"};
        // The limit and the XY rate are millimetres a minute; in G20 the lines carry
        // them in inches, and the file's inch feeds are compared in inches.
        QTest::newRow("inches: the start's Z, the limit and the XY rate converted")
            << QStringList{"G20", "G0 X1 Z0.5"} << 10.0 << 0.0
            << QStringList{"G20", "G1 Z0.5 F3.937", "G0 X1 F78.7402"};
        // F100 in inches is 2540 mm a minute, far above the limit. Compared as a bare number it
        // would equal the limit of 100 and pass; the limit itself becomes 100 / 25.4 = 3.937.
        QTest::newRow("inches: a feed above the limit")
            << QStringList{"G20", "G1 Z-0.2 F100"} << 0.0 << 0.0
            << QStringList{"G20", "G1 Z-0.2 F3.937"};
        QTest::newRow("inches: a feed below the limit untouched")
            << QStringList{"G20", "G1 Z-0.2 F3"} << 0.0 << 0.0 << QStringList{"G20", "G1 Z-0.2 F3"};
        // G53 counts from the machine Z: -50 to -10 is a rise, although -10 lies below the work Z
        // of -5. G53 holds for one block only, so both halves must carry it.
        QTest::newRow("machine coordinates against the machine Z")
            << QStringList{"G53 G0 X0 Z-10"} << -5.0 << -50.0
            << QStringList{"G53 G1 Z-10 F100", "G53 G0 X0 F2000"};
        // After a touch-off the Z the file set holds, not the one reported before.
        QTest::newRow("G92 touch-off: a rise stays a rise")
            << QStringList{"G0 Z5", "G92 Z10", "G0 X10 Z12"} << 20.0 << 20.0
            << QStringList{"G1 Z5 F100", "G92 Z10", "G1 Z12 F100", "G0 X10 F2000"};
        // G10 L20 makes the current height Z10, so Z12 is 2 up. Compared with the reported work Z
        // of 20 it would be a fall, and XY would wrongly go first.
        QTest::newRow("G10 L20 touch-off: a rise stays a rise")
            << QStringList{"G0 Z5", "G10 L20 P1 Z10", "G0 X10 Z12"} << 20.0 << 20.0
            << QStringList{"G1 Z5 F100", "G10 L20 P1 Z10", "G1 Z12 F100", "G0 X10 F2000"};
        // An arc whose plane holds Z keeps its shape, at the limit.
        QTest::newRow("G18 arc limited by its feed")
            << QStringList{"G1 F300", "G18 G2 X5 Z-5 I5 K0", "G17 G1 X10"} << 0.0 << 0.0
            << QStringList{"G1 F300", "G18 G2 X5 Z-5 I5 K0 F100", "G17 G1 X10 F300"};
        // The file's F500 is replaced, not followed by a second F. The arc is not split, because
        // taking Z out of a plane that holds it would change the curve.
        QTest::newRow("G19 arc with its own feed") << QStringList{"G19 G3 Y5 Z5 J5 K0 F500"} << 0.0
                                                   << 0.0 << QStringList{"G19 G3 Y5 Z5 J5 K0 F100"};
        QTest::newRow("G18 arc below the limit untouched")
            << QStringList{"G18 G2 X5 Z-5 I5 K0 F50"} << 0.0 << 0.0
            << QStringList{"G18 G2 X5 Z-5 I5 K0 F50"};
        QTest::newRow("G 0 read as G0")
            << QStringList{"G 0 Z5"} << 0.0 << 0.0 << QStringList{"G1 Z5 F100"};
        // The rapid's F50 is below the limit, so the Z half uses it instead of F100. The XY half
        // keeps the file's spelling G00 and needs no feed put back.
        QTest::newRow("G00 split like G0")
            << QStringList{"G00 X1 Z1 F50"} << 0.0 << 0.0 << QStringList{"G1 Z1 F50", "G00 X1"};
        QTest::newRow("lower case")
            << QStringList{"g0 z5"} << 0.0 << 0.0 << QStringList{"G1 Z5 F100"};
        QTest::newRow("slow Z feed untouched")
            << QStringList{"G1 Z-1 F50"} << 0.0 << 0.0 << QStringList{"G1 Z-1 F50"};
        QTest::newRow("no restore pending")
            << QStringList{"G1 X10"} << 0.0 << 0.0 << QStringList{"G1 X10"};
        // Words are found by their letters, not by the spaces between them. The halves are written
        // with spaces, and the F is moved to the end of the XY half.
        QTest::newRow("compacted line read at its letters")
            << QStringList{"G1X10Y10Z-1F500"} << 0.0 << 0.0
            << QStringList{"G1 X10 Y10 F500", "G1 Z-1 F100"};
        // The line holds X, Y and Z but sets coordinates; splitting it or adding an F would change
        // an origin line that moves nothing.
        QTest::newRow("origin setting is not a move")
            << QStringList{"G92 X0 Y0 Z0"} << 0.0 << 0.0 << QStringList{"G92 X0 Y0 Z0"};
        QTest::newRow("probe is not a move")
            << QStringList{"G38.2 Z-10 F50"} << 0.0 << 0.0 << QStringList{"G38.2 Z-10 F50"};
        // Appended at the very end, the F would be part of the comment and the board would move at
        // its old feed, so it goes in before the ';'.
        QTest::newRow("feed stays outside a trailing comment")
            << QStringList{"G0 Z5 ; up"} << 0.0 << 0.0 << QStringList{"G1 Z5 F100 ; up"};
    }

    void zRate()
    {
        QFETCH(QStringList, fileLines);
        QFETCH(double, workZ);
        QFETCH(double, machineZ);
        QFETCH(QStringList, sent);

        Job g;
        g.options.zRateLimit = true;
        g.startAt(workZ, machineZ);
        const QStringList lines = prepareAll(g, fileLines);
        QCOMPARE(lines, sent);
        // A limited line that kept its old F or G0 beside the new word would be rejected by the
        // board; this check covers each row, whatever its expected text.
        verifyOneWordEach(lines);
    }

    // A split needs the way Z goes; after a probe or homing the file has not said
    // where Z is, and the line is refused: the job stops before it.
    void zRateRefusesAnUnknownStart_data()
    {
        QTest::addColumn<QStringList>("fileLines");
        QTest::addColumn<QStringList>("sent");
        // Where a probe stops depends on where it meets the work, so neither Z5 from before nor
        // the Z-10 it aimed at says where the tool is now.
        QTest::newRow("after a probe") << QStringList{"G0 Z5", "G38.2 Z-10 F50", "G0 X1 Z2"}
                                       << QStringList{"G1 Z5 F100", "G38.2 Z-10 F50"};
        QTest::newRow("after homing") << QStringList{"$H", "G0 X1 Z2"} << QStringList{"$H"};
    }

    void zRateRefusesAnUnknownStart()
    {
        QFETCH(QStringList, fileLines);
        QFETCH(QStringList, sent);
        Job g;
        g.options.zRateLimit = true;
        g.startAt(0, 0);
        QStringList lines;
        // Keeps the result of the last line, the one each row expects to be refused; the lines
        // before it must come through as usual.
        PreparedLine last;
        for (const QString &line : fileLines) {
            last = g.prepare(line);
            lines << last.lines;
        }
        QCOMPARE(lines, sent);
        QCOMPARE(last.rejection, QStringLiteral("the Z-rate limit must split '%1', and the file "
                                                "has not said where Z is since it probed or "
                                                "homed: give Z a move of its own first")
                                     .arg(fileLines.last()));
        // A move of Z alone needs no way: it is limited.
        QCOMPARE(g.prepare(QStringLiteral("G0 Z2")).lines, QStringList{"G1 Z2 F100"});
    }

    // The report shows the lines as they go out.
    void zRateMessages_data()
    {
        QTest::addColumn<QStringList>("fileLines");
        QTest::addColumn<QStringList>("messages");
        // The message shows the file's line and then the lines sent for it, separated by commas.
        QTest::newRow("split") << QStringList{"G0 X10 Y10 Z5"}
                               << QStringList{"Z-Rate Limit: [G0 X10 Y10 Z5]=>"
                                              "[G1 Z5 F100,G0 X10 Y10 F2000]"};
        QTest::newRow("slow rapid split")
            << QStringList{"G0 X1 Z1 F50"}
            << QStringList{"Z-Rate Limit: [G0 X1 Z1 F50]=>[G1 Z1 F50,G0 X1]"};
        // A line that only gets its mode and rate back has a message of its own kind, so a reader
        // can tell it from a limited one.
        QTest::newRow("given back") << QStringList{"G0 Z5", "X0 Y0"}
                                    << QStringList{"Z-Rate Limit: [G0 Z5]=>[G1 Z5 F100]",
                                                   "XY-Rate Limit FIX: [X0 Y0]=>[G0 X0 Y0 F2000]"};
        // F50 is below the limit and leaves nothing to give back, so neither line is changed or
        // reported.
        QTest::newRow("nothing to limit") << QStringList{"G1 Z-1 F50", "G1 X1"} << QStringList{};
    }

    void zRateMessages()
    {
        QFETCH(QStringList, fileLines);
        QFETCH(QStringList, messages);
        Job g;
        g.options.zRateLimit = true;
        QStringList got;
        prepareAll(g, fileLines, &got);
        QCOMPARE(got, messages);
    }

    // A tool change (M6) the board cannot make: the rest of its line goes out
    // without it, with the tool it names (or the one chosen before), the name the
    // file gives it and what starts the spindle and coolant again as they were.
    void toolChange_data()
    {
        // These lines run first and set the memory that M6 draws on: the chosen tool, a comment
        // that may name it, and the spindle and coolant state.
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("fileLine");
        QTest::addColumn<bool>("filter");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<int>("tool");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("restart");
        QTest::newRow("tool and name on the line")
            << QStringList{} << "T2 M6 (6 mm end mill)" << false << QStringList{"T2"} << 2
            << "6 mm end mill" << QStringList{};
        QTest::newRow("name on the line before")
            << QStringList{"G0 Z10", "(6 mm end mill)"} << "T2 M06" << false << QStringList{"T2"}
            << 2 << "6 mm end mill" << QStringList{};
        // A comment names the tool only from the M6 line itself or the line just before. Here a
        // move stands between, so the name stays empty.
        QTest::newRow("a comment before a move names nothing")
            << QStringList{"(roughing)", "G0 Z10"} << "T2 M6" << false << QStringList{"T2"} << 2
            << "" << QStringList{};
        // Nothing but the M6 is on the line, so no line goes out, yet the change is still reported
        // with tool 3 from the line before.
        QTest::newRow("tool chosen on a line of its own")
            << QStringList{"T3"} << "M6 ; drill" << false << QStringList{} << 3 << "drill"
            << QStringList{};
        // -1 stands for no known tool. It cannot be mistaken for tool 0, which is a valid number.
        QTest::newRow("no tool chosen")
            << QStringList{} << "M6" << false << QStringList{} << -1 << "" << QStringList{};
        // The spindle comes back with its speed in one line, before the coolant, and both are
        // built from the state, not copied from the file: in the next row S500 M4 returns as M4
        // S500.
        QTest::newRow("spindle and flood back")
            << QStringList{"M3 S12000", "M8"} << "T1 M6" << false << QStringList{"T1"} << 1 << ""
            << QStringList{"M3 S12000", "M8"};
        QTest::newRow("reverse spindle and mist back")
            << QStringList{"S500 M4", "M7"} << "m 6 t4" << false << QStringList{"T4"} << 4 << ""
            << QStringList{"M4 S500", "M7"};
        // The restart follows the state at the change. M5 and M9 have ended what M3 started, so
        // nothing is switched on after the pause.
        QTest::newRow("spindle stopped before stays stopped")
            << QStringList{"M3 S1000", "M5 M9"} << "T2 M6" << false << QStringList{"T2"} << 2 << ""
            << QStringList{};
        QTest::newRow("with the filter, no note of a removed M6")
            << QStringList{} << "N40 T2 M6 (end mill)" << true << QStringList{"T2"} << 2
            << "end mill" << QStringList{};
        // Grbl takes tools 0 to 255: a number beyond names no tool (and was an
        // undefined conversion to int).
        QTest::newRow("a tool number no board takes")
            << QStringList{"T3"} << "T9000000000 M6" << false << QStringList{"T9000000000"} << -1
            << "" << QStringList{};
        QTest::newRow("the rest of the line kept")
            << QStringList{} << "G0 Z20 T5 M6" << false << QStringList{"G0 Z20 T5"} << 5 << ""
            << QStringList{};
    }

    void toolChange()
    {
        QFETCH(QStringList, before);
        QFETCH(QString, fileLine);
        QFETCH(bool, filter);
        QFETCH(QStringList, sent);
        QFETCH(int, tool);
        QFETCH(QString, name);
        QFETCH(QStringList, restart);
        Job g;
        g.board.generation = grbl::Generation::V11;
        g.options.filterFileCommands = filter;
        prepareAll(g, before);
        const PreparedLine prepared = g.prepare(fileLine);
        QCOMPARE(prepared.lines, sent);
        // Checked before the members below are read: without a tool change there would be nothing
        // behind the arrow.
        QVERIFY(prepared.toolChange);
        QCOMPARE(prepared.toolChange->tool, tool);
        QCOMPARE(prepared.toolChange->name, name);
        QCOMPARE(prepared.toolChange->restart, restart);
        QCOMPARE(prepared.filterNotes, QStringList{});
        QVERIFY(!prepared.toolChangeSkipped);

        // Skipped, as for a dry run: the rest goes, and no pause.
        Job skip;
        skip.board.generation = grbl::Generation::V11;
        // Without the pause M6 is still taken out and the same lines go out; the flag for a
        // skipped change is then the only sign that the file asked for one.
        skip.options.pauseForToolChange = false;
        skip.options.filterFileCommands = filter;
        prepareAll(skip, before);
        const PreparedLine skipped = skip.prepare(fileLine);
        QCOMPARE(skipped.lines, sent);
        QVERIFY(!skipped.toolChange);
        QVERIFY(skipped.toolChangeSkipped);
    }

    // The moves to the tool-change position raise the tool before it crosses and
    // leave the file's units and distance mode as they were.
    void toolChangeMoves_data()
    {
        // The enum is passed as its int value, which needs no metatype of its own, and is cast
        // back in the test.
        QTest::addColumn<int>("at");
        QTest::addColumn<double>("machineZ");
        QTest::addColumn<bool>("inches");
        QTest::addColumn<bool>("incremental");
        QTest::addColumn<QStringList>("moves");
        using At = ControlParams::ToolChangeAt;
        QTest::newRow("here") << int(At::Here) << -5.0 << false << false << QStringList{};
        // G91 with Z0 makes the way point the current place, so the first line lifts Z alone. G90
        // then restores the file's mode before G28 moves the other axes.
        QTest::newRow("G28") << int(At::G28) << -5.0 << false << false
                             << QStringList{"G91 G28 Z0", "G90 G28"};
        // The file is in G91 already, so the second line has no G90: adding one would make the
        // file's next distances absolute.
        QTest::newRow("G30 from G91")
            << int(At::G30) << -5.0 << false << true << QStringList{"G91 G30 Z0", "G30"};
        // The point's machine Z of -2 is above -20, so the tool rises first. From 0, as in the
        // next row, it lies below, so crossing at the present height comes first.
        QTest::newRow("point above: up, then across")
            << int(At::Point) << -20.0 << false << false
            << QStringList{"G53 G0 Z-2", "G53 G0 X10 Y150.5"};
        QTest::newRow("point below: across, then down")
            << int(At::Point) << 0.0 << false << false
            << QStringList{"G53 G0 X10 Y150.5", "G53 G0 Z-2"};
        // The point is in millimetres, so G21 must be in force before its first coordinate, and
        // G20 at the end gives the file its inches back.
        QTest::newRow("point from an inch file")
            << int(At::Point) << -20.0 << true << false
            << QStringList{"G21 G53 G0 Z-2", "G53 G0 X10 Y150.5", "G20"};
    }

    void toolChangeMoves()
    {
        QFETCH(int, at);
        QFETCH(double, machineZ);
        QFETCH(bool, inches);
        QFETCH(bool, incremental);
        QFETCH(QStringList, moves);
        ControlParams options;
        options.toolChangeAt = ControlParams::ToolChangeAt(at);
        options.toolChangePoint[0] = 10;
        options.toolChangePoint[1] = 150.5;
        options.toolChangePoint[2] = -2;
        gcode::Modes modes;
        modes.inches = inches;
        modes.incremental = incremental;
        QCOMPARE(lineprep::toolChangeMoves(options, machineZ, modes), moves);
    }

    // Where the program left the board in G0 behind the file's back, the file's
    // motion mode goes back on its next line that moves without one of its own.
    void motionGivenBack_data()
    {
        QTest::addColumn<QStringList>("fileLines");
        QTest::addColumn<QStringList>("sent");
        // The mode goes back once. After G1 is on the first move the board has it again, so X6
        // needs nothing.
        QTest::newRow("next move") << QStringList{"X5 Y5", "X6"} << QStringList{"G1 X5 Y5", "X6"};
        // Lines without axis words neither take the mode nor use it up; it waits for the Z-1.
        QTest::newRow("after a line that moves nothing")
            << QStringList{"M3 S1000", "F200", "Z-1"} << QStringList{"M3 S1000", "F200", "G1 Z-1"};
        // The file's own G0 replaces what was waiting. Giving G1 back to the X2 after it would
        // turn a rapid into a feed move.
        QTest::newRow("a move with its own mode")
            << QStringList{"G0 X1", "X2"} << QStringList{"G0 X1", "X2"};
    }

    void motionGivenBack()
    {
        QFETCH(QStringList, fileLines);
        QFETCH(QStringList, sent);
        Job g;
        // Set by hand here, as if the program had just moved the machine in G0 between two lines
        // of a file that was in G1.
        g.memory.motionToGiveBack = gcode::Motion::Linear;
        QCOMPARE(prepareAll(g, fileLines), sent);
    }

    void zRateUsesConfiguredRates()
    {
        Job g;
        g.options.zRateLimit = true;
        // A fraction and a rate other than the default show that the options' values reach the
        // lines, and that F12.5 is not rounded.
        g.options.zRateLimitAmount = 12.5;
        g.options.xyRateAmount = 1500;
        // A job starts in G0, as the board does after its reset.
        QCOMPARE(prepareAll(g, {"X1 Z2"}), QStringList({"G1 Z2 F12.5", "G0 X1 F1500"}));

        // Options in inches a minute, for a file in millimetres.
        Job inches;
        inches.options.zRateLimit = true;
        // This option gives the unit of the rates too: 4 inches a minute times 25.4 is the F101.6
        // expected for a file in millimetres.
        inches.options.useMMForManualCommands = false;
        inches.options.zRateLimitAmount = 4;
        QCOMPARE(prepareAll(inches, {"G0 Z5"}), QStringList{"G1 Z5 F101.6"});
    }

    // Limiting runs first and compaction applies to each line it produces, so the
    // lines that go out are limited, compact and within the line buffer.
    void precisionAndZRateTogether()
    {
        Job g;
        g.options.filterFileCommands = true;
        g.options.reducePrecisionForLongLines = true;
        // Small enough that the XY half still needs cutting after the split, so both steps have
        // work to do on one line.
        g.options.grblLineBufferLen = 20;
        g.options.zRateLimit = true;
        const PreparedLine first = g.prepare(QStringLiteral("g1 x10.12345 y20.1234 z-1.5 f500"));
        // Z falls from 0 to -1.5, so XY goes first. That half has 23 characters when compacted,
        // and three digits go, two from X and one from Y, to reach 20. The Z half has 11 and keeps
        // its digits.
        QCOMPARE(first.lines, QStringList({"G1X10.123Y20.123F500", "G1Z-1.5F100"}));
        // The message shows the line as the filter left it, in upper case and spaced, and the
        // halves with all their digits, because it is made before compaction.
        QCOMPARE(first.zRateMessage, QStringLiteral("Z-Rate Limit: [G1 X10.12345 Y20.1234 Z-1.5 "
                                                    "F500]=>[G1 X10.12345 Y20.1234 F500,G1 "
                                                    "Z-1.5 F100]"));
        QCOMPARE(first.precisionReports, QStringList{"Precision reduced 'G1X10.123Y20.123F500'"});

        // The rate is still waiting after this second Z move: the F500 of the first line returns
        // on the XY move below, compacted like the rest.
        QCOMPARE(g.prepare(QStringLiteral("G0Z2")).lines, QStringList{"G1Z2F100"});
        QCOMPARE(g.prepare(QStringLiteral("G1X5Y5")).lines, QStringList{"G1X5Y5F500"});
    }

    void precisionAndZRateWithoutFilter()
    {
        Job g;
        g.options.reducePrecisionForLongLines = true;
        g.options.zRateLimit = true;
        // Without the filter nothing has put spaces between the words, so the limiter has to take
        // the compact line apart itself.
        QCOMPARE(prepareAll(g, {"G0X10Y10Z5"}), QStringList({"G1Z5F100", "G0X10Y10F2000"}));
    }
};

// The tests need no window, so the main function made here starts without a GUI. The moc file is
// included below because the Q_OBJECT class stands in this source file, and its generated code
// needs the full class.
QTEST_GUILESS_MAIN(TestLinePreparation)
#include "tst_linepreparation.moc"
