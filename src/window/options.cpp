/*
 * Reads the options from the settings store, shows them in the dialog and writes back the ones
 * that were changed. The stored...() functions put a fallback in place of an entry that is missing
 * or does not fit. The tables tie a store key to its control, and the constructor, shownValue()
 * and accept() walk the same tables, so a new row is loaded, compared and stored alike. The
 * constructor ends by noting in loaded what the controls show; accept() compares against that,
 * writes the differences and then emits setSettings(). Rates also keep an unrounded value beside
 * their box, which the unit switch converts and accept() stores.
 */
#include "window/options.h"

#include "common/units.h"
#include "ui_options.h"

#include "common/controlparams.h"
#include "link/grblprotocol.h"
#include "window/catalogues.h"

#include <QScreen>
#include <QSettings>
#include <QStyle>

#include <algorithm>
#include <cmath>
#include <iterator>

// The fallback counts for a missing key only. An entry such as "1" or "TRUE" is present but is not
// the exact word, so it reads as false even where the fallback is true.
bool storedFlag(const QSettings &settings, const StoredFlag &flag)
{
    const QLatin1String set("true");
    return settings.value(flag.key, flag.fallback ? set : QLatin1String("false")).toString() == set;
}

double storedNumber(const QSettings &settings, const StoredNumber &option, double fallback,
                    QString *refused)
{
    // A missing key is no refusal: refused stays untouched here, as it does for a good value, so a
    // caller that looks at it has to start with it empty.
    if (!settings.contains(option.key))
        return fallback;
    const QVariant stored = settings.value(option.key);
    bool number = false;
    const double value = stored.toDouble(&number);
    if (number && option.range.holds(value) && (!option.whole || value == std::trunc(value)))
        return value;
    if (refused)
        *refused = stored.toString();
    return fallback;
}

int storedChoice(const QSettings &settings, const StoredChoice &choice, QString *refused)
{
    if (!settings.contains(choice.key))
        return 0;
    const QString word = settings.value(choice.key).toString();
    // The comparison is case-sensitive: for the tool-change position "g30" gives 2, while "G30"
    // matches nothing, gives 0 and is handed back in refused.
    for (int n = 0; n < choice.count; ++n)
        if (word == QLatin1String(choice.words[n]))
            return n;
    if (refused)
        *refused = word;
    return 0;
}

