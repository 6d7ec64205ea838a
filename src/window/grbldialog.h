#pragma once

#include "common/boardsetting.h"

#include <QDialog>
#include <QList>
#include <QSet>
#include <QString>

class WorkerRequests;

namespace Ui {
class GrblDialog;
}

// Shows the board's numbered "$" settings in a table and writes back the values
// the operator changed, once each suits its setting. Every exchange is a request
// to the worker like the window's others, so the dialog stays responsive while the
// worker waits for the board; a value the board refuses stays marked with the
// board's answer beside it.
class GrblDialog : public QDialog
{
    Q_OBJECT

public:
    // The requests go to the worker (not owned) through the window's request path;
    // its replies arrive queued on this thread.
    GrblDialog(QWidget *parent, WorkerRequests &requests);
    ~GrblDialog() override;

    // Asks the worker for the board's settings listing.
    void requestSettings();

public slots:
    void showSettings(QList<BoardSetting> settings);
    void settingWritten(int number, QString value, bool accepted, QString message);
    void Ok();
    void Cancel();
    void changeValues(int row, int col);

private:
    // One table row: the setting as listed (its value updated once written), whether
    // the operator changed it, and what is wrong with it, if anything.
    struct Row
    {
        BoardSetting setting;
        bool changed = false;
        QString problem;
    };

    QString editedValue(int row) const;
    void markRow(int row, const QString &problem);
    void clearMark(int row);
    void finishWrites();

    Ui::GrblDialog *ui;
    WorkerRequests &requests;
    QList<Row> rows;
    QSet<int> pendingWrites; // setting numbers written and not yet answered
    bool sendingWrites = false;
    int refusals = 0;
};
