#include "common/log.h"
#include "common/platformtime.h"
#include "sim/grblboard.h"
#include "sim/networkserver.h"
#include "sim/ptyserver.h"
#include "support/jobfile.h"
#include "support/mainwindowprobe.h"
#include "support/ptypair.h"
#include "support/testenv.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QGroupBox>
#include <QLCDNumber>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <sys/stat.h>
#include <unistd.h>

// The operator connects from the window, with the real worker on its thread:
// to a simulated board, to a board on a pseudo-terminal, and to a port that
// does not exist.
class TestWindowConnection : public QObject
{
    Q_OBJECT

    // Opens the port typed into the port field and waits for the outcome.
    static void connectTo(MainWindowProbe &w, const QString &port)
    {
        w.widget<QComboBox>("cmbPort")->setEditText(port);
        w.widget<QComboBox>("comboBoxBaudRate")->setCurrentText("115200");
        w.widget<QPushButton>("btnOpenPort")->click();
    }

    static void connectAndClose(const QString &port, const QString &banner)
    {
        MainWindowProbe w;
        w.show();
        connectTo(w, port);
        QTRY_VERIFY_WITH_TIMEOUT(w.portConnected() && w.workerIdle(), 10000);
        QVERIFY(w.listLines().contains(banner));
        QVERIFY(w.widget<QPushButton>("btnGRBL")->isEnabled());
        QVERIFY(!w.widget<QComboBox>("cmbPort")->isEnabled());

        w.widget<QPushButton>("btnOpenPort")->click();
        QTRY_VERIFY_WITH_TIMEOUT(w.widget<QComboBox>("cmbPort")->isEnabled(), 10000);
        QVERIFY(!w.portConnected());
        QVERIFY(!w.widget<QPushButton>("btnGRBL")->isEnabled());
    }

private slots:
    void initTestCase()
    {
        testenv::isolateWindowSettings();
        configureLogging();
    }

    void init() { testenv::clearWindowSettings(); }

    void simulatedBoard()
    {
        platform::setTimeScale(0);
        connectAndClose("sim:grbl-0.8c", "Grbl 0.8c ['$' for help]");
    }

    void boardOnTerminal()
    {
        platform::setTimeScale(20);
        sim::GrblBoard::Options options;
        options.bootDelayMs = 100;
        sim::PtyServer server(sim::GrblBoard::create(options));
        QVERIFY2(server.open(), qPrintable(server.errorString()));
        server.start();
        connectAndClose(server.devicePath(), "Grbl 0.9j ['$' for help]");
    }

    // A FluidNC board on the network, its address typed into the port field: found,
    // and offered in the port list of the next window.
    void boardOnNetwork()
    {
        platform::setTimeScale(20);
        sim::GrblBoard::Options options;
        options.version = QStringLiteral("fluidnc");
        sim::NetworkServer server(sim::GrblBoard::create(options));
        QVERIFY2(server.start(QHostAddress::LocalHost, 0), qPrintable(server.errorString()));
        const QString port = QStringLiteral("tcp://127.0.0.1:%1").arg(server.port());
        {
            MainWindowProbe w;
            w.show();
            connectTo(w, port);
            QTRY_VERIFY_WITH_TIMEOUT(w.portConnected() && w.workerIdle(), 10000);
            QVERIFY(w.listLines().contains("FluidNC 3.7.10 (3.7 FluidNC v3.7.10) answered without "
                                           "a banner; it was not reset."));
            w.widget<QPushButton>("btnOpenPort")->click();
            QTRY_VERIFY_WITH_TIMEOUT(w.widget<QComboBox>("cmbPort")->isEnabled(), 10000);
            w.widget<QComboBox>("cmbPort")->setEditText("sim:grbl-1.1h");
            QVERIFY(w.close());
        }
        MainWindowProbe again;
        QVERIFY(again.widget<QComboBox>("cmbPort")->findText(port) >= 0);
    }

    // After a lost board every control follows the next connection: a 1.1 board's
    // overrides come back. Meanwhile the positions show that they are not known
    // (greyed, dashes) until the board reports again.
    void reconnectAfterALostBoard()
    {
        platform::setTimeScale(0);
        MainWindowProbe w;
        auto board = w.connectSimulated("1.1h");
        QVERIFY(board);
        auto *overrides = w.widget<QGroupBox>("groupBoxOverrides");
        auto *x = w.widget<QLCDNumber>("lcdWorkNumberX");
        QVERIFY(overrides->isEnabled());
        QTRY_VERIFY(MainWindowProbe::afterAPoll(x->isEnabled()));
        w.refreshDisplays();
        QCOMPARE(x->toolTip(), QString("0.000"));

        board->vanish();
        QTRY_VERIFY_WITH_TIMEOUT(MainWindowProbe::afterAPoll(!w.portConnected()), 10000);
        w.refreshDisplays();
        QVERIFY(!x->isEnabled());
        QCOMPARE(x->toolTip(),
                 QString("Not known: the board has not reported its position on this connection"));
        QVERIFY(!overrides->isEnabled());

        QVERIFY(w.connectSimulated("1.1h"));
        QVERIFY(overrides->isEnabled());
        QTRY_VERIFY(MainWindowProbe::afterAPoll(x->isEnabled()));
        w.refreshDisplays();
        QCOMPARE(x->toolTip(), QString("0.000"));
    }

