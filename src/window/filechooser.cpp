/*
 * Runs a file dialog between two steps: prepare gives it the remembered directory, filter and
 * view, and take records them anew once the operator accepts. A cancelled dialog skips the second
 * step, so the members and the settings store stay as they were.
 */
#include "window/filechooser.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>

namespace {

const char *const directoryKey = "directory";
const char *const nameFilterKey = "namefilter";
const char *const stateKey = "fileopendialogstate";

} // namespace

DialogFileChooser::DialogFileChooser()
{
    const QSettings settings;
    directory_ = settings.value(directoryKey, QString()).toString();
    nameFilter_ = settings.value(nameFilterKey, QString()).toString();
    state_ = settings.value(stateKey, QByteArray()).toByteArray();
}

QString DialogFileChooser::chooseFile(QWidget *parent, const QString &title,
                                      const QStringList &filters)
{
    QFileDialog dialog(parent, title, QString(), filters.join(QStringLiteral(";;")));
    prepare(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return take(dialog);
}

void DialogFileChooser::prepare(QFileDialog &dialog) const
{
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDirectory(directory_);
    // On a first run the state and the filter are empty; both are then skipped and the dialog
    // keeps its defaults.
    if (!state_.isEmpty())
        dialog.restoreState(state_);
    if (!nameFilter_.isEmpty())
        dialog.selectNameFilter(nameFilter_);
}

QString DialogFileChooser::take(const QFileDialog &dialog)
{
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty())
        return QString();
    // Members and store change together; for /jobs/a/part.nc the directory kept is /jobs/a.
    state_ = dialog.saveState();
    nameFilter_ = dialog.selectedNameFilter();
    directory_ = QFileInfo(files.first()).absolutePath();
    QSettings settings;
    settings.setValue(stateKey, state_);
    settings.setValue(nameFilterKey, nameFilter_);
    settings.setValue(directoryKey, directory_);
    return files.first();
}
