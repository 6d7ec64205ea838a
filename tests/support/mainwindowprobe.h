#pragma once

#include "window/mainwindow.h"

#include "link/gcode.h"
#include "support/gcodeprobe.h"

#include <QListWidget>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

// The main window with its internals opened for tests. Widgets are reached by
// their object names (widget<T>("btnOpenPort")); the worker's request flags
// through workerFlag().
class MainWindowProbe : public MainWindow
{
public:
    using MainWindow::MainWindow;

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

    // The serial ports the window finds; the test decides what the system offers.
    QStringList fakeSystemPorts;
    bool useFakeSystemPorts = false;
    QStringList systemPortNames() const override
    {
        return useFakeSystemPorts ? fakeSystemPorts : MainWindow::systemPortNames();
    }

    // The worker's flags, read through the worker probe's member names.
    const AtomicFlag &workerFlag(AtomicFlag GCode::*flag) const { return gcode->*flag; }
    static constexpr AtomicFlag GCode::*abortFlag = &GCodeProbe::abortFlag;
    static constexpr AtomicFlag GCode::*resetFlag = &GCodeProbe::resetFlag;
    static constexpr AtomicFlag GCode::*shutdownFlag = &GCodeProbe::shutdownFlag;

    using MainWindow::appendTraffic;
    using MainWindow::closeButtonText;
    using MainWindow::commandHistory;
    using MainWindow::controlParams;
    using MainWindow::controlState;
    using MainWindow::directory;
    using MainWindow::fileOpenDialogState;
    using MainWindow::gcode;
    using MainWindow::gcodeThread;
    using MainWindow::invC;
    using MainWindow::invX;
    using MainWindow::invY;
    using MainWindow::invZ;
    using MainWindow::lastBaudRate;
    using MainWindow::lastOpenPort;
    using MainWindow::loadToolpath;
    using MainWindow::nameFilter;
    using MainWindow::openButtonStyle;
    using MainWindow::openButtonText;
    using MainWindow::portConnected;
    using MainWindow::portRefreshTimer;
    using MainWindow::promptedAggrPreload;
    using MainWindow::runtimeTimer;
    using MainWindow::runtimeTimerThread;
    using MainWindow::scrollPressed;
    using MainWindow::sliderZCount;
    using MainWindow::toolpath;
    using MainWindow::workCoord;
    using MainWindow::workerIdle;
    using MainWindow::zSliderBase;
    using MainWindow::zSliderHeld;
};
