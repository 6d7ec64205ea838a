/*
 * Stores the macros as a settings array and reads them back, dropping entries without a name or a
 * line on reading. Writing stores the list as given.
 */
#include "window/macros.h"

#include <QSettings>

namespace {

const char *const arrayKey = "macros";

} // namespace

QList<Macro> readMacros(QSettings &settings)
{
    QList<Macro> macros;
    const int count = settings.beginReadArray(arrayKey);
    for (int n = 0; n < count; ++n) {
        settings.setArrayIndex(n);
        Macro m;
        m.name = settings.value("name").toString().trimmed();
        m.lines = settings.value("lines").toStringList();
        m.confirm = settings.value("confirm").toBool();
        // Drops empty lines only; one made of spaces stays.
        m.lines.removeAll(QString());
        if (!m.name.isEmpty() && !m.lines.isEmpty())
            macros << m;
    }
    // Leaves the array's group, or later keys would be looked up inside it.
    settings.endArray();
    return macros;
}

void writeMacros(QSettings &settings, const QList<Macro> &macros)
{
    // Clears the old array first: going from five macros to three would otherwise leave the last
    // two entries in the store.
    settings.remove(arrayKey);
    settings.beginWriteArray(arrayKey, int(macros.size()));
    for (int n = 0; n < int(macros.size()); ++n) {
        settings.setArrayIndex(n);
        settings.setValue("name", macros[n].name);
        settings.setValue("lines", macros[n].lines);
        settings.setValue("confirm", macros[n].confirm);
    }
    settings.endArray();
}
