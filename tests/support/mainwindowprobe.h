#pragma once

#include "window/mainwindow.h"

#include "common/platformtime.h"
#include "link/gcode.h"
#include "link/grblprotocol.h"
#include "sim/grblboard.h"
#include "support/gcodeprobe.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

// The main window with its internals opened for tests. Widgets are reached by
// their object names (widget<T>("btnOpenPort")); the worker's request flags
// through workerFlag().
class MainWindowProbe : public MainWindow
{
public:
    using MainWindow::MainWindow;

    // A worker left waiting for a report's act would never finish: the acts go,
    // and the worker is ended while what it waits for is still answered.
    ~MainWindowProbe() override
    {
        if (reportActs.isEmpty())
            return;
        for (const QMetaObject::Connection &c : std::as_const(reportActs))
            QObject::disconnect(c);
        gcode->raiseShutdown();
        gcode->raiseAbort();
        gcode->raiseReset();
        gcodeThread->quit();
        QDeadlineTimer deadline(5000);
        while (!gcodeThread->wait(5) && !deadline.hasExpired())
            QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    }

    // Connects to the port as the operator does and waits until the board is
    // recognised and the worker idle.
    bool connectBoard(const QString &port)
    {
        widget<QComboBox>("cmbPort")->setEditText(port);
        widget<QPushButton>("btnOpenPort")->click();
        return QTest::qWaitFor([this] { return portConnected && workerIdle(); }, 10000);
    }

    // connectBoard on a simulated board ("1.1h", "0.9j", "grblhal"...), shown, with
    // the board's tap on from then on; null when it did not connect.
    std::shared_ptr<sim::GrblBoard> connectSimulated(const QString &board)
    {
        show();
        const QString name = board.startsWith(QLatin1String("grbl"))
                                 ? QStringLiteral("sim:") + board
                                 : QStringLiteral("sim:grbl-") + board;
        if (!connectBoard(name))
            return nullptr;
        std::shared_ptr<sim::GrblBoard> opened = sim::GrblBoard::lastOpened();
        opened->setTap(true);
        return opened;
    }

    // Gives back the condition as read, and moves the board's clock on by a status
    // poll's time, for QTRY conditions that wait for a report: on the virtual clock
    // an idle worker polls again only once the clock has moved, so each try lets
    // the next report come.
    static bool afterAPoll(bool condition)
    {
        platform::sleepMs(grbl::statusPollIntervalMs + 50);
        return condition;
    }

    // A command typed into the command field and sent with Return.
    void typeCommand(const QString &command)
    {
        QLineEdit *field = widget<QComboBox>("comboCommand")->lineEdit();
        field->setText(command);
        QTest::keyClick(field, Qt::Key_Return);
    }

    // Calls act on the window thread with every status report the worker decodes,
    // while the worker waits for it, until act returns true. The test acts at a
    // known moment of the board's time that way, even on the virtual clock, where
    // the board runs far ahead of the window otherwise.
    void actAtReports(std::function<bool()> act)
    {
        auto connection = std::make_shared<QMetaObject::Connection>();
        *connection = QObject::connect(
            gcode, &GCode::updateCoordinates, this,
            [act = std::move(act), connection] {
                if (act())
                    QObject::disconnect(*connection);
            },
            Qt::BlockingQueuedConnection);
        reportActs << *connection;
    }

    template <typename T>
    T *widget(const char *name) const
    {
        return findChild<T *>(QString::fromLatin1(name));
    }

    // The lines of the traffic and status list, top to bottom, once the lines
    // waiting for the next tick are in.
    QStringList listLines()
    {
        refreshDisplays();
        QStringList out;
        auto *list = widget<QListWidget>("statusList");
        for (int n = 0; n < list->count(); ++n)
            out << list->item(n)->text();
        return out;
    }

    // Requests from the window no longer reach the worker, so a test can play the
    // worker's answers itself without the real worker answering as well. The
    // completion markers still pass through the worker's thread.
    void detachWorkerRequests() { QObject::disconnect(this, nullptr, gcode, nullptr); }

    // Waits until every request's marker has come back from the worker.
    bool settle()
    {
        return QTest::qWaitFor([this] { return workerIdle(); }, 5000);
    }

    // For a window whose requests stay with the test: the port button pressed and
    // the worker's report of a recognised board played, with every marker back.
    bool playConnection()
    {
        widget<QPushButton>("btnOpenPort")->click();
        takeBoardRecognised();
        return settle();
    }

    // Keeps the worker's thread busy, as a long move does, until released or
    // destroyed: requests and their markers queue behind it.
    class WorkerHold
    {
    public:
        explicit WorkerHold(GCode *worker)
        {
            auto held = held_;
            QMetaObject::invokeMethod(worker, [held] {
                while (*held)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            });
        }
        ~WorkerHold() { release(); }
        WorkerHold(const WorkerHold &) = delete;
        WorkerHold &operator=(const WorkerHold &) = delete;
        void release() { *held_ = false; }

    private:
        std::shared_ptr<std::atomic<bool>> held_ = std::make_shared<std::atomic<bool>>(true);
    };
    std::unique_ptr<WorkerHold> holdWorker() { return std::make_unique<WorkerHold>(gcode); }

    QList<QMetaObject::Connection> reportActs;

    // The serial ports the window finds; the test decides what the system offers.
    QStringList fakeSystemPorts;
    bool useFakeSystemPorts = false;
    QStringList systemPortNames() const override
    {
        return useFakeSystemPorts ? fakeSystemPorts : MainWindow::systemPortNames();
    }

    // The worker's request flags, read through the worker's test seam.
    const AtomicFlag &workerFlag(GCodeProbe::Flag flag) const
    {
        return GCodeProbe::flagOf(*gcode, flag);
    }
    static constexpr GCodeProbe::Flag abortFlag = GCodeProbe::Flag::Abort;
    static constexpr GCodeProbe::Flag resetFlag = GCodeProbe::Flag::Reset;
    static constexpr GCodeProbe::Flag shutdownFlag = GCodeProbe::Flag::Shutdown;

    using MainWindow::appendTraffic;
    using MainWindow::boardFeatures;
    using MainWindow::closeButtonText;
    using MainWindow::commandHistory;
    using MainWindow::controlParams;
    using MainWindow::controlState;
    using MainWindow::directory;
    using MainWindow::durationText;
    using MainWindow::fileOpenDialogState;
    using MainWindow::gcode;
    using MainWindow::gcodeThread;
    using MainWindow::heldJog;
    using MainWindow::heldSinceMs;
    using MainWindow::invC;
    using MainWindow::invX;
    using MainWindow::invY;
    using MainWindow::invZ;
    using MainWindow::jobActive;
    using MainWindow::lastBaudRate;
    using MainWindow::lastOpenPort;
    using MainWindow::loadToolpath;
    using MainWindow::machineState;
    using MainWindow::nameFilter;
    using MainWindow::openButtonStyle;
    using MainWindow::openButtonText;
    using MainWindow::portConnected;
    using MainWindow::portRefreshTimer;
    using MainWindow::promptedAggrPreload;
    using MainWindow::runtimeTimer;
    using MainWindow::runtimeTimerThread;
    using MainWindow::sliderZCount;
    using MainWindow::toolpath;
    using MainWindow::workCoord;
    using MainWindow::workerIdle;
    using MainWindow::zSliderBase;
    using MainWindow::zSliderHeld;
};
