#pragma once

#include <QDialog>

namespace Ui {
class About;
}

// The program's logo, brand image, welcome and contact lines; closes with OK.
class About : public QDialog
{
    Q_OBJECT

public:
    explicit About(QWidget *parent);
    ~About() override;

private:
    Ui::About *ui;
};
