#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

namespace Ui {
class GrblDialog;
}

// Shows the board's numbered "$" settings in a table and writes back the values
// the operator changed. Every exchange goes through the worker, so the dialog
// stays responsive while the worker waits for the board.
class GrblDialog : public QDialog
{
    Q_OBJECT

public:
    // gcode is the worker (not owned); its replies arrive queued on this thread.
    GrblDialog(QWidget *parent, QObject *gcode);
    ~GrblDialog() override;

    // Asks the worker for the board's settings listing (reply id 1).
    void requestSettings();

signals:
    // id 1: the settings listing; id 2: writing one setting.
    void sendGcodeAndGetResult(int id, QString cmd);

public slots:
    void gcodeResult(int id, QString result);
    void Ok();
    void Cancel();
    void changeValues(int row, int col);

private:
    QObject *gcode;
    Ui::GrblDialog *ui;
    QStringList readValues;     // each row's value as the board listed it
    QStringList settingNumbers; // each row's setting number (the digits after "$")
    QList<bool> changed;        // rows the operator has changed
    int settingCount = 0;
};
