#pragma once

#include <QObject>
#include <QString>

#include <cstdint>

class QTimerEvent;

// The run-time clock of a file job. Lives on a thread of its own so that it keeps
// ticking while the worker is blocked streaming a file; twice a second it sends
// the elapsed time as "hh:mm:ss" text.
class Timer : public QObject
{
    Q_OBJECT

public:
    explicit Timer(QObject *parent = nullptr);

    // "%1:%2:%3" with each field at least two digits; hours may have more.
    static QString formatElapsed(std::int64_t ms);

signals:
    void setRuntime(QString timestr);

public slots:
    void resetTimer(bool timeIt);
    // A held job's clock stands still until it runs again.
    void pauseTimer(bool paused);

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    // On the program's monotonic clock, so a run longer than a day keeps counting.
    std::int64_t startMs = 0;
    bool timing = false;
    bool paused = false;
    std::int64_t pausedAtMs = 0;
};
