#pragma once

#include <QDialog>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

class QDoubleSpinBox;
class QSettings;

namespace Ui {
class Options;
}

// An option flag as the store keeps it: set only when stored as the exact text
// "true" (fallback when the key is missing).
bool storedFlag(const QSettings &settings, const QString &key, const char *fallback);

// Shows the program's stored options, lets the operator change them and writes
// back the ones that were changed; accepting tells the main window to re-apply
// them. Every other setting in the store stays as it was.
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
    // A rate box, with its value unrounded in the units shown, so that switching
    // the units back and forth gives back what was there.
    struct Rate
    {
        QDoubleSpinBox *box;
        QString key;
        double exact;
    };

    // What each option's control showed once loaded, by settings key.
    QVariant shownValue(const QString &key) const;

    Ui::Options *ui;
    QList<Rate> rates;
    bool convertingRates = false;
    QHash<QString, QVariant> loaded;
};
