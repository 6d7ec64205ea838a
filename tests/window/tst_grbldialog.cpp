#include "common/metatypes.h"
#include "link/settingslisting.h"
#include "link/workerrequests.h"
#include "support/gcodeprobe.h"
#include "support/simrig.h"
#include "window/grbldialog.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

namespace {

const QString threeLines = "$0=755.906 (x, step/mm)\r\n$1 = 100 (y, step/mm)\r\nok\r\n";

// The default listing of a 0.9j board.
const QString listing09j = "$0=10 (step pulse, usec)\r\n"
                           "$1=25 (step idle delay, msec)\r\n"
                           "$2=0 (step port invert mask:00000000)\r\n"
                           "$3=0 (dir port invert mask:00000000)\r\n"
                           "$4=0 (step enable invert, bool)\r\n"
                           "$5=0 (limit pins invert, bool)\r\n"
                           "$6=0 (probe pin invert, bool)\r\n"
                           "$10=3 (status report mask:00000011)\r\n"
                           "$11=0.010 (junction deviation, mm)\r\n"
                           "$12=0.002 (arc tolerance, mm)\r\n"
                           "$13=0 (report inches, bool)\r\n"
                           "$20=0 (soft limits, bool)\r\n"
                           "$21=0 (hard limits, bool)\r\n"
                           "$22=0 (homing cycle, bool)\r\n"
                           "$23=0 (homing dir invert mask:00000000)\r\n"
                           "$24=25.000 (homing feed, mm/min)\r\n"
                           "$25=500.000 (homing seek, mm/min)\r\n"
                           "$26=250 (homing debounce, msec)\r\n"
                           "$27=1.000 (homing pull-off, mm)\r\n"
                           "$100=250.000 (x, step/mm)\r\n"
                           "$101=250.000 (y, step/mm)\r\n"
                           "$102=250.000 (z, step/mm)\r\n"
                           "$110=500.000 (x max rate, mm/min)\r\n"
                           "$111=500.000 (y max rate, mm/min)\r\n"
                           "$112=500.000 (z max rate, mm/min)\r\n"
                           "$120=10.000 (x accel, mm/sec^2)\r\n"
                           "$121=10.000 (y accel, mm/sec^2)\r\n"
                           "$122=10.000 (z accel, mm/sec^2)\r\n"
                           "$130=200.000 (x max travel, mm)\r\n"
                           "$131=200.000 (y max travel, mm)\r\n"
                           "$132=200.000 (z max travel, mm)\r\n"
                           "ok\r\n";

// A bare 1.1 listing, partial as FluidNC lists it, with a setting the table lacks.
const QString bare11 = "$4=0\r\n$10=1\r\n$13=0\r\n$30=1000\r\n$400=abc\r\nok\r\n";

// The dialog wired to a worker that is never started: the test plays the
// worker's side by emitting its answer signals and watching the dialog's requests.
struct Fixture
{
    Fixture()
    {
        // The worker lives on this thread, so its slots would answer at once.
        QObject::disconnect(&workerRequests, nullptr, &gcode, nullptr);
    }

    GCodeProbe gcode;
    WorkerRequests workerRequests{&gcode};
    GrblDialog dialog{nullptr, workerRequests};
    QSignalSpy listings{&workerRequests, &WorkerRequests::listSettings};
    QSignalSpy requests{&workerRequests, &WorkerRequests::writeSetting};

    QTableWidget *table() { return dialog.findChild<QTableWidget *>("table"); }
    QPushButton *button(const char *name) { return dialog.findChild<QPushButton *>(name); }
    QString message() { return dialog.findChild<QLabel *>("labelMessage")->text(); }

    // The worker's listing, read from the board's reply text.
    void reply(const QString &text)
    {
        dialog.show();
        emit gcode.settingsListed(readSettingsListing(text));
    }

    void edit(int row, const QString &value) { table()->item(row, 1)->setText(value); }

    // Every setting write the dialog asked for, in order, as the line it stands for.
    QStringList writes() const
    {
        QStringList out;
        for (const QList<QVariant> &args : requests)
            out << QString("$%1=%2").arg(args.at(0).toInt()).arg(args.at(1).toString());
        return out;
    }

    // The worker's answer to every write asked for so far.
    void answerAll(bool accepted, const QString &message = QString())
    {
        for (const QList<QVariant> &args : requests)
            emit gcode.settingWritten(args.at(0).toInt(), args.at(1).toString(), accepted, message);
    }
};

} // namespace

class TestGrblDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { registerSharedMetaTypes(); }

    void asksForListingAndWaits()
    {
        Fixture f;
        QCOMPARE(f.dialog.windowTitle(), QString("Grbl Settings"));
        QVERIFY(!f.button("btnOk")->isEnabled());
        QVERIFY(!f.button("btnCancel")->isEnabled());
        f.dialog.requestSettings();
        QCOMPARE(f.listings.count(), 1);
        QCOMPARE(f.table()->rowCount(), 0);
        // A request like the window's others: the window knows the worker is busy
        // with it until its marker is back.
        QVERIFY(!f.workerRequests.idle());
        QTRY_VERIFY(f.workerRequests.idle());
    }

    void fillsRows_data()
    {
        QTest::addColumn<QString>("listing");
        QTest::addColumn<int>("rowCount");
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("cells");
        QTest::newRow("described")
            << threeLines << 2 << 1 << QStringList{"$1", "100", "y, step/mm"};
        QTest::newRow("0.9j, $10 in row 8")
            << listing09j << 31 << 7 << QStringList{"$10", "3", "status report mask:00000011"};
        QTest::newRow("0.9j, last")
            << listing09j << 31 << 30 << QStringList{"$132", "200.000", "z max travel, mm"};
        // 1.1 boards list no descriptions: the name and units come from the program.
        QTest::newRow("bare, named")
            << bare11 << 5 << 2 << QStringList{"$13", "0", "Report in inches (boolean)"};
        QTest::newRow("bare, unknown number") << bare11 << 5 << 4 << QStringList{"$400", "abc", ""};
    }

    void fillsRows()
    {
        QFETCH(QString, listing);
        QFETCH(int, rowCount);
        QFETCH(int, row);
        QFETCH(QStringList, cells);
        Fixture f;
        f.reply(listing);
        QTableWidget *t = f.table();
        QCOMPARE(t->columnCount(), 3);
        QCOMPARE(t->horizontalHeaderItem(0)->text(), QString("$N"));
        QCOMPARE(t->horizontalHeaderItem(1)->text(), QString("Value"));
        QCOMPARE(t->horizontalHeaderItem(2)->text(), QString("Description"));
        QCOMPARE(t->rowCount(), rowCount);
        QCOMPARE((QStringList{t->item(row, 0)->text(), t->item(row, 1)->text(),
                              t->item(row, 2)->text()}),
                 cells);

        // Only values are editable, in bold; descriptions are shown disabled.
        QVERIFY(!(t->item(row, 0)->flags() & Qt::ItemIsEditable));
        QVERIFY(t->item(row, 1)->flags() & Qt::ItemIsEditable);
        QCOMPARE(t->item(row, 1)->font().weight(), QFont::Black);
        QCOMPARE(t->item(row, 1)->font().family(), QString("Tahoma"));
        QCOMPARE(t->item(row, 1)->font().pointSize(), 10);
        QCOMPARE(t->item(row, 2)->flags(), Qt::ItemFlags(Qt::NoItemFlags));
        QCOMPARE(t->item(row, 2)->font().weight(), QFont::Normal);
        QVERIFY(f.button("btnOk")->isEnabled());
        QVERIFY(f.button("btnCancel")->isEnabled());
    }

    // The dialog opens showing at least 20 rows, resizes, and the table follows it.
    void sizeAndLayout()
    {
        Fixture f;
        f.reply(listing09j);
        QTableWidget *t = f.table();
        QVERIFY(f.dialog.isSizeGripEnabled());
        const int visibleRows = t->viewport()->height() / t->rowHeight(0);
        QVERIFY2(visibleRows >= 20, qPrintable(QString::number(visibleRows)));
        // Row 20 (the 21st) is at least partly in view.
        QVERIFY(t->rowAt(t->viewport()->height() - 1) >= 19);

        const QSize before = t->size();
        f.dialog.resize(f.dialog.width() + 200, f.dialog.height() + 300);
        QTRY_COMPARE(t->size(), before + QSize(200, 300));

        // The value column fits its values; the descriptions are not cut short.
        const QAbstractItemView *view = t; // the size hints are public from here
        QCOMPARE(t->columnWidth(1), view->sizeHintForColumn(1) + 10);
        QVERIFY(t->columnWidth(2) >= view->sizeHintForColumn(2));
    }

    void emptyListing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("failed exchange") << QString();
        QTest::newRow("help text") << "$$ (view Grbl settings)\r\n$# (view # parameters)\r\n"
                                      "$x=value (save Grbl setting)\r\nok\r\n";
    }

    // A reply without setting lines leaves an empty table the operator can close.
    void emptyListing()
    {
        QFETCH(QString, text);
        Fixture f;
        f.reply(threeLines);
        f.reply(text);
        QCOMPARE(f.table()->rowCount(), 0);
        QVERIFY(f.button("btnOk")->isEnabled());
        QVERIFY(f.button("btnCancel")->isEnabled());
        f.button("btnOk")->click();
        QCOMPARE(f.writes(), QStringList());
        QVERIFY(!f.dialog.isVisible());
    }

    // Edited rows are written in table order; the dialog closes once the board has
    // accepted every one.
    void writesEditedRowsAndClosesWhenAccepted()
    {
        Fixture f;
        f.reply(listing09j);
        f.edit(20, "260");
        f.edit(2, "1");
        f.button("btnOk")->click();
        QCOMPARE(f.writes(), (QStringList{"$2=1", "$101=260"}));
        QVERIFY(f.dialog.isVisible());
        QVERIFY(!f.button("btnOk")->isEnabled());
        f.answerAll(true);
        QVERIFY(!f.dialog.isVisible());
    }

    void changeTracking_data()
    {
        QTest::addColumn<QStringList>("edits");
        QTest::addColumn<QStringList>("writes");
        QTest::newRow("unchanged") << QStringList{"100"} << QStringList();
        QTest::newRow("emptied") << QStringList{""} << QStringList();
        QTest::newRow("edited then restored") << QStringList{"120", "100"} << QStringList{"$1=100"};
        QTest::newRow("emptied then edited") << QStringList{"", "5"} << QStringList{"$1=5"};
        QTest::newRow("spaces around") << QStringList{" 7 "} << QStringList{"$1=7"};
    }

    void changeTracking()
    {
        QFETCH(QStringList, edits);
        QFETCH(QStringList, writes);
        Fixture f;
        f.reply(threeLines);
        for (const QString &edit : edits)
            f.edit(1, edit);
        f.button("btnOk")->click();
        QCOMPARE(f.writes(), writes);
    }

    void valueChecks_data()
    {
        QTest::addColumn<QString>("listing");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("problem"); // empty: written
        // The kind from an older board's description...
        QTest::newRow("bool 1") << listing09j << 4 << "1"
                                << "";
        QTest::newRow("bool 2") << listing09j << 4 << "2"
                                << "2 is not 0 or 1";
        QTest::newRow("mask 255") << listing09j << 2 << "255"
                                  << "";
        QTest::newRow("mask 256") << listing09j << 2 << "256"
                                  << "256 is not a whole number from 0 to 255";
        QTest::newRow("mask fraction") << listing09j << 2 << "1.5"
                                       << "1.5 is not a whole number from 0 to 255";
        QTest::newRow("number") << listing09j << 8 << "0.02"
                                << "";
        QTest::newRow("not a number") << listing09j << 8 << "0,02"
                                      << "0,02 is not a number";
        QTest::newRow("exponent") << listing09j << 8 << "1e3"
                                  << "1e3 is not a number";
        // A line end would reach the board as a second command.
        QTest::newRow("line end") << threeLines << 1 << "5\r$X"
                                  << "5\r$X is not a number";
        // ... and from the program's table for a bare 1.1 listing.
        QTest::newRow("1.1 bool") << bare11 << 0 << "3"
                                  << "3 is not 0 or 1";
        QTest::newRow("1.1 mask") << bare11 << 1 << "2"
                                  << "";
        QTest::newRow("1.1 number") << bare11 << 3 << "24000"
                                    << "";
        // A text setting takes text, but never a real-time command character.
        QTest::newRow("text") << bare11 << 4 << "xyz"
                              << "";
        QTest::newRow("text with hold") << bare11 << 4 << "x!y"
                                        << "x!y holds characters the board would take as commands";
    }

    // Nothing is written while a changed value does not suit its setting; the row
    // says why, beside its description.
    void valueChecks()
    {
        QFETCH(QString, listing);
        QFETCH(int, row);
        QFETCH(QString, value);
        QFETCH(QString, problem);
        Fixture f;
        f.reply(listing);
        f.edit(row, value);
        const int beside = row == 0 ? 1 : 0;
        f.edit(beside, "1"); // a suitable change beside it
        const QString description = f.table()->item(row, 2)->text();
        f.button("btnOk")->click();
        if (problem.isEmpty()) {
            QCOMPARE(f.writes().size(), 2);
            return;
        }
        QCOMPARE(f.writes(), QStringList());
        QVERIFY(f.dialog.isVisible());
        QCOMPARE(f.table()->item(row, 2)->text(),
                 description.isEmpty() ? problem : description + " \u2014 " + problem);
        QCOMPARE(f.table()->item(row, 1)->toolTip(), problem);
        QVERIFY(f.message().startsWith("Nothing was written"));

        // Corrected, the row is written and loses its mark.
        f.edit(row, "0");
        f.button("btnOk")->click();
        QVERIFY(f.writes().contains(QString("$%1=0").arg(f.table()->item(row, 0)->text().mid(1))));
        QCOMPARE(f.table()->item(row, 2)->text(), description);
    }

    // A value the board refused keeps its row marked with the board's answer; the
    // accepted ones are done, and OK writes only the refused one again.
    void refusedValueStaysMarked()
    {
        Fixture f;
        f.reply(listing09j);
        f.edit(1, "30");
        f.edit(11, "1");
        f.button("btnOk")->click();
        QCOMPARE(f.writes(), (QStringList{"$1=30", "$20=1"}));
        const QString refusal = "error:10 \u2014 soft limits need homing to be enabled first";
        emit f.gcode.settingWritten(1, "30", true, QString());
        emit f.gcode.settingWritten(20, "1", false, refusal);

        QVERIFY(f.dialog.isVisible());
        QVERIFY(f.button("btnOk")->isEnabled());
        QCOMPARE(f.table()->item(11, 2)->text(), "soft limits, bool \u2014 " + refusal);
        QCOMPARE(f.table()->item(1, 2)->text(), QString("step idle delay, msec"));
        QVERIFY(f.message().contains("refused"));

        f.requests.clear();
        f.button("btnOk")->click();
        QCOMPARE(f.writes(), QStringList{"$20=1"});
    }

    void cancelSendsNothing()
    {
        Fixture f;
        f.reply(threeLines);
        f.edit(1, "120");
        f.button("btnCancel")->click();
        QCOMPARE(f.writes(), QStringList());
        QVERIFY(!f.dialog.isVisible());
    }

    // A second listing replaces the first, edits included.
    void refillForgetsEdits()
    {
        Fixture f;
        f.reply(listing09j);
        f.edit(1, "120");
        f.reply(threeLines);
        QCOMPARE(f.table()->rowCount(), 2);
        f.button("btnOk")->click();
        QCOMPARE(f.writes(), QStringList());
    }

    // Through the real worker (on this thread, so each request is answered at
    // once) and a simulated board: the listing fills the table, and an applied edit
    // is what the board lists the next time.
    void readsAndWritesThroughWorker_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("description");
        QTest::newRow("0.9j") << "0.9j"
                              << "step idle delay, msec";
        QTest::newRow("1.1h") << "1.1h"
                              << "Step idle delay (milliseconds)";
    }

    void readsAndWritesThroughWorker()
    {
        QFETCH(QString, version);
        QFETCH(QString, description);
        simfixture::useVirtualClock();
        GCodeProbe gcode;
        SimRig rig(gcode, version);
        QVERIFY(rig.board);
        WorkerRequests requests(&gcode);

        auto table = [](GrblDialog &d) {
            return d.findChild<QTableWidget *>("table");
        };
        {
            GrblDialog dialog(nullptr, requests);
            dialog.show();
            dialog.requestSettings();
            QCOMPARE(rig.newBytes(), QByteArray("$$\r"));
            QCOMPARE(table(dialog)->rowCount(), version == "1.1h" ? 34 : 31);
            QCOMPARE(table(dialog)->item(1, 1)->text(), QString("25"));
            table(dialog)->item(1, 1)->setText("120");
            dialog.findChild<QPushButton *>("btnOk")->click();
            QCOMPARE(rig.newBytes(), QByteArray("$1=120\r"));
            QVERIFY(!dialog.isVisible());
        }
        GrblDialog again(nullptr, requests);
        again.requestSettings();
        QCOMPARE(table(again)->item(1, 1)->text(), QString("120"));
        QCOMPARE(table(again)->item(1, 2)->text(), description);
    }

    // The simulated 1.1h board refuses a write: the explained error stands beside
    // the row and the dialog stays open.
    void boardRefusalThroughWorker()
    {
        simfixture::useVirtualClock();
        GCodeProbe gcode;
        SimRig rig(gcode, "1.1h");
        QVERIFY(rig.board);
        rig.board->setErrorRule([](int, const QByteArray &line) { return line == "$1=120"; });

        WorkerRequests requests(&gcode);
        GrblDialog dialog(nullptr, requests);
        dialog.show();
        dialog.requestSettings();
        QTableWidget *t = dialog.findChild<QTableWidget *>("table");
        t->item(1, 1)->setText("120");
        dialog.findChild<QPushButton *>("btnOk")->click();
        QCOMPARE(rig.newBytes(), QByteArray("$$\r$1=120\r"));
        QVERIFY(dialog.isVisible());
        QCOMPARE(t->item(1, 2)->text(),
                 QString("Step idle delay (milliseconds) \u2014 error:20 \u2014 unsupported "
                         "G-code command"));
    }
};

QTEST_MAIN(TestGrblDialog)
#include "tst_grbldialog.moc"
