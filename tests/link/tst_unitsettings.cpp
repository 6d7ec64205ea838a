/*
 * Checks how the worker keeps units in step by looking at three things: the bytes it writes, the
 * signals it emits and the facts it stores. The two scan tests feed reply texts straight into a
 * bare GCodeProbe, while the others attach it to a simulated board through SimRig. Those tests
 * share a pattern: bring board and options into a known state, discard the bytes or create the
 * spies, make one call, then compare. The order matters, because newBytes() hands out only what
 * was written since it was last called and a spy counts only signals emitted after it was made.
 */
#include "common/metatypes.h"
#include "common/platformtime.h"
#include "support/simrig.h"
#include "support/spyargs.h"

#include <QSignalSpy>
#include <QTest>

#include <algorithm>

// Keeping the board's parser and report units in line with the millimetre
// option, the board's settings replies, and the small control commands.
class TestUnitSettings : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this once before the first test. The meta types have to be registered by then,
    // since the spies store signal arguments as variants and the listing tests read
    // QList<BoardSetting> back out of them.
    void initTestCase()
    {
        registerSharedMetaTypes();
        platform::setTimeScale(0);
    }

    // Rows for the parser half of the mismatch flag. Where the reply is a parser state, "before"
    // is the opposite of the expected result, so a scan that left the flag alone would fail. Where
    // it is not, both are equal, because such a reply must not touch the flag.
    void parserState_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("optionMm");
        QTest::addColumn<bool>("before");
        QTest::addColumn<bool>("mismatch");

        const QString inches = "[G0 G54 G17 G20 G90 G94 M0 M5 M9 T0 F250.000]";
        const QString mm = "[G0 G54 G17 G21 G90 G94 M0 M5 M9 T0 F0. S0.]";
        QTest::newRow("inches, option mm") << inches << true << false << true;
        QTest::newRow("inches, option inches") << inches << false << true << false;
        QTest::newRow("mm, option mm") << mm << true << true << false;
        QTest::newRow("mm, option inches") << mm << false << false << true;
        // A parser state that names neither G20 nor G21 does not count as millimetres, so with the
        // mm option it raises the flag.
        QTest::newRow("no unit word") << "[G0 G54 G17 G90]" << true << false << true;
        QTest::newRow("not a parser state") << "ok" << true << true << true;
        QTest::newRow("not a parser state, kept clear") << "Grbl 0.9j" << true << false << false;
        // "G200" is not the inches word.
        QTest::newRow("word match is exact") << "[G200 G21]" << true << true << false;
        // On 1.1 the state opens with "GC:" joined to the first word. The unit word must be found
        // behind that prefix just as in the older form.
        QTest::newRow("1.1 inches, option mm")
            << "[GC:G0 G54 G17 G20 G90 G94 M5 M9 T0 F0 S0]" << true << false << true;
        QTest::newRow("1.1 mm, option mm")
            << "[GC:G0 G54 G17 G21 G90 G94 M5 M9 T0 F0 S0]" << true << true << false;
        QTest::newRow("offsets are no parser state")
            << "[G54:0.000,0.000,0.000]" << true << true << true;
    }

    void parserState()
    {
        QFETCH(QString, reply);
        QFETCH(bool, optionMm);
        QFETCH(bool, before);
        QFETCH(bool, mismatch);

        GCodeProbe g;
        g.options().useMMForManualCommands = optionMm;
        // The flag is seeded by hand and no board is attached, so the scan of this one reply is
        // all that can change it.
        g.unitsMismatch().parser = before;
        g.scanParserState(reply);
        QCOMPARE(g.unitsMismatch().parser, mismatch);
    }

    // The report units come from setting 13 of a listing of 0.8c and later.
    void settingsReply_data()
    {
        // As with the parser rows, "before" is the opposite of the result wherever the reply holds
        // setting 13, and equal to it wherever the setting is absent.
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("before");
        QTest::addColumn<bool>("inches");

        // The listing ends with $130, which begins with the same characters as $13. In the mm row
        // $13 is 0 and $130 is 200.000, so mistaking the second for the first would turn the
        // expected false into true.
        const QString listing09 = "$11=0.010 (junction deviation, mm)\r\n$12=0.002 (arc tolerance, "
                                  "mm)\r\n$13=%1 (report inches, bool)\r\n$130=200.000 (x max "
                                  "travel, mm)\r\nok\r\n";
        QTest::newRow("mm reports") << listing09.arg(0) << true << false;
        QTest::newRow("inch reports") << listing09.arg(1) << false << true;
        QTest::newRow("older listing") << "$12=3 (n-decimals, int)\r\n$13=1 (report inches, "
                                          "bool)\r\n$14=1 (auto start, bool)\r\nok\r\n"
                                       << false << true;
        // 1.1 boards list bare values.
        QTest::newRow("bare listing") << "$12=0.002\r\n$13=1\r\n$20=0\r\nok\r\n" << false << true;
        QTest::newRow("bare listing, mm") << "$13=0\r\nok\r\n" << true << false;
        // A listing without the setting leaves the units as they were.
        QTest::newRow("partial listing without 13") << "$10=1\n$30=1000\nok\n" << true << true;
        // Here $130 stands alone with the value 1.000. Matching the number by its first digits
        // would read this as inches, but the units must stay as they were.
        QTest::newRow("no setting 13") << "$130=1.000 (x max travel, mm)\r\nok\r\n"
                                       << false << false;
        QTest::newRow("value other than 0 means inches") << "$13=true (report inches, bool)\r\n"
                                                         << false << true;
    }

    void settingsReply()
    {
        QFETCH(QString, reply);
        QFETCH(bool, before);
        QFETCH(bool, inches);

        GCodeProbe g;
        // No board has introduced itself here, so the generation is set by hand; how the listing
        // is read depends on it.
        g.facts().generation = grbl::Generation::V09;
        g.facts().reportsInches = before;
        g.scanSettingsReply(reply);
        QCOMPARE(g.facts().reportsInches, inches);
    }

    // The board is first put in the given units, then checked against the option.
    // The parser follows the option; setting 13 is the board's and is never written:
    // the labels follow it, and the window is asked once whether to change it.
    void checkAndFix_data()
    {
        // "setup" is a line sent to the board beforehand, and "sent" is all that the check may
        // write after it. "label" follows setting 13, and "differ" is true where that label
        // disagrees with the option.
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("optionMm");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("differ");

        for (const QString version : {"0.9j", "1.1h"}) {
            // Streams the version as the first column and returns the row, so each call below goes
            // on with the second column, optionMm. The version in the name keeps the rows of both
            // passes apart.
            const auto row = [&version](const char *name) -> QTestData & {
                return QTest::newRow(qPrintable(version + ", " + name)) << version;
            };
            // The full path: the answer to "$G" shows G20 while the option wants mm, so G21 is
            // written. The answer to "$$" then shows reports in mm, which gives the label "(mm)"
            // and no question.
            row("parser in inches, option mm")
                << true << "G20" << QByteArray("$G\rG21\r$$\r")
                << "Options specify use mm but Grbl parser set for inches. Fixing."
                << "(mm)" << false;
            row("parser in mm, option inches")
                << false << "G21" << QByteArray("$G\rG20\r$$\r")
                << "Options specify use inches but Grbl parser set for mm. Fixing."
                << "(mm)" << true;
            // "$13=1" changes only the reports and leaves the parser in G21. The parser already
            // fits the option, so no unit word is written, but the labels turn to inches and the
            // question is due.
            row("reports in inches, option mm") << true << "$13=1" << QByteArray("$G\r$$\r") << ""
                                                << "(in)" << true;
            // The reverse case: the reports already fit the option, but the parser is still in mm
            // and needs G20.
            row("reports in inches, option inches")
                << false << "$13=1" << QByteArray("$G\rG20\r$$\r")
                << "Options specify use inches but Grbl parser set for mm. Fixing."
                << "(in)" << false;
            row("all in mm") << true << "G21" << QByteArray("$G\r$$\r") << ""
                             << "(mm)" << false;
        }
    }

    void checkAndFix()
    {
        QFETCH(QString, version);
        QFETCH(bool, optionMm);
        QFETCH(QString, setup);
        QFETCH(QByteArray, sent);
        QFETCH(QString, message);
        QFETCH(QString, label);
        QFETCH(bool, differ);

        GCodeProbe g;
        SimRig rig(g, version);
        QVERIFY(rig.board);
        g.options().useMMForManualCommands = optionMm;
        QVERIFY(g.transmitCommand(setup, false, -1, false, 0));
        // Throws away the bytes of the setup line, so that the comparison below sees only what the
        // check itself writes.
        rig.newBytes();
        QSignalSpy list(&g, &GCode::trafficLine);
        QSignalSpy work(&g, &GCode::setUnitsWork);
        QSignalSpy asked(&g, &GCode::reportUnitsDiffer);

        g.checkAndFixUnits();
        QCOMPARE(rig.newBytes(), sent);
        // For rows with an empty message this demands that no empty line was shown.
        QCOMPARE(texts(list).contains(message), !message.isEmpty());
        QCOMPARE(texts(work).value(0), label);
        QCOMPARE(asked.size(), differ ? 1 : 0);
        // The argument tells which units the board reports in: true for inches. With the mm option
        // and "$13=1" it is therefore true, and with the inch option and a board in mm it is
        // false.
        if (differ)
            QCOMPARE(asked.at(0).at(0).toBool(), label == "(in)");

        // Once fixed, a second check finds nothing to do, and asks nothing again.
        list.clear();
        // The check still asks "$G" and "$$", but no unit word may stand between them. The "asked"
        // spy is not cleared, so an unchanged count means that no second question was raised.
        g.checkAndFixUnits();
        QCOMPARE(rig.newBytes(), QByteArray("$G\r$$\r"));
        QVERIFY(!texts(list).join('|').contains("Fixing"));
        QCOMPARE(asked.size(), differ ? 1 : 0);
    }

    // A new choice of units goes to the parser only; the board keeps reporting in
    // its own units, which the labels keep showing, and the window is asked again.
    void changedOptionReachesTheParser_data()
    {
        // "asked" is how often the window is questioned. Going to inches leaves the board
        // reporting mm, so it is asked once; going back to mm makes both agree, so it is not. An
        // older board or a closed port gets neither bytes nor a question.
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("open");
        QTest::addColumn<bool>("toMm");
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<int>("asked");
        QTest::newRow("newer, to inches") << "0.9j" << true << false << QByteArray("G20\r") << 1;
        QTest::newRow("newer, back to mm") << "0.9j" << true << true << QByteArray("G21\r") << 0;
        QTest::newRow("older") << "0.8a" << true << false << QByteArray() << 0;
        QTest::newRow("closed port") << "0.9j" << false << false << QByteArray() << 0;
    }

    void changedOptionReachesTheParser()
    {
        QFETCH(QString, version);
        QFETCH(bool, open);
        QFETCH(bool, toMm);
        QFETCH(QByteArray, sent);
        QFETCH(int, asked);

        GCodeProbe g;
        SimRig rig(g, version);
        QVERIFY(rig.board);
        // Starts from the opposite choice, so that setOptions() sees a change. Writing the field
        // directly sends nothing.
        g.options().useMMForManualCommands = !toMm;
        if (!open)
            g.closePort(false);
        QSignalSpy work(&g, &GCode::setUnitsWork);
        QSignalSpy machine(&g, &GCode::setUnitsMachine);
        QSignalSpy differ(&g, &GCode::reportUnitsDiffer);

        // The axis count and the wait time travel in the same parameters. They are checked in all
        // rows, so they must be taken over even when nothing can be sent to the board.
        ControlParams params;
        params.useMMForManualCommands = toMm;
        params.fourAxis = true;
        params.responseWaitTime = 3;
        g.setOptions(params);

        QCOMPARE(rig.newBytes(), sent);
        // last() needs at least one entry, so both label signals are expected in each row, with
        // the port closed as well.
        QCOMPARE(texts(work).last(), QString("(mm)"));
        QCOMPARE(texts(machine).last(), QString("(mm)"));
        QCOMPARE(differ.size(), asked);
        QCOMPARE(g.facts().axes, 4);
        QCOMPARE(g.options().responseWaitTime, 3);

        // The same option again sends nothing.
        g.setOptions(params);
        QCOMPARE(rig.newBytes(), QByteArray());
    }

    // The board's reports, and so the displayed position, stay in the board's units
    // whatever the option; a "$13=1" typed changes them, and the labels follow.
    void reportsFollowTheBoard()
    {
        // The move is 25.4 mm, exactly one inch, so the two report units give clearly different
        // numbers: 25.4 and 1.0.
        GCodeProbe g;
        SimRig rig(g, "0.9j");
        QVERIFY(rig.board);
        QVERIFY(g.transmitCommand("G0 X25.4", false, -1, false, 0));
        g.pollUntilIdle(false);
        QCOMPARE(g.reported().work.x, 25.4f);

        ControlParams inches;
        inches.useMMForManualCommands = false;
        g.setOptions(inches);
        g.pollUntilIdle(false);
        QCOMPARE(g.reported().work.x, 25.4f);
        // No bytes were taken since before the move, so this covers the move, the new option and
        // both polls.
        QVERIFY(!rig.newBytes().contains("$13"));

        // Created only now, so that the labels sent by setOptions() are not counted. The typed
        // command must bring exactly one "(in)".
        QSignalSpy work(&g, &GCode::setUnitsWork);
        g.sendManualCommand("$13=1");
        // There is no poll in between: the new report has to be in place by the time
        // sendManualCommand() returns.
        QCOMPARE(g.reported().work.x, 1.0f);
        QCOMPARE(g.reported().machine.x, 1.0f);
        QCOMPARE(texts(work), QStringList{"(in)"});
        QVERIFY(g.facts().reportsInches);
    }

    void listSettings_data()
    {
        // "sent" is the request for the listing: a single "$" for 0.8a and "$$" for the later
        // releases. "count" is the exact number of records expected.
        QTest::addColumn<QString>("version");
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("description"); // of $13
        QTest::newRow("0.8a") << "0.8a" << QByteArray("$\r") << 23 << "report inches, bool";
        QTest::newRow("0.9j") << "0.9j" << QByteArray("$$\r") << 31 << "report inches, bool";
        QTest::newRow("1.1h") << "1.1h" << QByteArray("$$\r") << 34 << "Report in inches (boolean)";
    }

    // The dialog's listing: asked as the generation wants, answered as records.
    void listSettings()
    {
        QFETCH(QString, version);
        QFETCH(QByteArray, sent);
        QFETCH(int, count);
        QFETCH(QString, description);
        GCodeProbe g;
        SimRig rig(g, version);
        QVERIFY(rig.board);
        QSignalSpy listed(&g, &GCode::settingsListed);
        g.listSettings();
        QCOMPARE(rig.newBytes(), sent);
        QCOMPARE(listed.count(), 1);
        const auto settings = listed.at(0).at(0).value<QList<BoardSetting>>();
        QCOMPARE(settings.size(), count);
        // Looks the record up by its number, as the listings differ in length. The wording of the
        // description differs between releases, yet the kind must be Boolean for each of them.
        const auto units = std::find_if(settings.begin(), settings.end(),
                                        [](const BoardSetting &s) { return s.number == 13; });
        QVERIFY(units != settings.end());
        QCOMPARE(units->description, description);
        QCOMPARE(units->kind, SettingKind::Boolean);
    }

    void writeSetting_data()
    {
        // "sent" is empty where the value must be turned down before anything reaches the board.
        // "listedValue" then shows what the board really holds, whatever the worker reported; 25
        // is what it lists when no write got through.
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("fault"); // "refuse", "mute" or none
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("listedValue"); // the value the board lists afterwards
        // The spaces around the value are dropped before it is sent.
        QTest::newRow("accepted") << " 120 "
                                  << "" << QByteArray("$1=120\r") << true << ""
                                  << "120";
        QTest::newRow("refused") << "120"
                                 << "refuse" << QByteArray("$1=120\r") << false
                                 << "error:20 \u2014 unsupported G-code command"
                                 << "25";
        // Not known to be refused either: the message says no more than is known.
        QTest::newRow("silent board")
            << "120"
            << "mute" << QByteArray("$1=120\r") << false << "No answer from the board"
            << "120";
        // "!" is a feed hold the moment it arrives; a line end starts a new command.
        QTest::newRow("real-time character") << "1!"
                                             << "" << QByteArray() << false
                                             << "Not written: the value is empty or holds "
                                                "characters the board would take as commands"
                                             << "25";
        // Sent as it stands, this would be "$1=1" followed by "$X", an unlock of its own. Not even
        // the harmless part before the line end may go out.
        QTest::newRow("line end") << "1\r$X"
                                  << "" << QByteArray() << false
                                  << "Not written: the value is empty or holds characters the "
                                     "board would take as commands"
                                  << "25";
    }

    // One setting written by the worker, answered with what became of it.
    void writeSetting()
    {
        QFETCH(QString, value);
        QFETCH(QString, fault);
        QFETCH(QByteArray, sent);
        QFETCH(bool, accepted);
        QFETCH(QString, message);
        QFETCH(QString, listedValue);
        GCodeProbe g;
        SimRig rig(g, "1.1h");
        QVERIFY(rig.board);
        // The rule includes the equals sign, so it refuses writes to setting 1 only. It stays
        // active to the end, and the listing request below must still be answered.
        if (fault == "refuse")
            rig.board->setErrorRule(
                [](int, const QByteArray &line) { return line.startsWith("$1="); });
        rig.board->setMute(fault == "mute");
        QSignalSpy written(&g, &GCode::settingWritten);
        g.writeSetting(1, value);
        // Status requests ("?") go out while the worker waits; they are its own.
        QCOMPARE(rig.newBytes().replace("?", ""), sent);
        // One answer is due for every attempt, including values that were never sent, so that a
        // caller is not left waiting.
        QCOMPARE(written.count(), 1);
        QCOMPARE(written.at(0).at(0).toInt(), 1);
        QCOMPARE(written.at(0).at(2).toBool(), accepted);
        QCOMPARE(written.at(0).at(3).toString(), message);
        // The board lists what it took.
        rig.board->setMute(false);
        // The mute is lifted first, as a silent board could not answer this listing. For the
        // silent row it shows that the value was taken although the write was reported as not
        // accepted.
        QSignalSpy listed(&g, &GCode::settingsListed);
        g.listSettings();
        QCOMPARE(listed.count(), 1);
        const auto settings = listed.at(0).at(0).value<QList<BoardSetting>>();
        // Setting 1 is read by position, as the second record after $0, so the list must be long
        // enough before at(1) is used.
        QVERIFY(settings.size() > 1);
        QCOMPARE(settings.at(1).value, listedValue);
    }

    // The board answers a reset with its banner: no failure is shown and the
    // banner is recognised again. A reset during a move leaves the board locked
    // until it is unlocked, and the worker says so.
    void resetAndUnlock()
    {
        GCodeProbe g;
        SimRig rig(g, "0.9j");
        QVERIFY(rig.board);
        // Nothing waits for this move to end, so the reset below catches the machine in motion.
        // The alarm and the warning about a lost position depend on that.
        QVERIFY(g.transmitCommand("G0 X10", false, -1, false, 0));
        rig.newBytes();
        // Both values are deliberately stale. The reset must clear maxZ, and the generation can
        // only become a newer one again if the banner is read afresh.
        g.workZero().maxZ = 5;
        g.facts().generation = grbl::Generation::Early;
        const int resets = rig.board->resetCount();
        QSignalSpy list(&g, &GCode::trafficLine);
        QSignalSpy full(&g, &GCode::trafficLines);
        QSignalSpy recognised(&g, &GCode::boardRecognised);

        g.endHalt(g.raiseSoftReset());
        // Polls are filtered out, and only the first remaining byte is compared: the reset must go
        // out ahead of anything else the worker writes.
        QCOMPARE(SimRig::withoutPolls(rig.newBytes()).left(1), QByteArray("\x18"));
        QCOMPARE(rig.board->resetCount(), resets + 1);
        QCOMPARE(g.workZero().maxZ, 0.0);
        QVERIFY(g.facts().newerProtocol());
        QCOMPARE(recognised.count(), 1);
        // The board's output arrives as one block of lines, with the alarm first and the banner
        // after it. The worker's own remarks come singly through the other signal.
        QCOMPARE(full.count(), 1);
        const QStringList shown = full.at(0).at(0).toStringList();
        QVERIFY(shown.contains("Grbl 0.9j ['$' for help]"));
        QVERIFY(shown.first().startsWith("ALARM"));
        QCOMPARE(texts(list),
                 QStringList({"['$H'|'$X' to unlock]",
                              "The board was halted, but the machine still moved when it was "
                              "reset: its position may be lost. Home the machine (or set the work "
                              "zero again) before going on."}));

        list.clear();
        g.sendGrblUnlock();
        QCOMPARE(rig.newBytes(), QByteArray("$X\r"));
        QCOMPARE(texts(list), QStringList{"[Caution: Unlocked]"});
        // A locked board would refuse the move, so an accepted command and a moving machine show
        // that the lock is really gone.
        QVERIFY(g.transmitCommand("G0 X1", false, -1, false, 0));
        QVERIFY(rig.board->moving());
    }
};

// Supplies main() without a GUI application. The include after it is needed because a Q_OBJECT
// class defined in a source file has its moc output compiled in here.
QTEST_GUILESS_MAIN(TestUnitSettings)
#include "tst_unitsettings.moc"
