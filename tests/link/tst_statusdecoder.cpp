/*
 * Gives readStatusReport one line of text at a time and compares the returned report with expected
 * values. The table test judges each line alone: every row gets a new StatusMemory, so a work
 * offset in one row can't help the next. The sequence test passes one StatusMemory through all its
 * calls, and there the order of the lines decides the result. Both flatten the optional parts of a
 * report through the helpers below, which keep an unknown value distinct from a zero.
 */
#include "link/statusdecoder.h"

#include <QTest>

// Decoding status report lines of every generation into a record, as real boards
// print them, and what the decoder keeps from one report to the next.
namespace {

using Values = QList<double>; // empty: the position is not known

// Only the first count entries are copied, so whatever the array holds beyond them can't affect a
// comparison. An unset optional and a count of 0 both give an empty list.
Values valuesOf(const std::optional<AxisValues> &axes)
{
    Values out;
    if (axes)
        for (int n = 0; n < axes->count; ++n)
            out << axes->values[n];
    return out;
}

// The details as one line of text, unknown values as "-", for compact table rows.
QString detailsText(const MachineStatus &d)
{
    // The test is for presence, not for value: a feed of 0 prints as 0, an unset one as a dash.
    // Doubles print with six significant digits, so 12000 stays 12000 but 1234567 would become
    // 1.23457e+06.
    const auto num = [](const auto &v) {
        return v ? QString::number(*v) : QStringLiteral("-");
    };
    // The quotes keep a known but empty text, '', apart from an unknown one.
    const auto text = [](const std::optional<QString> &v) {
        return v ? QStringLiteral("'%1'").arg(*v) : QStringLiteral("-");
    };
    const QString ov = d.overrides ? QStringLiteral("%1/%2/%3")
                                         .arg(d.overrides->feed)
                                         .arg(d.overrides->rapid)
                                         .arg(d.overrides->spindle)
                                   : QStringLiteral("-");
    // Each arg() call fills the lowest numbered places still open: the first takes %1, the eight
    // strings of the second take %2 to %9, the last two take %10 and %11. A new field has to keep
    // that order, and noDetails has to change with it.
    return QStringLiteral("sub=%1 F=%2 S=%3 Ov=%4 Pn=%5 Bf=%6,%7 Buf=%8,%9 Ln=%10 A=%11")
        .arg(d.subState)
        .arg(num(d.feed), num(d.spindleSpeed), ov, text(d.pins), num(d.freeBlocks),
             num(d.freeBytes), num(d.usedBlocks), num(d.usedBytes))
        .arg(num(d.lineNumber), text(d.accessories));
}

// What detailsText gives when a line carries no details; a sub-state of -1 means none, since 0 is
// a real one (Hold:0).
const QString noDetails = "sub=-1 F=- S=- Ov=- Pn=- Bf=-,- Buf=-,- Ln=- A=-";

} // namespace

class TestStatusDecoder : public QObject
{
    Q_OBJECT

private slots:
    void reports_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("isReport");
        QTest::addColumn<QString>("state");
        QTest::addColumn<Values>("machine");
        QTest::addColumn<Values>("work");
        QTest::addColumn<QString>("details");

