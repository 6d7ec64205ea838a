#include "support/gcodeprobe.h"
#include "support/simrig.h"
#include "window/grbldialog.h"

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

// The dialog wired to a worker that is never started: the test plays the
// worker's side by emitting its reply signal and watching the dialog's requests.
struct Fixture
{
    Fixture()
    {
        // The worker lives on this thread, so its slot would answer at once.
        QObject::disconnect(&dialog, &GrblDialog::sendGcodeAndGetResult, &gcode, nullptr);
    }

    GCodeProbe gcode;
    GrblDialog dialog{nullptr, &gcode};
    QSignalSpy requests{&dialog, &GrblDialog::sendGcodeAndGetResult};

    QTableWidget *table() { return dialog.findChild<QTableWidget *>("table"); }
    QPushButton *button(const char *name) { return dialog.findChild<QPushButton *>(name); }

    void reply(const QString &text)
    {
        dialog.show();
        emit gcode.gcodeResult(1, text);
    }

    // Every setting write the dialog asked for, in order.
    QStringList writes() const
    {
        QStringList out;
        for (const QList<QVariant> &args : requests)
            if (args.at(0).toInt() == 2)
                out << args.at(1).toString();
        return out;
    }
};

} // namespace

class TestGrblDialog : public QObject
{
    Q_OBJECT

private slots:
    void asksForListingAndWaits()
    {
        Fixture f;
        QCOMPARE(f.dialog.windowTitle(), QString("Grbl Settings"));
        QVERIFY(!f.button("btnOk")->isEnabled());
        QVERIFY(!f.button("btnCancel")->isEnabled());
        f.dialog.requestSettings();
        QCOMPARE(f.requests.count(), 1);
        QCOMPARE(f.requests.at(0), (QList<QVariant>{1, QString("$")}));

        // Replies to other requests are not the listing.
        emit f.gcode.gcodeResult(2, threeLines);
        QCOMPARE(f.table()->rowCount(), 0);
        QVERIFY(!f.button("btnOk")->isEnabled());
    }

    void fillsRowsFromListing()
    {
        Fixture f;
        f.reply(threeLines);
        QTableWidget *t = f.table();
        QCOMPARE(t->rowCount(), 2);
        QCOMPARE(t->columnCount(), 2);
        QCOMPARE(t->horizontalHeaderItem(0)->text(), QString("Value"));
        QCOMPARE(t->horizontalHeaderItem(1)->text(), QString("Item"));
        QCOMPARE(t->item(0, 0)->text(), QString("755.906"));
        QCOMPARE(t->item(0, 1)->text(), QString("x, step/mm"));
        QCOMPARE(t->item(1, 0)->text(), QString("100"));
        QCOMPARE(t->item(1, 1)->text(), QString("y, step/mm"));

        // Values are editable in bold; descriptions are shown disabled.
        QVERIFY(t->item(0, 0)->flags() & Qt::ItemIsEditable);
        QCOMPARE(t->item(0, 0)->font().weight(), QFont::Black);
        QCOMPARE(t->item(0, 0)->font().family(), QString("Tahoma"));
        QCOMPARE(t->item(0, 0)->font().pointSize(), 10);
        QCOMPARE(t->item(0, 1)->flags(), Qt::ItemFlags(Qt::NoItemFlags));
        QCOMPARE(t->item(0, 1)->font().weight(), QFont::Normal);
        QVERIFY(f.button("btnOk")->isEnabled());
        QVERIFY(f.button("btnCancel")->isEnabled());
    }

