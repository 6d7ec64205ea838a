#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class QFileDialog;
class QWidget;

// Where the window asks the operator for a file to open. The window takes one
// at its start, so tests answer it directly instead of racing a dialog's exec().
class FileChooser
{
public:
    virtual ~FileChooser() = default;
    // The file chosen, or empty when the operator cancelled.
    virtual QString chooseFile(QWidget *parent, const QString &title,
                               const QStringList &filters) = 0;
};

// The file dialog. It opens where the last file was chosen, with the filter and
// the view the operator left it with; the settings store keeps them between runs.
class DialogFileChooser : public FileChooser
{
public:
    // Reads what the store kept.
    DialogFileChooser();

    QString chooseFile(QWidget *parent, const QString &title, const QStringList &filters) override;

    // chooseFile runs these around the dialog's exec(): the dialog set up as it was
    // left, and what an accepted dialog leaves for the next time, kept in the store.
    void prepare(QFileDialog &dialog) const;
    QString take(const QFileDialog &dialog);

private:
    QString directory_;
    QString nameFilter_;
    QByteArray state_;
};