namespace {

// The store counts a response wait in units of about two seconds of silence.
constexpr int secondsPerWaitCount = grbl::silencePerWaitCountMs / 1000;

// Stands before the tables that copy fallbacks from it, since objects in one file are initialised
// in the order they are defined.
const ControlParams defaults;

// Ties a flag to its check box through a pointer to member, so one table serves whichever dialog
// instance applies it to its own ui.
struct FlagOption
{
    const StoredFlag &flag;
    QCheckBox *Ui_Options::*box;
};

// The unit box comes before the rates it converts, so loading it converts nothing.
const FlagOption flagOptions[] = {
    {storedflags::inverseX, &Ui_Options::chkInvX},
    {storedflags::inverseY, &Ui_Options::chkInvY},
    {storedflags::inverseZ, &Ui_Options::chkInvZ},
    {storedflags::inverseC, &Ui_Options::chkInvC},
    {storedflags::debugLog, &Ui_Options::checkBoxEnableDebugLog},
    {storedflags::aggressivePreload, &Ui_Options::chkAggressivePreload},
    {storedflags::useMm, &Ui_Options::checkBoxUseMmManualCmds},
    {storedflags::fourAxis, &Ui_Options::checkBoxFourAxis},
    {storedflags::zRateLimit, &Ui_Options::chkLimitZRate},
    {storedflags::filterFileCommands, &Ui_Options::chkFilterFileCommands},
    {storedflags::reducePrecision, &Ui_Options::checkBoxReducePrecForLongLines},
    {storedflags::allowSettingsLines, &Ui_Options::chkAllowSettingsLines},
    {storedflags::toolSensor, &Ui_Options::chkToolSensor},
    {storedflags::measureToolAtStart, &Ui_Options::chkMeasureToolAtStart},
    {storedflags::ownSafeHeight, &Ui_Options::chkOwnSafeHeight},
};

// A whole-number option in a spin box. The box takes its limits from the option's range, so the
// limits in the form do not count.
struct IntOption
{
    const StoredNumber &option;
    QSpinBox *Ui_Options::*box;
    int fallback;
};

const IntOption intOptions[] = {
    {storednumbers::lineBuffer, &Ui_Options::spinBoxGrblLineBufferSize, defaults.grblLineBufferLen},
    {storednumbers::spindleSpeed, &Ui_Options::spinSpindleSpeed, int(defaults.spindleSpeed)},
    {storednumbers::bytePauseMs, &Ui_Options::spinBytePause, defaults.bytePauseMs},
};

// The combo box's index is used directly as the index into the choice's words, both when loading
// and when storing.
struct ChoiceOption
{
    const StoredChoice &choice;
    QComboBox *Ui_Options::*box;
};

// Each box lists its choice's words in their order.
const ChoiceOption choiceOptions[] = {
    {storedchoices::onError, &Ui_Options::comboOnError},
    {storedchoices::toolChangeAt, &Ui_Options::comboToolChangeAt},
};

// Numbers shown as they are stored, in millimetres (or seconds) whatever the units.
struct PointOption
{
    const StoredNumber &option;
    QDoubleSpinBox *Ui_Options::*box;
    double fallback = 0;
};

// A row without a third entry falls back to 0. These boxes take no part in the unit switch; only
// the ones in rates are converted.
const PointOption pointOptions[] = {
    {storednumbers::toolChangeX, &Ui_Options::doubleSpinToolChangeX},
    {storednumbers::toolChangeY, &Ui_Options::doubleSpinToolChangeY},
    {storednumbers::toolChangeZ, &Ui_Options::doubleSpinToolChangeZ},
    {storednumbers::spinUpSeconds, &Ui_Options::doubleSpinSpinUp, defaults.spinUpSeconds},
    {storednumbers::safeHeight, &Ui_Options::doubleSpinSafeHeight, defaults.safeHeight},
    {storednumbers::toolSensorX, &Ui_Options::doubleSpinSensorX},
    {storednumbers::toolSensorY, &Ui_Options::doubleSpinSensorY},
    {storednumbers::toolSensorZ, &Ui_Options::doubleSpinSensorZ},
    {storednumbers::toolSensorFeed, &Ui_Options::doubleSpinSensorFeed, defaults.toolSensorFeed},
    {storednumbers::toolSensorTravel, &Ui_Options::doubleSpinSensorTravel,
     defaults.toolSensorTravel},
};

// One check for all dialogs. It has to be installed before a dialog is built, because the
// constructor already runs it on the stored text.
Options::WorkpieceCheck workpieceCheck;

const char *const responseWaitKey = storednumbers::responseWait.key;
const char *const useMmKey = storedflags::useMm.key;

} // namespace

