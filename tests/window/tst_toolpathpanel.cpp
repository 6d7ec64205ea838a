#include "common/metatypes.h"
#include "support/jobfile.h"
#include "support/mainwindowprobe.h"
#include "support/simfixture.h"
#include "support/testenv.h"
#include "view/listingview.h"
#include "view/programlisting.h"
#include "view/toolpathdisplay.h"
#include "view/toolpathviewer.h"
#include "window/toolpathpanel.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The toolpath page of the window against the simulated boards: the travel
// checked at Start, the listing following the job, a line picked in one place
// shown in the other, and a file read while the window goes on.
class TestToolpathPanel : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    // A 1.1 board with homing on (and soft limits as asked): its travel, 200 mm
    // on every axis, runs from -200 to 0 from where it stands.
    std::shared_ptr<sim::GrblBoard> connectHomed(MainWindowProbe &w, bool softLimits)
    {
        auto board = w.connectSimulated("1.1h");
        if (!board)
            return nullptr;
        for (const char *setting : {"$22=1", softLimits ? "$20=1" : "$20=0", "$"}) {
            w.typeCommand(QString::fromLatin1(setting));
            if (!QTest::qWaitFor([&w] { return w.workerIdle(); }, 10000))
                return nullptr;
        }
        return board;
    }

