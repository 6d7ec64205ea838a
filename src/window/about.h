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

    // The board connected, as it named itself ("Grbl 1.1h (1.1h.20190825)"); empty
    // when none is.
    void setBoard(const QString &description);

private:
    Ui::About *ui;
};