Options::Options(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::Options)
{
    ui->setupUi(this);

    // Connected before the flags are loaded. Setting the unit box may therefore call
    // toggleUseMm(), which finds rates still empty and does nothing.
    connect(ui->checkBoxUseMmManualCmds, &QCheckBox::toggled, this, &Options::toggleUseMm);
    connect(ui->chkLimitZRate, &QCheckBox::toggled, this, &Options::toggleLimitZRate);
    connect(ui->checkBoxFourAxis, &QCheckBox::toggled, this, &Options::toggleFourAxis);

    QSettings settings;
    for (const FlagOption &o : flagOptions)
        (ui->*o.box)->setChecked(storedFlag(settings, o.flag));
    // Each box offers its option's range; a stored value outside it shows the
    // default, as the window then uses it.
    for (const IntOption &o : intOptions) {
        QSpinBox *box = ui->*o.box;
        // The range goes first because setValue() clamps to the range in force at that moment.
        box->setRange(int(o.option.range.minimum), int(o.option.range.maximum));
        box->setValue(int(storedNumber(settings, o.option, o.fallback)));
    }
    const OptionRange &wait = storednumbers::responseWait.range;
    // The store holds counts and the box shows seconds, so limits and value are both multiplied.
    // With a count of two seconds, a stored 5 shows as 10.
    ui->spinResponseWaitSec->setRange(int(wait.minimum) * secondsPerWaitCount,
                                      int(wait.maximum) * secondsPerWaitCount);
    ui->spinResponseWaitSec->setValue(
        int(storedNumber(settings, storednumbers::responseWait, defaults.responseWaitTime)) *
        secondsPerWaitCount);

    // Read once the flags are loaded, because the default jog rate depends on the units in use.
    const bool mm = ui->checkBoxUseMmManualCmds->isChecked();
    const struct
    {
        QDoubleSpinBox *box;
        const StoredNumber &option;
        double fallback;
    } rateOptions[] = {
        {ui->doubleSpinZJogRate, storednumbers::zJogRate, defaults.zJogRate},
        {ui->doubleSpinJogRate, storednumbers::jogRate, defaultJogRate(mm)},
        {ui->doubleSpinZRateLimit, storednumbers::zRateLimit, defaults.zRateLimitAmount},
        {ui->doubleSpinXYRate, storednumbers::xyRate, defaults.xyRateAmount},
    };
    for (const auto &o : rateOptions) {
        const double value = storedNumber(settings, o.option, o.fallback);
        o.box->setRange(o.option.range.minimum, o.option.range.maximum);
        o.box->setValue(value);
        // Keeps the value as read, not as the box shows it: with two decimals a stored 19.685
        // appears rounded, yet exact still holds 19.685. The signal is connected only after
        // setValue(), so this first rounding cannot overwrite exact.
        rates.append({o.box, QString::fromLatin1(o.option.key), value});
        // The handler keeps an index and not a pointer to the entry, as the list may move its
        // entries while it grows.
        const int index = int(rates.size()) - 1;
        // An edit by the operator replaces the unrounded value.
        connect(o.box, &QDoubleSpinBox::valueChanged, this, [this, index](double v) {
            if (!convertingRates)
                rates[index].exact = v;
        });
    }

    for (const ChoiceOption &o : choiceOptions)
        (ui->*o.box)->setCurrentIndex(storedChoice(settings, o.choice));
    for (const PointOption &o : pointOptions) {
        QDoubleSpinBox *box = ui->*o.box;
        box->setRange(o.option.range.minimum, o.option.range.maximum);
        box->setValue(storedNumber(settings, o.option, o.fallback));
    }
    connect(ui->chkToolSensor, &QCheckBox::toggled, this, &Options::toolSensorChosen);
    toolSensorChosen(ui->chkToolSensor->isChecked());
    ui->editSimWorkpiece->setText(settings.value(simulatedWorkpieceKey).toString());
    connect(ui->editSimWorkpiece, &QLineEdit::textChanged, this, &Options::checkWorkpiece);
    checkWorkpiece(ui->editSimWorkpiece->text());
    // Noted here by hand because shownValue() does not know this key; accept() compares the text
    // itself for the same reason.
    loaded.insert(simulatedWorkpieceKey, ui->editSimWorkpiece->text());
    connect(ui->comboToolChangeAt, &QComboBox::currentIndexChanged, this,
            &Options::toolChangeAtChosen);
    toolChangeAtChosen(ui->comboToolChangeAt->currentIndex());
    // The height's box is for a height the operator sets.
    connect(ui->chkOwnSafeHeight, &QCheckBox::toggled, ui->doubleSpinSafeHeight,
            &QWidget::setEnabled);
    ui->doubleSpinSafeHeight->setEnabled(ui->chkOwnSafeHeight->isChecked());

    // toggled is emitted only when a box changes state. A loaded flag equal to the form's own
    // state sends nothing, so the dependent controls are set by direct calls.
    toggleLimitZRate(ui->chkLimitZRate->isChecked());
    toggleFourAxis(ui->checkBoxFourAxis->isChecked());

    // The language list in the order of the choices kept; an unknown one is the system's.
    const QString language = settings.value(languageChoiceKey).toString();
    // When no word matches, the list stays on the entry it already shows.
    for (int n = 0; n < int(std::size(languageChoices)); ++n)
        if (language == QLatin1String(languageChoices[n]))
            ui->comboLanguage->setCurrentIndex(n);

    // Has to follow the last change to the controls: a value set after this point would look to
    // accept() like an edit by the operator and be written to the store.
    for (const FlagOption &o : flagOptions)
        loaded.insert(o.flag.key, shownValue(o.flag.key));
    for (const IntOption &o : intOptions)
        loaded.insert(o.option.key, shownValue(o.option.key));
    for (const ChoiceOption &o : choiceOptions)
        loaded.insert(o.choice.key, shownValue(o.choice.key));
    for (const PointOption &o : pointOptions)
        loaded.insert(o.option.key, shownValue(o.option.key));
    loaded.insert(responseWaitKey, shownValue(responseWaitKey));
    loaded.insert(languageChoiceKey, shownValue(languageChoiceKey));
    for (const Rate &r : rates)
        loaded.insert(r.key, shownValue(r.key));
    fitScreen();
}