    // A job file that cannot be read: the worker says so in the traffic list and
    // the controls come back for another try.
    void unreadableJobFile()
    {
        platform::setTimeScale(0);
        MainWindowProbe w;
        w.show();
        const QString path = QStringLiteral("/nonexistent/folder/job.nc");
        w.widget<QLineEdit>("filePath")->setText(path);
        connectTo(w, "sim:grbl-0.9j");
        QTRY_VERIFY_WITH_TIMEOUT(w.portConnected() && w.workerIdle(), 10000);

        auto *begin = w.widget<QPushButton>("Begin");
        QVERIFY(begin->isEnabled());
        begin->click();
        QVERIFY(!begin->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(begin->isEnabled(), 10000);
        QVERIFY(w.listLines().contains(QStringLiteral("Can't open file '%1'").arg(path)));
        QVERIFY(!w.widget<QPushButton>("Stop")->isEnabled());
        QVERIFY(w.widget<QTabWidget>("tabAxisVisualizer")->isEnabled());
        QVERIFY(w.portConnected());
    }

    // Quitting while a job's long move runs, once confirmed: the worker leaves
    // whichever wait for the board it is in at its next check of the flags, holds
    // and resets the machine and closes the port, and the window and both threads
    // end.
    void quitDuringJob()
    {
        platform::setTimeScale(10);
        QTemporaryDir dir;
        const QString path = jobfile::write(dir.filePath("slow.nc"),
                                            {"G21", "G1 X50 F10", "G1 X0", "G1 Y50", "G1 Y0"});

        MainWindowProbe w;
        w.show();
        w.widget<QLineEdit>("filePath")->setText(path);
        connectTo(w, "sim:grbl-0.9j");
        QTRY_VERIFY_WITH_TIMEOUT(w.portConnected() && w.workerIdle(), 10000);
        w.widget<QPushButton>("Begin")->click();
        QTRY_VERIFY_WITH_TIMEOUT(w.listLines().contains("> G1 X50 F10"), 10000);
        // The move takes minutes on the board's clock: the job is still under way.
        QVERIFY(w.widget<QPushButton>("Stop")->isEnabled());
        auto board = sim::GrblBoard::lastOpened();

        // The window stays until the port has closed.
        w.asker.answers << QMessageBox::Yes;
        QVERIFY(!w.close());
        QCOMPARE(w.asker.asked.size(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(!w.isVisible(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(w.workerThread()->isFinished(), 1000);
        QVERIFY(!board->moving());
        QCOMPARE(board->status().state, QByteArray("Idle"));
    }

    // A port the system refuses this user: the message says so instead of the
    // generic hints. Root opens any device, so there the refusal cannot be made and
    // the case is skipped.
    void portRefusedForPermission()
    {
        if (::geteuid() == 0)
            QSKIP("permissions do not bind root");
        platform::setTimeScale(0);
        PtyPair pty;
        QVERIFY(pty.isValid());
        QVERIFY(::chmod(QFile::encodeName(pty.slavePath()).constData(), 0) == 0);
        MainWindowProbe w;
        w.show();
        connectTo(w, pty.slavePath());
        QTRY_VERIFY_WITH_TIMEOUT(w.widget<QPushButton>("btnOpenPort")->isEnabled(), 10000);
        const QString hint = QStringLiteral("Permission denied for %1: the device's permissions "
                                            "do not let this user read and write it.")
                                 .arg(pty.slavePath());
        QTRY_VERIFY(w.listLines().contains(hint));
        QVERIFY(!w.listLines().contains("-Is hardware connected to USB?"));
        QVERIFY(!w.portConnected());
    }

    void missingPort()
    {
        platform::setTimeScale(0);
        MainWindowProbe w;
        w.show();
        const QString missing = testenv::missingDevice();
        connectTo(w, missing);
        QTRY_VERIFY_WITH_TIMEOUT(w.widget<QPushButton>("btnOpenPort")->isEnabled(), 10000);
        QTRY_VERIFY(w.listLines().contains(
            QString("Can't open COM port %1: there is no such device.").arg(missing)));
        QVERIFY(w.listLines().contains("-Is hardware connected to USB?"));
        QVERIFY(!w.portConnected());
    }
};

QTEST_MAIN(TestWindowConnection)
#include "tst_windowconnection.moc"