private slots:
    void initTestCase()
    {
        testenv::prepareWindowTests();
        testenv::clearWindowSettings();
        registerSharedMetaTypes();
    }

    // Start checks the job against the travel: one inside starts at once, one
    // outside asks (and starts only on Yes), and with soft limits on, which would
    // stop it with an alarm midway, it is refused.
    void travelCheckedAtStart_data()
    {
        QTest::addColumn<QStringList>("job");
        QTest::addColumn<bool>("softLimits");
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::addColumn<QString>("asked"); // empty: nothing asked
        QTest::addColumn<bool>("runs");
        QTest::addColumn<QString>("machineX");

        const QStringList inside{"G21 G90", "G0 X-10 Y-10 Z-1", "G1 X-50 F3000"};
        const QStringList outside{"G21 G90", "G0 X-10 Y-10 Z-1", "G1 X12.5 F3000"};
        const QString leaves =
            "The job leaves the machine's travel: X 12.500 mm above its travel. ";
        const QString insideX = "-50.000 to -10.000";
        const QString outsideX = "-10.000 to 12.500";
        QTest::newRow("inside") << inside << false << QMessageBox::NoButton << "" << true
                                << insideX;
        QTest::newRow("outside, run all the same")
            << outside << false << QMessageBox::Yes << leaves + "Run it all the same?" << true
            << outsideX;
        QTest::newRow("outside, not run") << outside << false << QMessageBox::No
                                          << leaves + "Run it all the same?" << false << outsideX;
        QTest::newRow("outside with soft limits: refused")
            << outside << true << QMessageBox::Ok
            << leaves + "The board's soft limits would stop it with an alarm in the middle of "
                        "the job, so it does not start."
            << false << outsideX;
    }

    void travelCheckedAtStart()
    {
        QFETCH(QStringList, job);
        QFETCH(bool, softLimits);
        QFETCH(QMessageBox::StandardButton, answer);
        QFETCH(QString, asked);
        QFETCH(bool, runs);
        QFETCH(QString, machineX);

        MainWindowProbe w;
        auto board = connectHomed(w, softLimits);
        QVERIFY(board);
        auto *panel = w.panel<ToolpathPanel>();
        QSignalSpy loaded(panel, &ToolpathPanel::loaded);
        QVERIFY(w.chooseFile(jobfile::write(dir.filePath("travel.nc"), job)));
        QCOMPARE(loaded.size(), 1);
        QTRY_VERIFY(panel->travelCheck().outcome != TravelCheck::Outcome::Unknown);
        const bool out = !asked.isEmpty();
        // The view draws the travel only when the job leaves it, with the travel in
        // the job's frame.
        QCOMPARE(panel->viewer()->scene().travelShown, out);
        if (out)
            QCOMPARE(panel->viewer()->scene().travel.max[0], 0.0);
        // The work zero lies at the machine's: the same extents in both.
        const QString extents = w.widget<QLabel>("labelExtents")->text();
        QVERIFY2(extents.contains("Work</td><td style=\"padding-right:12px\">" + machineX) &&
                     extents.contains("Machine</td><td style=\"padding-right:12px\">" + machineX),
                 qPrintable(extents));

        const int linesBefore = int(board->linesRun().size());
        if (answer != QMessageBox::NoButton)
            w.asker.answers << answer;
        w.widget<QPushButton>("Begin")->click();
        QCOMPARE(w.asker.asked.size(), out ? 1 : 0);
        if (out)
            QCOMPARE(w.asker.asked.first().text, asked);
        if (runs) {
            QTRY_VERIFY_WITH_TIMEOUT(!w.jobActive() && w.workerIdle(), 20000);
            QVERIFY(simfixture::linesRunSince(*board, linesBefore).contains(job.last()));
        } else {
            QCOMPARE(w.controlState(), MainWindow::ControlState::Connected);
            QTest::qWait(50);
            QVERIFY(!simfixture::linesRunSince(*board, linesBefore).contains(job.last()));
        }
    }

    // During a job the listing marks the line being cut and keeps it in sight; at
    // the end that is the last line, and the done part covers the whole path.
    void listingFollowsTheJob()
    {
        MainWindowProbe w;
        auto board = w.connectSimulated("1.1h");
        QVERIFY(board);
        auto *panel = w.panel<ToolpathPanel>();
        QSignalSpy loaded(panel, &ToolpathPanel::loaded);
        QStringList job{"G21 G90", "G0 X0 Y0 Z0"};
        job += jobfile::numberedMoves(300);
        QVERIFY(w.chooseFile(jobfile::write(dir.filePath("follow.nc"), job)));
        QCOMPARE(loaded.size(), 1);
        ListingView *listing = panel->listingView();
        QCOMPARE(listing->firstShownLine(), 1);

        QList<int> seen;
        connect(w.worker(), &GCode::setDoneLine, this,
                [&seen, panel] { seen << panel->listing()->currentLine(); });
        w.widget<QPushButton>("Begin")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!w.jobActive() && w.workerIdle(), 20000);
        QTRY_COMPARE(panel->listing()->currentLine(), 302);
        QVERIFY(listing->firstShownLine() <= 302 &&
                302 < listing->firstShownLine() + listing->shownLines());
        QVERIFY(std::is_sorted(seen.begin(), seen.end()));
        const ToolpathScene &scene = panel->viewer()->scene();
        QCOMPARE(scene.donePoints, scene.path->pointCount());
    }

    // A line picked in the listing stands out in the view; a segment picked in the
    // view picks its line in the listing. "Start from this line" is offered there,
    // not yet enabled.
    void pickedLineShowsInBoth()
    {
        MainWindowProbe w;
        w.show();
        auto *panel = w.panel<ToolpathPanel>();
        QSignalSpy loaded(panel, &ToolpathPanel::loaded);
        QVERIFY(w.chooseFile(jobfile::write(
            dir.filePath("pick.nc"), {"G0 X0 Y0 Z0", "G1 X40 F100", "(side)", "G1 Y30", "G1 X0"})));
        QCOMPARE(loaded.size(), 1);
        ListingView *listing = panel->listingView();
        ToolpathViewer *viewer = panel->viewer();

        QTest::mouseClick(listing->viewport(), Qt::LeftButton, {},
                          QPoint(30, 3 * listing->rowHeight() + 2));
        QCOMPARE(viewer->scene().selectedLine, 4);
        QVERIFY(viewer->scene().selectedPoints.second > viewer->scene().selectedPoints.first);

        const ViewCamera &camera = viewer->display().camera();
        const QPointF onLast =
            (camera.project(QVector3D(40, 30, 0)) + camera.project(QVector3D(0, 30, 0))) / 2;
        QTest::mouseClick(viewer->display().widget(), Qt::LeftButton, {}, onLast.toPoint());
        QCOMPARE(listing->pickedLine(), 5);
        QCOMPARE(viewer->scene().selectedLine, 5);

        // "Start from this line" needs a board to start on.
        QList<QAction *> actions = listing->actions();
        QCOMPARE(actions.size(), 1);
        QCOMPARE(actions.first()->objectName(), QString("actionStartFromLine"));
        QVERIFY(!actions.first()->isEnabled());
    }

    // "Start from this line" in the listing opens the start from a line at the
    // line picked there.
    void startFromThePickedLine()
    {
        MainWindowProbe w;
        auto board = w.connectSimulated("1.1h");
        QVERIFY(board);
        auto *panel = w.panel<ToolpathPanel>();
        QVERIFY(w.chooseFile(
            jobfile::write(dir.filePath("start.nc"),
                           {"G21 G90", "G0 X0 Y0 Z5", "G1 Z-1 F100", "G1 X5", "G1 Y5", "G0 Z5"})));
        ListingView *listing = panel->listingView();
        QTest::mouseClick(listing->viewport(), Qt::LeftButton, {},
                          QPoint(30, 4 * listing->rowHeight() + 2));
        QCOMPARE(listing->pickedLine(), 5);
        QAction *start = listing->actions().value(0);
        QVERIFY(start && start->isEnabled());
        int lineAsked = 0;
        w.asker.onDialog = [&lineAsked](QDialog &dialog) {
            if (auto *line = dialog.findChild<QSpinBox *>("spinStartLine"))
                lineAsked = line->value();
            dialog.reject();
            return dialog.result();
        };
        start->trigger();
        QCOMPARE(w.asker.dialogsRun, QStringList{"StartDialog"});
        QCOMPARE(lineAsked, 5);
        QVERIFY(!w.jobActive());
    }

    // A file is read while the window goes on, with its progress and Cancel shown;
    // Start waits for it. Cancelled, the drawing of the file before stays. The
    // file comes through a pipe the test feeds, so the reading waits on the test.
    void fileReadWhileTheWindowGoesOn()
    {
        MainWindowProbe w;
        auto board = w.connectSimulated("1.1h");
        QVERIFY(board);
        auto *panel = w.panel<ToolpathPanel>();
        QSignalSpy loaded(panel, &ToolpathPanel::loaded);
        QVERIFY(
            w.chooseFile(jobfile::write(dir.filePath("before.nc"), {"G0 X0 Y0 Z0", "G1 X5 F100"})));
        QCOMPARE(loaded.size(), 1);
        const auto before = panel->viewer()->scene().path;

        const QString fed = dir.filePath("fed.nc");
        QCOMPARE(mkfifo(QFile::encodeName(fed).constData(), 0600), 0);
        w.chooseFile(fed);
        const int writer = ::open(QFile::encodeName(fed).constData(), O_WRONLY);
        QVERIFY(writer >= 0);
        const QByteArray some = "G0 X0 Y0 Z0\nG1 X9 F100\n";
        QCOMPARE(::write(writer, some.constData(), std::size_t(some.size())), some.size());

        QVERIFY(panel->loading());
        QVERIFY(w.widget<QProgressBar>("progressLoad")->isVisible());
        auto *cancel = w.widget<QPushButton>("btnCancelLoad");
        QVERIFY(cancel->isVisible());
        // The window answers: a command goes to the board and comes back.
        w.typeCommand("G0 X1");
        QTRY_VERIFY_WITH_TIMEOUT(w.workerIdle() && board->status().work[0] == 1.0, 10000);
        // Start waits for the file.
        w.widget<QPushButton>("Begin")->click();
        QVERIFY(!w.jobActive());
        QVERIFY(w.statusBar()->currentMessage().startsWith("The file is still being read"));

        cancel->click();
        QVERIFY(!panel->loading());
        QVERIFY(!cancel->isVisible());
        ::close(writer);
        QTest::qWait(50);
        QVERIFY(loaded.size() == 1);
        QCOMPARE(panel->viewer()->scene().path, before);
    }

    // Closed while a file is still being read, the panel drops the reading
    // without telling anyone: its controls and the window are already going.
    void closedWhileReading()
    {
        const QString path = jobfile::write(dir.filePath("closing.nc"), {"G0 X0", "G1 X5 F100"});
        auto *panel = new ToolpathPanel;
        int told = 0;
        connect(panel, &ToolpathPanel::loadCancelled, this, [&told] { ++told; });
        connect(panel, &ToolpathPanel::loaded, this, [&told] { ++told; });
        panel->load(path, motion::Settings());
        QVERIFY(panel->loading());
        delete panel;
        QTest::qWait(20);
        QCOMPARE(told, 0);
    }
};

QTEST_MAIN(TestToolpathPanel)
#include "tst_toolpathpanel.moc"
