#pragma once

#include "window/mainwindow.h"
#include "window/toolpathpanel.h"

#include "common/platformtime.h"
#include "link/gcode.h"
#include "link/grblprotocol.h"
#include "link/workerrequests.h"
#include "sim/grblboard.h"
#include "support/gcodeprobe.h"
#include "support/modalanswer.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QThread>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

// The main window as tests drive it: through its controls (reached by their
// object names, widget<T>("btnOpenPort"), and its panels by their class,
// panel<JogPanel>()), and through its seams: the file chooser and the question
// asker, played by the test (chooser, asker), and the request path to the worker.
class MainWindowProbe : public MainWindow
{
public:
    MainWindowProbe()
        : MainWindowProbe(new ScriptedChooser, new ScriptedAsker)
    {}

    // A worker left waiting for a report's act would never finish: the acts go,
    // and the worker is ended while what it waits for is still answered.
    ~MainWindowProbe() override
    {
        if (reportActs.isEmpty())
            return;
        for (const QMetaObject::Connection &c : std::as_const(reportActs))
            QObject::disconnect(c);
        worker()->raiseShutdown();
        worker()->raiseAbort();
        worker()->raiseReset();
        workerThread()->quit();
        QDeadlineTimer deadline(5000);
        while (!workerThread()->wait(5) && !deadline.hasExpired())
            QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    }

    ScriptedChooser &chooser;
    ScriptedAsker &asker;

    GCode *worker() const { return requests().worker(); }
    bool workerIdle() const { return requests().idle(); }
    bool jobActive() const { return requests().jobActive(); }
    // The board recognised (connected, whether idle, busy or in alarm).
    bool portConnected() const
    {
        return controlState() != ControlState::Disconnected &&
               controlState() != ControlState::Connecting;
    }

    template <typename T>
    T *widget(const char *name) const
    {
        return findChild<T *>(QString::fromLatin1(name));
    }
    template <typename T>
    T *panel() const
    {
        return findChild<T *>();
    }

    // Connects to the port as the operator does and waits until the board is
    // recognised and the worker idle.
    bool connectBoard(const QString &port)
    {
        widget<QComboBox>("cmbPort")->setEditText(port);
        widget<QPushButton>("btnOpenPort")->click();
        return QTest::qWaitFor([this] { return portConnected() && workerIdle(); }, 10000);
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

    // A file chosen in the file chooser, and read: the toolpath drawn, the estimate
    // known; false when the reading did not end. A file that never comes to an
    // end (a pipe) is left being read.
    bool chooseFile(const QString &path)
    {
        chooser.files << path;
        widget<QPushButton>("openFile")->click();
        return !QFileInfo(path).isFile() ||
               QTest::qWaitFor([this] { return !panel<ToolpathPanel>()->loading(); }, 10000);
    }

    // Calls act on the window thread with every status report the worker decodes,
    // while the worker waits for it, until act returns true. The test acts at a
    // known moment of the board's time that way, even on the virtual clock, where
    // the board runs far ahead of the window otherwise.
    void actAtReports(std::function<bool()> act)
    {
        auto connection = std::make_shared<QMetaObject::Connection>();
        *connection = QObject::connect(
            worker(), &GCode::updateCoordinates, this,
            [act = std::move(act), connection] {
                if (act())
                    QObject::disconnect(*connection);
            },
            Qt::BlockingQueuedConnection);
        reportActs << *connection;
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
    // worker's answers itself (emitting its reports) without the real worker
    // answering as well. The completion markers still pass through the worker's
    // thread.
    void detachWorkerRequests() { QObject::disconnect(&requests(), nullptr, worker(), nullptr); }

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
        emit worker()->boardRecognised();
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
    std::unique_ptr<WorkerHold> holdWorker() { return std::make_unique<WorkerHold>(worker()); }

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
        return GCodeProbe::flagOf(*worker(), flag);
    }
    static constexpr GCodeProbe::Flag abortFlag = GCodeProbe::Flag::Abort;
    static constexpr GCodeProbe::Flag resetFlag = GCodeProbe::Flag::Reset;
    static constexpr GCodeProbe::Flag shutdownFlag = GCodeProbe::Flag::Shutdown;
    static constexpr GCodeProbe::Flag haltFlag = GCodeProbe::Flag::Halt;

private:
    MainWindowProbe(ScriptedChooser *chooser, ScriptedAsker *asker)
        : MainWindow(std::unique_ptr<FileChooser>(chooser), std::unique_ptr<QuestionAsker>(asker))
        , chooser(*chooser)
        , asker(*asker)
    {}
};
