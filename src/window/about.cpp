/*
 * Builds the dialog from its generated form; later calls to setBoard rewrite just the board line.
 */
#include "window/about.h"

#include "ui_about.h"

#include <QDialogButtonBox>

About::About(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::About)
{
    // Creates the widgets that the lines below use, so it must run first.
    ui->setupUi(this);
    ui->labelProductAndVersion->setText(
        tr("Vantrel 3.5 - questions and suggestions go to the project's issue list"));

    connect(ui->buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(ui->buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void About::setBoard(const QString &description)
{
    // Empty input clears the label, prefix included.
    ui->labelBoard->setText(description.isEmpty() ? QString()
                                                  : tr("Connected board: %1").arg(description));
}

About::~About()
{
    // The form struct is no QObject, so no parent frees it.
    delete ui;
}
