#include "window/options.h"

#include "common/units.h"
#include "ui_options.h"

#include "common/controlparams.h"
#include "link/grblprotocol.h"
#include "window/catalogues.h"

#include <QSettings>

#include <algorithm>
#include <cmath>
#include <iterator>

bool storedFlag(const QSettings &settings, const QString &key, const char *fallback)
{
    return settings.value(key, QString::fromLatin1(fallback)).toString() == QLatin1String("true");
}

namespace {

// The store counts a response wait in units of about two seconds of silence.
constexpr int secondsPerWaitCount = grbl::silencePerWaitCountMs / 1000;

const ControlParams defaults;

struct FlagOption
{
    const char *key;
    QCheckBox *Ui_Options::*box;
    const char *fallback;
};

// The unit box comes before the rates it converts, so loading it converts nothing.
const FlagOption flagOptions[] = {
    {"inverse.x", &Ui_Options::chkInvX, "false"},
    {"inverse.y", &Ui_Options::chkInvY, "false"},
    {"inverse.z", &Ui_Options::chkInvZ, "false"},
    {"inverse.c", &Ui_Options::chkInvC, "false"},
    {"debugLog", &Ui_Options::checkBoxEnableDebugLog, "true"},
    {"aggressivePreload", &Ui_Options::chkAggressivePreload, "true"},
    {"useMMForManualCommands", &Ui_Options::checkBoxUseMmManualCmds, "true"},
    {"fourAxis", &Ui_Options::checkBoxFourAxis, "false"},
    {"zRateLimit", &Ui_Options::chkLimitZRate, "false"},
    {"filterFileCommands", &Ui_Options::chkFilterFileCommands, "false"},
    {"reducePrecisionForLongLines", &Ui_Options::checkBoxReducePrecForLongLines, "false"},
};

struct IntOption
{
    const char *key;
    QSpinBox *Ui_Options::*box;
    int fallback;
};

const IntOption intOptions[] = {
    {"grblLineBufferLen", &Ui_Options::spinBoxGrblLineBufferSize, defaults.grblLineBufferLen},
    {"spindleSpeed", &Ui_Options::spinSpindleSpeed, int(defaults.spindleSpeed)},
    {"bytePauseMs", &Ui_Options::spinBytePause, defaults.bytePauseMs},
};

const char *const responseWaitKey = "responseWaitTime";
const char *const useMmKey = "useMMForManualCommands";

} // namespace

Options::Options(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::Options)
{
    ui->setupUi(this);

    connect(ui->checkBoxUseMmManualCmds, &QCheckBox::toggled, this, &Options::toggleUseMm);
    connect(ui->chkLimitZRate, &QCheckBox::toggled, this, &Options::toggleLimitZRate);
    connect(ui->checkBoxFourAxis, &QCheckBox::toggled, this, &Options::toggleFourAxis);

    QSettings settings;
    for (const FlagOption &o : flagOptions)
        (ui->*o.box)->setChecked(storedFlag(settings, o.key, o.fallback));
    for (const IntOption &o : intOptions)
        (ui->*o.box)->setValue(settings.value(o.key, o.fallback).toInt());
    ui->spinResponseWaitSec->setValue(
        settings.value(responseWaitKey, defaults.responseWaitTime).toInt() * secondsPerWaitCount);

    const bool mm = ui->checkBoxUseMmManualCmds->isChecked();
    const struct
    {
        QDoubleSpinBox *box;
        const char *key;
        double fallback;
    } rateOptions[] = {
        {ui->doubleSpinZJogRate, "zJogRate", defaults.zJogRate},
        {ui->doubleSpinJogRate, "jogRate", defaultJogRate(mm)},
        {ui->doubleSpinZRateLimit, "zRateLimitAmount", defaults.zRateLimitAmount},
        {ui->doubleSpinXYRate, "xyRateAmount", defaults.xyRateAmount},
    };
    for (const auto &o : rateOptions) {
        const double value = settings.value(o.key, o.fallback).toDouble();
        o.box->setValue(value);
        rates.append({o.box, QString::fromLatin1(o.key), value});
        const int index = int(rates.size()) - 1;
        // An edit by the operator replaces the unrounded value.
        connect(o.box, &QDoubleSpinBox::valueChanged, this, [this, index](double v) {
            if (!convertingRates)
                rates[index].exact = v;
        });
    }

    toggleLimitZRate(ui->chkLimitZRate->isChecked());
    toggleFourAxis(ui->checkBoxFourAxis->isChecked());

    // The language list in the order of the choices kept; an unknown one is the system's.
    const QString language = settings.value(languageChoiceKey).toString();
    for (int n = 0; n < int(std::size(languageChoices)); ++n)
        if (language == QLatin1String(languageChoices[n]))
            ui->comboLanguage->setCurrentIndex(n);

    for (const FlagOption &o : flagOptions)
        loaded.insert(o.key, shownValue(o.key));
    for (const IntOption &o : intOptions)
        loaded.insert(o.key, shownValue(o.key));
    loaded.insert(responseWaitKey, shownValue(responseWaitKey));
    loaded.insert(languageChoiceKey, shownValue(languageChoiceKey));
    for (const Rate &r : rates)
        loaded.insert(r.key, shownValue(r.key));
}