    // Replies without setting lines leave an empty table the operator can close.
    void repliesWithoutSettings_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("failed exchange") << QString();
        QTest::newRow("help text") << "$$ (view Grbl settings)\r\n$# (view # parameters)\r\n"
                                      "$x=value (save Grbl setting)\r\nok\r\n";
        QTest::newRow("bare listing") << "$0=10\r\n$1=25\r\nok\r\n";
        QTest::newRow("negative value") << "$5=-1 (x, offset)\r\nok\r\n";
    }

    void repliesWithoutSettings()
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
    }

    void writesOnlyEditedRows_data()
    {
        QTest::addColumn<QString>("listing");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("write");
        QTest::newRow("second row") << threeLines << 1 << "120"
                                    << "$1=120\r";
        QTest::newRow("first row") << threeLines << 0 << "800.5"
                                   << "$0=800.5\r";
        // The eighth row of a 0.9j listing is setting 10, not 7.
        QTest::newRow("$10 in row 8") << listing09j << 7 << "1"
                                      << "$10=1\r";
        QTest::newRow("last of 0.9j") << listing09j << 30 << "300.000"
                                      << "$132=300.000\r";
    }

    void writesOnlyEditedRows()
    {
        QFETCH(QString, listing);
        QFETCH(int, row);
        QFETCH(QString, value);
        QFETCH(QString, write);
        Fixture f;
        f.reply(listing);
        f.table()->item(row, 0)->setText(value);
        f.button("btnOk")->click();
        QCOMPARE(f.writes(), QStringList{write});
        QVERIFY(!f.dialog.isVisible());
    }

    void fullListingHasEveryRow()
    {
        Fixture f;
        f.reply(listing09j);
        QCOMPARE(f.table()->rowCount(), 31);
        QCOMPARE(f.table()->item(7, 0)->text(), QString("3"));
        QCOMPARE(f.table()->item(7, 1)->text(), QString("status report mask:00000011"));
        QCOMPARE(f.table()->item(30, 1)->text(), QString("z max travel, mm"));
        // The value column fits its values; the descriptions are not cut short.
        QTableWidget *t = f.table();
        const QAbstractItemView *view = t; // the size hints are public from here
        QCOMPARE(t->columnWidth(0), view->sizeHintForColumn(0) + 10);
        QVERIFY(t->columnWidth(1) >= view->sizeHintForColumn(1));
    }

    void severalEditsGoInTableOrder()
    {
        Fixture f;
        f.reply(listing09j);
        f.table()->item(20, 0)->setText("260");
        f.table()->item(2, 0)->setText("1");
        f.button("btnOk")->click();
        QCOMPARE(f.writes(), (QStringList{"$2=1\r", "$101=260\r"}));
    }

    void changeTracking_data()
    {
        QTest::addColumn<QStringList>("edits");
        QTest::addColumn<QStringList>("writes");
        QTest::newRow("unchanged") << QStringList{"100"} << QStringList();
        QTest::newRow("emptied") << QStringList{""} << QStringList();
        QTest::newRow("edited then restored")
            << QStringList{"120", "100"} << QStringList{"$1=100\r"};
        QTest::newRow("emptied then edited") << QStringList{"", "5"} << QStringList{"$1=5\r"};
        // A line end would reach the board as a second command.
        QTest::newRow("line end in value") << QStringList{"5\r$X"} << QStringList();
    }

    void changeTracking()
    {
        QFETCH(QStringList, edits);
        QFETCH(QStringList, writes);
        Fixture f;
        f.reply(threeLines);
        for (const QString &edit : edits)
            f.table()->item(1, 0)->setText(edit);
        f.button("btnOk")->click();
        QCOMPARE(f.writes(), writes);
    }

    void cancelSendsNothing()
    {
        Fixture f;
        f.reply(threeLines);
        f.table()->item(1, 0)->setText("120");
        f.button("btnCancel")->click();
        QCOMPARE(f.writes(), QStringList());
        QVERIFY(!f.dialog.isVisible());
    }

    // A second listing replaces the first, edits included.
    void refillForgetsEdits()
    {
        Fixture f;
        f.reply(listing09j);
        f.table()->item(1, 0)->setText("120");
        f.reply(threeLines);
        QCOMPARE(f.table()->rowCount(), 2);
        f.button("btnOk")->click();
        QCOMPARE(f.writes(), QStringList());
    }

    // Through the real worker (on this thread, so each request is answered at
    // once) and a simulated 0.9j board: the listing fills the table, and an
    // applied edit is what the board lists the next time.
    void readsAndWritesThroughWorker()
    {
        simfixture::useVirtualClock();
        GCodeProbe gcode;
        SimRig rig(gcode, "0.9j");
        QVERIFY(rig.board);

        auto table = [](GrblDialog &d) {
            return d.findChild<QTableWidget *>("table");
        };
        {
            GrblDialog dialog(nullptr, &gcode);
            dialog.requestSettings();
            QCOMPARE(rig.newBytes(), QByteArray("$$\r"));
            QCOMPARE(table(dialog)->rowCount(), 31);
            QCOMPARE(table(dialog)->item(1, 0)->text(), QString("25"));
            table(dialog)->item(1, 0)->setText("120");
            dialog.findChild<QPushButton *>("btnOk")->click();
            QCOMPARE(rig.newBytes(), QByteArray("$1=120\r"));
        }
        GrblDialog again(nullptr, &gcode);
        again.requestSettings();
        QCOMPARE(table(again)->item(1, 0)->text(), QString("120"));
        QCOMPARE(table(again)->item(1, 1)->text(), QString("step idle delay, msec"));
    }
};

QTEST_MAIN(TestGrblDialog)
#include "tst_grbldialog.moc"