// Gives the scroll area the size of its contents, cut to what the screen leaves after margins,
// buttons and window frame, and then fits the dialog around it.
void Options::fitScreen()
{
    // The options open whole where the screen has room for them; on a small
    // screen (a 1024x600 panel beside the machine) they scroll, and Ok and Cancel
    // stay in sight.
    QSize whole = ui->optionsContents->sizeHint();
    // Room for a vertical scroll bar, so that its appearance does not cover part of the width and
    // call for a horizontal one as well.
    whole.rwidth() += style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    if (const QScreen *shown = screen()) {
        const QMargins margins = layout()->contentsMargins();
        // The height taken by everything outside the scroll area. With margins of 11, a spacing of
        // 6 and buttons 25 high, that is 22 + 6 + 25 + 40 = 93, which leaves 507 of 600 for the
        // options.
        const int around = margins.top() + margins.bottom() + layout()->spacing() +
                           ui->buttonBox->sizeHint().height() + windowFrameAllowance;
        const QSize room = shown->availableGeometry().size() -
                           QSize(margins.left() + margins.right() + windowFrameAllowance, around);
        // Width and height are limited separately: contents of 500x900 in a room of 962x507 become
        // 500x507.
        whole = whole.boundedTo(room);
    }
    // Set as a minimum so that the layout cannot squeeze the area below it when adjustSize() picks
    // the dialog's size.
    ui->scrollOptions->setMinimumSize(whole);
    adjustSize();
}

Options::~Options()
{
    delete ui;
}

