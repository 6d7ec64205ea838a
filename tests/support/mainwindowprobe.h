#pragma once

#include "window/mainwindow.h"

#include "link/gcode.h"
#include "support/gcodeprobe.h"

#include <QListWidget>
#include <QStringList>
#include <QWidget>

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

    // The lines of the traffic and status list, top to bottom.
    QStringList listLines() const
    {
        QStringList out;
        auto *list = widget<QListWidget>("statusList");
        for (int n = 0; n < list->count(); ++n)
            out << list->item(n)->text();
        return out;
    }

    // Requests from the window no longer reach the worker, so a test can play the
    // worker's answers itself without the real worker answering as well.
    void detachWorkerRequests() { QObject::disconnect(this, nullptr, gcode, nullptr); }

    // The worker's flags, read through the worker probe's member names.
    const AtomicFlag &workerFlag(AtomicFlag GCode::*flag) const { return gcode->*flag; }
    static constexpr AtomicFlag GCode::*abortFlag = &GCodeProbe::abortFlag;
    static constexpr AtomicFlag GCode::*resetFlag = &GCodeProbe::resetFlag;
    static constexpr AtomicFlag GCode::*shutdownFlag = &GCodeProbe::shutdownFlag;

    using MainWindow::absoluteAfterAxisAdj;
    using MainWindow::appendTraffic;
    using MainWindow::closeButtonText;
    using MainWindow::controlParams;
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
    using MainWindow::promptedAggrPreload;
    using MainWindow::runtimeTimer;
    using MainWindow::runtimeTimerThread;
    using MainWindow::scrollPressed;
    using MainWindow::scrollRequireMove;
    using MainWindow::sliderZCount;
    using MainWindow::toolpath;
    using MainWindow::workCoord;
    using MainWindow::zSliderBase;
    using MainWindow::zSliderHeld;
};
