#pragma once

#include <QListWidget>
#include <QString>
#include <QStringList>

// The traffic list: the commands that went to the board ("> " before each), what
// came back, and the program's own notes. Lines arrive faster than a screen can
// show them (hundreds a second during a job), so they wait for the window's
// display tick and go in with one insertion. The list keeps the newest lines only
// (the log file keeps them all) and follows the newest only while the operator is
// not reading further up.
class TrafficView : public QListWidget
{
    Q_OBJECT

public:
    explicit TrafficView(QWidget *parent = nullptr);

    // A line the board sent, or a note of the worker's or the window's own.
    void addLine(const QString &line);
    void addLines(const QStringList &lines);
    // A command as it went out to the board.
    void addSent(const QString &command);
    // Shows the lines that wait, on the display tick.
    void flush();

signals:
    // Lines wait for the next tick.
    void refreshWanted();

private:
    // Queues the lines cleaned of line ends and edge spaces, each logged once.
    void append(const QStringList &lines, const QString &prefix);

    QStringList pending_;
    // The view shows the newest line and keeps doing so as lines come.
    bool following_ = true;
};