        // 0.7 and 0.8a: brackets, no state word.
        QTest::newRow("0.8a") << "MPos:[1.000,2.000,3.000],WPos:[-1.000,-2.000,-3.000]" << true
                              << "" << Values{1, 2, 3} << Values{-1, -2, -3} << noDetails;
        QTest::newRow("0.8a four axes")
            << "MPos:[1.000,2.000,3.000,9.000],WPos:[0.000,0.000,0.000,8.000]" << true << ""
            << Values{1, 2, 3, 9} << Values{0, 0, 0, 8} << noDetails;
        // 0.8c and 0.9: commas, with the buffer fields of 0.9's $10.
        QTest::newRow("0.8c") << "<Idle,MPos:1.000,-2.500,3.250,WPos:0.500,-0.250,-1.000>" << true
                              << "Idle" << Values{1, -2.5, 3.25} << Values{0.5, -0.25, -1}
                              << noDetails;
        // Buf and RX land in the used counts, 3 and 20; the free counts come from Bf, as in the
        // row with every field.
        QTest::newRow("0.9j buffers")
            << "<Run,MPos:10.000,0.000,0.000,WPos:5.000,0.000,-1.000,Buf:3,RX:20>" << true << "Run"
            << Values{10, 0, 0} << Values{5, 0, -1}
            << "sub=-1 F=- S=- Ov=- Pn=- Bf=-,- Buf=3,20 Ln=- A=-";
        QTest::newRow("0.9j machine only") << "<Idle,MPos:1.000,2.000,3.000>" << true << "Idle"
                                           << Values{1, 2, 3} << Values{} << noDetails;
        QTest::newRow("0.9j inches")
            << "<Idle,MPos:0.0394,0.0000,-0.1000,WPos:0.0394,0.0000,-0.1000>" << true << "Idle"
            << Values{0.0394, 0, -0.1} << Values{0.0394, 0, -0.1} << noDetails;
        // 1.1: pipes, one position, the offset now and then.
        QTest::newRow("1.1h with offset")
            << "<Idle|MPos:10.000,20.000,-5.000|FS:0,0|WCO:2.000,3.000,-10.000>" << true << "Idle"
            << Values{10, 20, -5} << Values{8, 17, 5}
            << "sub=-1 F=0 S=0 Ov=- Pn=- Bf=-,- Buf=-,- "
               "Ln=- A=-";
        // The same position as above, seen from the other side: machine is work plus offset, so
        // 8+2=10, 17+3=20 and 5-10=-5.
        QTest::newRow("1.1h work position with offset")
            << "<Run|WPos:8.000,17.000,5.000|FS:500,12000|WCO:2.000,3.000,-10.000>" << true << "Run"
            << Values{10, 20, -5} << Values{8, 17, 5}
            << "sub=-1 F=500 S=12000 Ov=- Pn=- Bf=-,- Buf=-,- Ln=- A=-";
        QTest::newRow("1.1h without offset yet")
            << "<Jog|MPos:1.000,2.000,3.000|FS:1000,0>" << true << "Jog" << Values{1, 2, 3}
            << Values{} << "sub=-1 F=1000 S=0 Ov=- Pn=- Bf=-,- Buf=-,- Ln=- A=-";
        QTest::newRow("1.1 four axes")
            << "<Idle|MPos:1.000,2.000,3.000,90.000|FS:0,0|WCO:1.000,1.000,1.000,45.000>" << true
            << "Idle" << Values{1, 2, 3, 90} << Values{0, 1, 2, 45}
            << "sub=-1 F=0 S=0 Ov=- Pn=- Bf=-,- Buf=-,- Ln=- A=-";
        // The state is split at the colon into Hold and sub-state 0. Bf gives free blocks before
        // free bytes.
        QTest::newRow("hold sub-state, every field")
            << "<Hold:0|MPos:0.000,0.000,0.000|Bf:15,128|Ln:99|FS:0,0|Pn:XZP|WCO:0.000,0.000,"
               "0.000|Ov:120,50,80|A:SFM>"
            << true << "Hold" << Values{0, 0, 0} << Values{0, 0, 0}
            << "sub=0 F=0 S=0 Ov=120/50/80 Pn='XZP' Bf=15,128 Buf=-,- Ln=99 A='SFM'";
        QTest::newRow("door sub-state, no spindle, no position")
            << "<Door:1|F:250>" << true << "Door" << Values{} << Values{}
            << "sub=1 F=250 S=- Ov=- Pn=- Bf=-,- Buf=-,- Ln=- A=-";
        // The offset can stand before the position, so it can be applied only once both have been
        // read: 1-1=0 on each axis.
        QTest::newRow("fields in any order")
            << "<Idle|WCO:1.000,1.000,1.000|FS:0,0|MPos:1.000,1.000,1.000>" << true << "Idle"
            << Values{1, 1, 1} << Values{0, 0, 0}
            << "sub=-1 F=0 S=0 Ov=- Pn=- Bf=-,- Buf=-,- Ln=- A=-";
        // With Ov present, a missing A field means a known empty text, so A is '' here and not a
        // dash.
        QTest::newRow("overrides without accessories: all off")
            << "<Idle|MPos:0.000,0.000,0.000|FS:0,0|Ov:100,100,100>" << true << "Idle"
            << Values{0, 0, 0} << Values{}
            << "sub=-1 F=0 S=0 Ov=100/100/100 Pn=- Bf=-,- Buf=-,- Ln=- A=''";
        // grblHAL and FluidNC add fields of their own.
        QTest::newRow("grblHAL extras")
            << "<Idle|MPos:0.000,0.000,0.000|Bf:35,1023|FS:0,0|H:0|MPG:1|WCO:0.000,0.000,0.000>"
            << true << "Idle" << Values{0, 0, 0} << Values{0, 0, 0}
            << "sub=-1 F=0 S=0 Ov=- Pn=- Bf=35,1023 Buf=-,- Ln=- A=-";
        QTest::newRow("FluidNC") << "<Idle|MPos:5.000,0.000,0.000|FS:0,0|SD:4.25,file.nc>" << true
                                 << "Idle" << Values{5, 0, 0} << Values{}
                                 << "sub=-1 F=0 S=0 Ov=- Pn=- Bf=-,- Buf=-,- Ln=- A=-";
        QTest::newRow("six axes") << "<Idle|MPos:1,2,3,4,5,6|WCO:0,0,0,0,0,1>" << true << "Idle"
                                  << Values{1, 2, 3, 4, 5, 6} << Values{1, 2, 3, 4, 5, 5}
                                  << noDetails;
        // A broken position is not taken; the rest of the report is.
        QTest::newRow("inf coordinate")
            << "<Idle|MPos:inf,0.000,0.000|FS:0,0|WCO:0.000,0.000,0.000>" << true << "Idle"
            << Values{} << Values{} << "sub=-1 F=0 S=0 Ov=- Pn=- Bf=-,- Buf=-,- Ln=- A=-";
        // Here the work position is printed by itself and survives the broken MPos. In the row
        // above it would have to be computed from MPos, so both are lost.
        QTest::newRow("nan coordinate")
            << "<Run,MPos:0.000,nan,0.000,WPos:0.000,0.000,0.000>" << true << "Run" << Values{}
            << Values{0, 0, 0} << noDetails;
        // 1e300 is a finite double, so a check for inf and nan alone would let it through.
        QTest::newRow("exponent") << "<Idle,MPos:1e300,0.000,0.000,WPos:0.000,0.000,0.000>" << true
                                  << "Idle" << Values{} << Values{0, 0, 0} << noDetails;
        QTest::newRow("absurdly large")
            << "<Idle|MPos:99999999999.000,0.000,0.000|WCO:0.000,0.000,0.000>" << true << "Idle"
            << Values{} << Values{} << noDetails;
        QTest::newRow("two axes") << "<Idle|MPos:1.000,2.000|WCO:0.000,0.000,0.000>" << true
                                  << "Idle" << Values{} << Values{} << noDetails;
        QTest::newRow("double point") << "<Idle,MPos:1.0.0,2.000,3.000,WPos:1.000,2.000,3.000>"
                                      << true << "Idle" << Values{} << Values{1, 2, 3} << noDetails;
        QTest::newRow("integers") << "<Idle,MPos:1,2,3,WPos:-1,2,3>" << true << "Idle"
                                  << Values{1, 2, 3} << Values{-1, 2, 3} << noDetails;
        // One bad number drops all three overrides. The accessories stay unknown too, unlike after
        // a valid Ov without A.
        QTest::newRow("bad override") << "<Idle|MPos:0.000,0.000,0.000|Ov:100,x,100>" << true
                                      << "Idle" << Values{0, 0, 0} << Values{} << noDetails;
        // Not reports at all.
        QTest::newRow("cut short")
            << "<Idle|MPos:1.000,2.000,3" << false << "" << Values{} << Values{} << noDetails;
        QTest::newRow("no state word")
            << "<|MPos:1.000,2.000,3.000>" << false << "" << Values{} << Values{} << noDetails;
        QTest::newRow("state with digits")
            << "<Id1e|MPos:1.000,2.000,3.000>" << false << "" << Values{} << Values{} << noDetails;
        QTest::newRow("settings line")
            << "$13=0 (report inches, bool)" << false << "" << Values{} << Values{} << noDetails;
        QTest::newRow("parser state") << "[GC:G0 G54 G17 G21 G90 G94 M5 M9 T0 F0 S0]" << false << ""
                                      << Values{} << Values{} << noDetails;
        QTest::newRow("empty") << "" << false << "" << Values{} << Values{} << noDetails;
    }

    void reports()
    {
        QFETCH(QString, line);
        QFETCH(bool, isReport);
        QFETCH(QString, state);
        QFETCH(Values, machine);
        QFETCH(Values, work);
        QFETCH(QString, details);

        // New for each row: an offset kept from an earlier row would give the row without one a
        // work position.
        StatusMemory memory;
        const StatusReport r = readStatusReport(line, memory);
        QCOMPARE(r.isReport, isReport);
        QCOMPARE(r.state, state);
        QCOMPARE(valuesOf(r.machine), machine);
        QCOMPARE(valuesOf(r.work), work);
        QCOMPARE(detailsText(r.details), details);
    }

    // A 1.1 board sends the offset and the overrides only every few reports: what
    // came last is used until the next one comes.
    void memoryAcrossReports()
    {
        StatusMemory memory;
        // Leaves the offset 1, 2, 3 in memory; the next line adds the overrides and accessories
        // without touching it.
        readStatusReport(u"<Idle|MPos:5.000,5.000,5.000|FS:0,0|WCO:1.000,2.000,3.000>", memory);
        readStatusReport(u"<Idle|MPos:5.000,5.000,5.000|FS:0,0|Ov:110,100,90|A:F>", memory);

        StatusReport r = readStatusReport(u"<Run|WPos:10.000,10.000,10.000|FS:500,0>", memory);
        // Work plus the kept offset: 10+1, 10+2, 10+3. The extra parentheses stop the macro from
        // splitting its arguments at the commas inside the braces.
        QCOMPARE(valuesOf(r.machine), (Values{11, 12, 13}));
        QCOMPARE(valuesOf(r.work), (Values{10, 10, 10}));
        QVERIFY(r.details.overrides == (Overrides{110, 100, 90}));
        QCOMPARE(r.details.accessories, std::optional<QString>("F"));

        // A new offset replaces the old one; what is not a report changes nothing.
        readStatusReport(u"<Idle|MPos:0.000,0.000,0.000|WCO:0.000,0.000,-20.000>", memory);
        // Had this offset been stored, the work position below would come out as -8, -8, -8.
        readStatusReport(u"<Idle|WCO:9.000,9.000,9.000", memory); // cut short
        readStatusReport(u"ok", memory);
        r = readStatusReport(u"<Idle|MPos:1.000,1.000,1.000>", memory);
        // Machine minus the offset of the last complete report: 1-0, 1-0, 1+20.
        QCOMPARE(valuesOf(r.work), (Values{1, 1, 21}));
        QVERIFY(r.details.overrides == (Overrides{110, 100, 90}));

        // An offset of other axes than the position gives no position.
        r = readStatusReport(u"<Idle|MPos:1.000,1.000,1.000,1.000>", memory);
        // Four coordinates against a kept offset of three: subtracting only what matches would
        // leave the fourth axis wrong, so the work position is unknown.
        QCOMPARE(valuesOf(r.work), Values{});
    }
};

QTEST_GUILESS_MAIN(TestStatusDecoder)
#include "tst_statusdecoder.moc"
