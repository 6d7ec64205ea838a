#include "support/mainwindowprobe.h"
#include "support/testenv.h"

#include "sim/grblboard.h"

#include <QComboBox>
#include <QLCDNumber>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTest>

namespace {

bool boardTook(const sim::GrblBoard &board, const QByteArray &line)
{
    return board.linesRun().contains(line);
}

// A typed command, once the worker has done it: the field takes the next only then.
bool type(MainWindowProbe &w, const QString &command)
{
    w.typeCommand(command);
    return w.settle();
}

} // namespace

// The window's work coordinate systems and units against the simulated boards:
// the active system shown and chosen, the G92 offset shown and cleared, and the
// board's report units followed, written only when the operator agrees.
class TestWorkSystemBox : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { testenv::prepareWindowTests(); }

    void init() { testenv::clearWindowSettings(); }

    void systemShownAndChosen_data()
    {
        QTest::addColumn<QString>("version");
        QTest::newRow("0.9j") << "0.9j";
        QTest::newRow("1.1h") << "1.1h";
    }

    void systemShownAndChosen()
    {
        QFETCH(QString, version);
        MainWindowProbe w;
        auto board = w.connectSimulated(version);
        QVERIFY(board);
        auto *systems = w.widget<QComboBox>("comboWorkSystem");
        auto *g92 = w.widget<QLabel>("labelG92");
        auto *clear = w.widget<QPushButton>("btnClearG92");
        QTRY_COMPARE(systems->currentText(), QString("G54"));
        QVERIFY(systems->isEnabled());
        QVERIFY(!g92->isVisible() && !clear->isVisible());

        // Typed: the display follows.
        QVERIFY(type(w, "G55"));
        QTRY_COMPARE(systems->currentText(), QString("G55"));
        // Chosen: the board follows.
        emit systems->activated(3);
        QVERIFY(w.settle());
        QTRY_COMPARE(systems->currentText(), QString("G57"));
        QVERIFY(boardTook(*board, "G57"));

        QVERIFY(type(w, "G0 X3"));
        QVERIFY(type(w, "G92 X1"));
        QTRY_VERIFY(g92->isVisible());
        QCOMPARE(g92->text(), QString("G92 X2.000 Y0.000 Z0.000"));
        QVERIFY(clear->isVisible() && clear->isEnabled());
        clear->click();
        QTRY_VERIFY(!g92->isVisible());
        QVERIFY(boardTook(*board, "G92.1"));
    }

    // Setting 13 is the board's: a typed $13=1 shows inches labelled as inches; a
    // change of the options' units asks before writing it, and Yes to All is kept.
    void reportUnitsAreTheBoards_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("written");
        QTest::newRow("no") << int(QMessageBox::No) << false;
        QTest::newRow("yes") << int(QMessageBox::Yes) << true;
        QTest::newRow("yes to all") << int(QMessageBox::YesToAll) << true;
    }

    void reportUnitsAreTheBoards()
    {
        QFETCH(int, answer);
        QFETCH(bool, written);
        MainWindowProbe w;
        auto board = w.connectSimulated("1.1h");
        QVERIFY(board);
        auto *label = w.widget<QLabel>("outputUnitsWork");
        auto *x = w.widget<QLCDNumber>("lcdWorkNumberX");
        QCOMPARE(label->text(), QString("(mm)"));

        QVERIFY(type(w, "G0 X25.4"));
        QVERIFY(type(w, "$13=1"));
        QTRY_COMPARE(label->text(), QString("(in)"));
        QTRY_COMPARE(MainWindowProbe::afterAPoll(x->value()), 1.0);
        QCOMPARE(x->digitCount() >= 6, true);
        QVERIFY(type(w, "$13=0"));
        QTRY_COMPARE(label->text(), QString("(mm)"));
        QCOMPARE(w.asker.asked.size(), 0);

        // Inches chosen in the options: the board is asked nothing unasked.
        w.asker.answers << QMessageBox::StandardButton(answer);
        QSettings().setValue("useMMForManualCommands", "false");
        w.setSettings();
        QVERIFY(w.settle());
        QTRY_COMPARE(w.asker.asked.size(), 1);
        QVERIFY(w.asker.asked.at(0).text.contains("$13=1"));
        QVERIFY(w.settle());
        QCOMPARE(boardTook(*board, "$13=1"), true); // typed above
        const qsizetype typedWrites = board->linesRun().count("$13=1");
        QCOMPARE(typedWrites, written ? 2 : 1);
        QTRY_COMPARE(label->text(), written ? QString("(in)") : QString("(mm)"));
        QCOMPARE(QSettings().value("reportUnitsAnswer").toString(),
                 answer == QMessageBox::YesToAll ? QString("always") : QString());
    }
};

QTEST_MAIN(TestWorkSystemBox)
#include "tst_worksystembox.moc"