// Looks the key up in each table in turn and returns the control's present value. The constructor
// and accept() both use it, so the two sides of a comparison have the same type and the same
// rounding. A key found nowhere gives an invalid value, which would compare as unchanged.
QVariant Options::shownValue(const QString &key) const
{
    for (const FlagOption &o : flagOptions)
        if (key == QLatin1String(o.flag.key))
            return (ui->*o.box)->isChecked();
    for (const IntOption &o : intOptions)
        if (key == QLatin1String(o.option.key))
            return (ui->*o.box)->value();
    // The rounded number in the box, not exact. It serves to detect a change; accept() stores
    // exact.
    for (const Rate &r : rates)
        if (key == r.key)
            return r.box->value();
    // A combo box with nothing selected has index -1, which is read as the first word.
    for (const ChoiceOption &o : choiceOptions)
        if (key == QLatin1String(o.choice.key))
            return QString::fromLatin1(o.choice.words[std::max(0, (ui->*o.box)->currentIndex())]);
    for (const PointOption &o : pointOptions)
        if (key == QLatin1String(o.option.key))
            return (ui->*o.box)->value();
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
        // Lives in an inner block, so the settings object is finished with before setSettings()
        // makes others read the store.
        QSettings settings;
        const auto changed = [this](const QString &key) {
            return shownValue(key) != loaded.value(key);
        };
        for (const FlagOption &o : flagOptions)
            if (changed(o.flag.key))
                settings.setValue(o.flag.key, (ui->*o.box)->isChecked());
        for (const IntOption &o : intOptions)
            if (changed(o.option.key))
                settings.setValue(o.option.key, (ui->*o.box)->value());
        // Stores the word and not the index, which is the form storedChoice() reads back.
        for (const ChoiceOption &o : choiceOptions)
            if (changed(o.choice.key))
                settings.setValue(o.choice.key, shownValue(o.choice.key));
        for (const PointOption &o : pointOptions)
            if (changed(o.option.key))
                settings.setValue(o.option.key, (ui->*o.box)->value());
        // Turns seconds back into counts, dividing as double so that halves round up and are not
        // cut off: with a count of two seconds, 5 s gives 2.5 and is stored as 3. The lower limit
        // of 1 keeps a count of 0 out of the store.
        if (changed(responseWaitKey))
            settings.setValue(responseWaitKey,
                              std::max(1, int(std::lround(double(ui->spinResponseWaitSec->value()) /
                                                          secondsPerWaitCount))));
        if (changed(languageChoiceKey))
            settings.setValue(languageChoiceKey, shownValue(languageChoiceKey));
        // A workpiece the simulator cannot read is not kept.
        if (ui->editSimWorkpiece->text() != loaded.value(simulatedWorkpieceKey).toString() &&
            ui->labelSimWorkpieceError->text().isEmpty())
            settings.setValue(simulatedWorkpieceKey, ui->editSimWorkpiece->text().trimmed());
        // New units make every rate new, converted from the unrounded value.
        const bool unitsChanged = changed(useMmKey);
        // The store keeps a rate without its unit, so after a change of units a rate left as it
        // was would be read in the wrong one. Switching the units and back counts as no change,
        // since the box is compared with its loaded state.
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
        // The limits are the same numbers in both units. A result beyond them is replaced by the
        // limit in exact too, so that what is stored later stays within the range storedNumber()
        // accepts.
        r.exact = std::clamp(converted, r.box->minimum(), r.box->maximum());
        r.box->setValue(r.exact);
    }
    convertingRates = false;
}

// Disabling a box only stops editing: its rate is still converted with the units and stored by
// accept().
void Options::toggleLimitZRate(bool limitZ)
{
    ui->doubleSpinZRateLimit->setEnabled(limitZ);
    ui->doubleSpinXYRate->setEnabled(limitZ);
}

void Options::toolChangeAtChosen(int index)
{
    const bool point = index == int(ControlParams::ToolChangeAt::Point);
    for (const PointOption &o : pointOptions)
        (ui->*o.box)->setEnabled(point);
}

// Static, so it can be called before any dialog exists. A dialog already open applies a new check
// only at the next change of its text.
void Options::setWorkpieceCheck(WorkpieceCheck check)
{
    workpieceCheck = std::move(check);
}

void Options::toolSensorChosen(bool on)
{
    // The list's type is spelled out because spin boxes and a check box share only a base class,
    // which the compiler would not deduce from them.
    for (QWidget *w : std::initializer_list<QWidget *>{
             ui->doubleSpinSensorX, ui->doubleSpinSensorY, ui->doubleSpinSensorZ,
             ui->doubleSpinSensorFeed, ui->doubleSpinSensorTravel, ui->chkMeasureToolAtStart})
        w->setEnabled(on);
}

// The label is also the record of the result: accept() keeps the text only while the label is
// empty. The text is checked trimmed because it is stored trimmed.
void Options::checkWorkpiece(const QString &text)
{
    const QString problem = workpieceCheck ? workpieceCheck(text.trimmed()) : QString();
    ui->labelSimWorkpieceError->setText(problem);
    ui->labelSimWorkpieceError->setVisible(!problem.isEmpty());
}

// A hidden box keeps its tick, and accept() still compares and stores it.
void Options::toggleFourAxis(bool four)
{
    // An explicit hide: showing the dialog's layout again does not bring it back.
    ui->chkInvC->setHidden(!four);
}
