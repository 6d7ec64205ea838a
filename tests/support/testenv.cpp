#include "support/testenv.h"

#include <QTemporaryDir>

namespace testenv {

QString isolateHome()
{
    static QTemporaryDir dir;
    qputenv("HOME", dir.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (dir.path() + "/.config").toUtf8());
    return dir.path();
}

} // namespace testenv
