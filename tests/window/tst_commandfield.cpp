#include "support/mainwindowprobe.h"
#include "support/simfixture.h"
#include "support/spyargs.h"
#include "support/testenv.h"

#include "sim/grblboard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>

#include <memory>

// The typed-command field: what goes out, when, and what stays in the field.
class TestCommandField : public QObject
{
    Q_OBJECT

    // A connected window whose requests stay with the test.
    static std::unique_ptr<MainWindowProbe> connectedWindow()
    {
        auto w = std::make_unique<MainWindowProbe>();
        w->detachWorkerRequests();
        w->show();
        if (!w->playConnection())
            qFatal("the worker did not come back");
        return w;
    }

    static QLineEdit *field(MainWindowProbe &w)
    {
        return w.widget<QComboBox>("comboCommand")->lineEdit();
    }

    // The commands the drop-down offers, oldest first (it lists them newest first).
    static QStringList history(const MainWindowProbe &w)
    {
        QStringList out;
        auto *box = w.widget<QComboBox>("comboCommand");
        for (int n = box->count() - 1; n >= 0; --n)
            out << box->itemText(n);
        return out;
    }

private slots:
    void initTestCase() { testenv::prepareWindowTests(); }

    void init() { testenv::clearWindowSettings(); }

    // One Return sends the line once, as typed (the worker ends it), and empties the
    // field; the combo box hands the key to its line edit twice. Send does the same.
    void returnOrSendSendsOnce()
    {
        auto w = connectedWindow();
        QSignalSpy sent(&w->requests(), &WorkerRequests::sendManualCommand);
        w->typeCommand("G91 G0 X1");
        QCOMPARE(texts(sent), QStringList{"G91 G0 X1"});
        QVERIFY(field(*w)->text().isEmpty());
        QTest::keyClick(field(*w), Qt::Key_Return);
        QCOMPARE(sent.count(), 1);

        QVERIFY(w->settle());
        field(*w)->setText("  $$ ");
        w->widget<QPushButton>("btnSendCommand")->click();
        QCOMPARE(texts(sent), QStringList({"G91 G0 X1", "$$"}));
    }

    // A half-typed line stays where it is when the operator turns to another control.
    void focusChangeSendsNothing()
    {
        auto w = connectedWindow();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QSignalSpy sent(&w->requests(), &WorkerRequests::sendManualCommand);
        QSignalSpy finished(field(*w), &QLineEdit::editingFinished);
        field(*w)->setFocus();
        QTest::keyClicks(field(*w), "G0 Y2");
        w->widget<QCheckBox>("chkContinuousJog")->setFocus();
        QVERIFY(finished.count() > 0); // the field did lose the focus
        QVERIFY(sent.isEmpty());
        QCOMPARE(field(*w)->text(), QString("G0 Y2"));
    }

    // With the real worker: text typed while a command runs waits in the field,
    // untouched, is refused while the worker is busy, and goes out as a line of its
    // own once sent again.
    void textTypedDuringACommandSurvives()
    {
        MainWindowProbe w;
        auto board = w.connectSimulated("0.9j");
        QVERIFY(board);
        const int from = int(board->linesRun().size());

        w.typeCommand("$$");
        QVERIFY(!w.workerIdle());
        w.typeCommand("G0 X5");
        QCOMPARE(field(w)->text(), QString("G0 X5"));
        QVERIFY(!w.statusBar()->currentMessage().isEmpty());
        field(w)->setText("G0 Y2");
        QTRY_VERIFY_WITH_TIMEOUT(w.workerIdle(), 10000);
        QTest::qWait(50);
        QCOMPARE(field(w)->text(), QString("G0 Y2"));
        QVERIFY(w.statusBar()->currentMessage().isEmpty()); // the notice has passed

        QTest::keyClick(field(w), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(w.workerIdle(), 10000);
        QCOMPARE(board->status().work[1], 2.0);
        const QList<QByteArray> run = board->linesRun().mid(from);
        QVERIFY(run.contains("$$"));
        QCOMPARE(simfixture::linesRunSince(*board, from), QStringList{"G0 Y2"});
        w.close();
    }

    // Up and Down walk the commands sent, newest first, and come back to the text
    // being typed; the same command twice in a row is kept once.
    void historyRecall()
    {
        auto w = connectedWindow();
        for (const char *command : {"G0 X1", "G0 X2", "G0 X2", "G0 X3"}) {
            w->typeCommand(command);
            QVERIFY(w->settle());
        }
        QCOMPARE(history(*w), QStringList({"G0 X1", "G0 X2", "G0 X3"}));

        field(*w)->setText("G1 Z-1");
        const auto press = [&](Qt::Key key) {
            QTest::keyClick(field(*w), key);
            return field(*w)->text();
        };
        QCOMPARE(press(Qt::Key_Up), QString("G0 X3"));
        QCOMPARE(press(Qt::Key_Up), QString("G0 X2"));
        QCOMPARE(press(Qt::Key_Up), QString("G0 X1"));
        QCOMPARE(press(Qt::Key_Up), QString("G0 X1"));
        QCOMPARE(press(Qt::Key_Down), QString("G0 X2"));
        QCOMPARE(press(Qt::Key_Down), QString("G0 X3"));
        QCOMPARE(press(Qt::Key_Down), QString("G1 Z-1"));
        QCOMPARE(press(Qt::Key_Down), QString("G1 Z-1"));
        // Recalling sends nothing.
        QCOMPARE(history(*w).size(), 3);
    }

    // The store keeps the newest hundred commands for the next run.
    void historyKeptBetweenRuns()
    {
        QStringList stored;
        for (int n = 1; n <= 120; ++n)
            stored << QString("G0 X%1").arg(n);
        QSettings().setValue("commandHistory", stored);
        {
            auto w = connectedWindow();
            QCOMPARE(history(*w), stored.mid(20));
            w->typeCommand("G0 Y5");
            QVERIFY(w->settle());
            QCOMPARE(history(*w).size(), 100);
            QCOMPARE(history(*w).first(), QString("G0 X22"));
            w->close();
        }
        const QStringList kept = QSettings().value("commandHistory").toStringList();
        QCOMPARE(kept.size(), 100);
        QCOMPARE(kept.last(), QString("G0 Y5"));

        auto again = connectedWindow();
        QTest::keyClick(field(*again), Qt::Key_Up);
        QCOMPARE(field(*again)->text(), QString("G0 Y5"));
    }
};

QTEST_MAIN(TestCommandField)
#include "tst_commandfield.moc"
