#pragma once

#include <QDialog>

namespace Ui {
class Options;
}

// Shows the program's stored options, lets the operator change them and writes
// them back; accepting tells the main window to re-apply them.
class Options : public QDialog
{
    Q_OBJECT

public:
    explicit Options(QWidget *parent);
    ~Options() override;

signals:
    // Emitted by accept() once the store holds the new values.
    void setSettings();

public slots:
    void toggleUseMm(bool useMm);
    void toggleLimitZRate(bool limitZ);
    void toggleFourAxis(bool four);
    void accept() override;

private:
    Ui::Options *ui;
};
