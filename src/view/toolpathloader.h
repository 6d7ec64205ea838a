#pragma once

#include "motion/motiontime.h"
#include "view/jobestimate.h"
#include "view/lineindex.h"
#include "view/toolpath.h"

#include <QMetaType>
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>

class QThread;

// What one pass over a job file gives: the toolpath, the time estimate and the
// listing's line index, and the segments a view of the whole job draws.
struct LoadedJob
{
    QString fileName;
    std::shared_ptr<const Toolpath> toolpath;
    std::shared_ptr<const std::vector<int>> overview;
    std::shared_ptr<const JobEstimate> estimate;
    std::shared_ptr<const LineIndex> lineIndex;
};

Q_DECLARE_METATYPE(LoadedJob)

// Reads a job file on a thread of its own, in one pass through the interpreter
// for the toolpath, the estimate and the line index, while the window goes on:
// it tells how far the reading has got, and a load can be cancelled or replaced
// by a newer one at any time. Its signals come on the thread it lives in.
class ToolpathLoader : public QObject
{
    Q_OBJECT

public:
    explicit ToolpathLoader(QObject *parent = nullptr);
    // Cancels what is under way and waits for its thread.
    ~ToolpathLoader() override;

    // Starts reading fileName, timing its moves with the board's settings; a load
    // under way is cancelled and its result never told.
    void load(const QString &fileName, const motion::Settings &settings);
    void cancel();
    bool loading() const { return bool(current_); }
    // The file being read; empty when none is.
    QString fileName() const;
    // How much of the file has been read, 0 to 100.
    int percent() const;
    // Milliseconds between two progress reports.
    static constexpr int progressIntervalMs = 100;

signals:
    void progressed(int percent);
    void loaded(LoadedJob job);
    // The file could not be read (error says why), or its toolpath not held in
    // the memory left.
    void failed(QString fileName, QString error, bool outOfMemory);
    void cancelled(QString fileName);

private:
    struct Run;

    void finished(const std::shared_ptr<Run> &run);

    std::shared_ptr<Run> current_;
    QList<QThread *> threads_;
    QTimer progressTimer_;
};