Options::~Options()
{
    delete ui;
}

QVariant Options::shownValue(const QString &key) const
{
    for (const FlagOption &o : flagOptions)
        if (key == QLatin1String(o.key))
            return (ui->*o.box)->isChecked();
    for (const IntOption &o : intOptions)
        if (key == QLatin1String(o.key))
            return (ui->*o.box)->value();
    for (const Rate &r : rates)
        if (key == r.key)
            return r.box->value();
    if (key == QLatin1String(responseWaitKey))
        return ui->spinResponseWaitSec->value();
    if (key == QLatin1String(languageChoiceKey))
        return QString::fromLatin1(languageChoices[std::max(0, ui->comboLanguage->currentIndex())]);
    return {};
}

// Only what the operator changed is written: a value the dialog could not show
// exactly (clamped to a box's range, rounded to its decimals, a flag stored in
// another spelling) stays in the store as it was.
void Options::accept()
{
    {
        QSettings settings;
        const auto changed = [this](const QString &key) {
            return shownValue(key) != loaded.value(key);
        };
        for (const FlagOption &o : flagOptions)
            if (changed(o.key))
                settings.setValue(o.key, (ui->*o.box)->isChecked());
        for (const IntOption &o : intOptions)
            if (changed(o.key))
                settings.setValue(o.key, (ui->*o.box)->value());
        if (changed(responseWaitKey))
            settings.setValue(responseWaitKey,
                              std::max(1, int(std::lround(double(ui->spinResponseWaitSec->value()) /
                                                          secondsPerWaitCount))));
        if (changed(languageChoiceKey))
            settings.setValue(languageChoiceKey, shownValue(languageChoiceKey));
        // New units make every rate new, converted from the unrounded value.
        const bool unitsChanged = changed(useMmKey);
        for (const Rate &r : rates)
            if (unitsChanged || changed(r.key))
                settings.setValue(r.key, r.exact);
    }

    // The window re-reads the store and hands the new options to the worker
    // before the dialog goes away.
    emit setSettings();

    QDialog::accept();
}

void Options::toggleUseMm(bool useMm)
{
    // Rates are shown per minute in the units of manual commands. Each box rounds
    // the result to its own decimals and range; the unrounded value is converted,
    // so a second switch gives back the first value.
    convertingRates = true;
    for (Rate &r : rates) {
        const double converted = useMm ? r.exact * units::mmPerInch : r.exact / units::mmPerInch;
        r.exact = std::clamp(converted, r.box->minimum(), r.box->maximum());
        r.box->setValue(r.exact);
    }
    convertingRates = false;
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
