#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

class QSettings;
class QStatusBar;
class WorkerRequests;

namespace Ui {
class CommandField;
}

// The typed-command field: a command goes out only on Return or Send, and only
// while the worker is idle; otherwise the text waits in the field and the status
// bar says why. A real-time request typed alone ("!", "~", "?") goes at once. Up
// and Down recall the commands sent before, newest first, which the settings store
// keeps between runs.
class CommandField : public QWidget
{
    Q_OBJECT

public:
    explicit CommandField(QWidget *parent = nullptr);
    ~CommandField() override;

    // This panel's part of a row of the window's control-state table.
    struct Controls
    {
        bool field; // the field itself (it keeps its text when off)
        bool send;  // sending what is typed
    };
    void applyControls(const Controls &controls);

    // Commands go to the worker through these requests; the notice that one cannot
    // go yet goes to the status bar.
    void connectTo(WorkerRequests &requests, QStatusBar &statusBar);

    // The commands sent, oldest first, as the settings store keeps them.
    void readHistory(const QSettings &settings);
    void writeHistory(QSettings &settings) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void send();
    // Shown when a command cannot go yet; cleared once it can.
    static QString busyNotice();
    void rememberCommand(const QString &command);
    void recallCommand(int step); // -1 older, +1 newer
    void fillCommandList();

    Ui::CommandField *ui;
    WorkerRequests *requests_ = nullptr;
    QStatusBar *statusBar_ = nullptr;
    bool sendAllowed_ = false;

    // Typed commands sent, oldest first, and the recall position in them (the
    // end: the text being typed, kept in draft_ while recalling).
    QStringList history_;
    int historyCursor_ = 0;
    QString draft_;
};
