/*
 * Keeps a test process's settings and files apart from the user's by redirecting the environment
 * to a temporary folder, then naming the settings store; prepareWindowTests adds logging and the
 * virtual clock on top.
 */
#include "support/testenv.h"

#include "common/log.h"
#include "common/platformtime.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

namespace testenv {

QString isolateHome()
{
    // Static, so repeated calls give the same folder and it lasts until the process exits.
    static QTemporaryDir dir;
    qputenv("HOME", dir.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (dir.path() + "/.config").toUtf8());
    qputenv("XDG_DATA_HOME", (dir.path() + "/.local/share").toUtf8());
    return dir.path();
}

void isolateWindowSettings()
{
    isolateHome();
    QCoreApplication::setOrganizationName("Quenby");
    QCoreApplication::setApplicationName("Vantrel");
}

void prepareWindowTests()
{
    isolateWindowSettings();
    configureLogging();
    platform::setTimeScale(0);
}

void clearWindowSettings()
{
    QSettings().clear();
}

QString missingDevice()
{
    static QTemporaryDir dir;
    return dir.filePath(QStringLiteral("no-such-port-") + QFileInfo(dir.path()).fileName());
}

void storeDiagnosticsOn()
{
    QSettings().setValue("debugLog", "true");
}

} // namespace testenv
