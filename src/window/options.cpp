#include "window/options.h"

#include "ui_options.h"

#include <QSettings>

namespace {

// Option flags count as set only when the stored text is exactly "true".
bool storedFlag(const QSettings &settings, const QString &key, const char *fallback)
{
    return settings.value(key, fallback).toString() == "true";
}

// Rates are shown per minute in the units of manual commands.
constexpr double mmPerInch = 25.4;

} // namespace

Options::Options(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::Options)
{
    ui->setupUi(this);

    // Connected before loading: loading a box runs its slot, and every value a
    // slot touches is loaded afterwards, so the stored values are what shows.
    connect(ui->checkBoxUseMmManualCmds, &QCheckBox::toggled, this, &Options::toggleUseMm);
    connect(ui->chkLimitZRate, &QCheckBox::toggled, this, &Options::toggleLimitZRate);
    connect(ui->checkBoxFourAxis, &QCheckBox::toggled, this, &Options::toggleFourAxis);

    QSettings settings;

    ui->chkInvC->setChecked(storedFlag(settings, "inverse.c", "false"));
    ui->chkInvX->setChecked(storedFlag(settings, "inverse.x", "false"));
    ui->chkInvY->setChecked(storedFlag(settings, "inverse.y", "false"));
    ui->chkInvZ->setChecked(storedFlag(settings, "inverse.z", "false"));

    const QString debugLog = settings.value("debugLog", "true").toString();
    const QString aggressivePreload = settings.value("aggressivePreload", "true").toString();
    const QString useMm = settings.value("useMMForManualCommands", "true").toString();
    const QString fourAxis = settings.value("fourAxis", "false").toString();
    if (fourAxis == "false")
        ui->chkInvC->setHidden(true);
    ui->checkBoxEnableDebugLog->setChecked(debugLog == "true");
    ui->chkAggressivePreload->setChecked(aggressivePreload == "true");
    ui->checkBoxUseMmManualCmds->setChecked(useMm == "true");
    ui->checkBoxFourAxis->setChecked(fourAxis == "true");

    ui->spinResponseWaitSec->setValue(settings.value("responseWaitTime", 100).toInt());
    ui->doubleSpinZJogRate->setValue(settings.value("zJogRate", 260.0).toDouble());

    ui->chkLimitZRate->setChecked(storedFlag(settings, "zRateLimit", "false"));
    ui->doubleSpinZRateLimit->setValue(settings.value("zRateLimitAmount", 100.0).toDouble());
    ui->doubleSpinXYRate->setValue(settings.value("xyRateAmount", 2000.0).toDouble());
    if (!ui->chkLimitZRate->isChecked()) {
        ui->doubleSpinZRateLimit->setEnabled(false);
        ui->doubleSpinXYRate->setEnabled(false);
    }

    ui->chkFilterFileCommands->setChecked(storedFlag(settings, "filterFileCommands", "false"));
    ui->checkBoxReducePrecForLongLines->setChecked(
        storedFlag(settings, "reducePrecisionForLongLines", "false"));
    ui->spinBoxGrblLineBufferSize->setValue(settings.value("grblLineBufferLen", 50).toInt());
}

Options::~Options()
{
    delete ui;
}

void Options::accept()
{
    {
        QSettings settings;
        settings.setValue("inverse.x", ui->chkInvX->isChecked());
        settings.setValue("inverse.y", ui->chkInvY->isChecked());
        settings.setValue("inverse.z", ui->chkInvZ->isChecked());
        settings.setValue("inverse.c", ui->chkInvC->isChecked());
        settings.setValue("debugLog", ui->checkBoxEnableDebugLog->isChecked());
        settings.setValue("aggressivePreload", ui->chkAggressivePreload->isChecked());
        settings.setValue("useMMForManualCommands", ui->checkBoxUseMmManualCmds->isChecked());
        settings.setValue("fourAxis", ui->checkBoxFourAxis->isChecked());
        settings.setValue("responseWaitTime", ui->spinResponseWaitSec->value());
        settings.setValue("zJogRate", ui->doubleSpinZJogRate->value());
        settings.setValue("zRateLimit", ui->chkLimitZRate->isChecked());
        settings.setValue("zRateLimitAmount", ui->doubleSpinZRateLimit->value());
        settings.setValue("xyRateAmount", ui->doubleSpinXYRate->value());
        settings.setValue("filterFileCommands", ui->chkFilterFileCommands->isChecked());
        settings.setValue("reducePrecisionForLongLines",
                          ui->checkBoxReducePrecForLongLines->isChecked());
        settings.setValue("grblLineBufferLen", ui->spinBoxGrblLineBufferSize->value());
    }

    // The window re-reads the store and hands the new options to the worker
    // before the dialog goes away.
    emit setSettings();

    QDialog::accept();
}

void Options::toggleUseMm(bool useMm)
{
    // Each box rounds the result to its own decimals and range.
    for (QDoubleSpinBox *box :
         {ui->doubleSpinZJogRate, ui->doubleSpinZRateLimit, ui->doubleSpinXYRate})
        box->setValue(useMm ? box->value() * mmPerInch : box->value() / mmPerInch);
}

void Options::toggleLimitZRate(bool limitZ)
{
    ui->doubleSpinZRateLimit->setEnabled(limitZ);
    ui->doubleSpinXYRate->setEnabled(limitZ);
}

void Options::toggleFourAxis(bool four)
{
    // An explicit hide: showing the dialog's layout again does not bring it back.
    ui->chkInvC->setHidden(!four);
}
