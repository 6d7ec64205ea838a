#pragma once

#include "common/optionranges.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

class QDoubleSpinBox;
class QSettings;

namespace Ui {
class Options;
}

// A flag option of the settings store: its key and what a missing key stands for.
// Every reader of the store takes the default from here.
struct StoredFlag
{
    const char *key;
    bool fallback;
};

namespace storedflags {
inline constexpr StoredFlag inverseX{"inverse.x", false};
inline constexpr StoredFlag inverseY{"inverse.y", false};
inline constexpr StoredFlag inverseZ{"inverse.z", false};
inline constexpr StoredFlag inverseC{"inverse.c", false};
// The diagnostic log is off until the operator asks for it.
inline constexpr StoredFlag debugLog{"debugLog", false};
// Fast sending (the character-counting preload) is the default.
inline constexpr StoredFlag aggressivePreload{"aggressivePreload", true};
inline constexpr StoredFlag useMm{"useMMForManualCommands", true};
inline constexpr StoredFlag fourAxis{"fourAxis", false};
inline constexpr StoredFlag zRateLimit{"zRateLimit", false};
inline constexpr StoredFlag filterFileCommands{"filterFileCommands", false};
inline constexpr StoredFlag reducePrecision{"reducePrecisionForLongLines", false};
inline constexpr StoredFlag allowSettingsLines{"allowSettingsLines", false};
inline constexpr StoredFlag toolSensor{"toolSensor", false};
inline constexpr StoredFlag measureToolAtStart{"measureToolAtStart", false};
// A start from a line crosses at the height set, not at the file's highest Z.
inline constexpr StoredFlag ownSafeHeight{"restartOwnSafeHeight", false};
} // namespace storedflags

// An option flag as the store keeps it: set only when stored as the exact text
// "true" (its fallback when the key is missing).
bool storedFlag(const QSettings &settings, const StoredFlag &flag);

// An option chosen from a list, kept in the settings store as one of its words;
// a missing key or an unknown word stands for the first.
struct StoredChoice
{
    const char *key;
    const char *const *words;
    int count;
};

namespace storedchoices {
// In the order of ControlParams::OnError.
inline constexpr const char *onErrorWords[] = {"hold", "stop", "continue"};
inline constexpr StoredChoice onError{"onError", onErrorWords, 3};
// In the order of ControlParams::ToolChangeAt.
inline constexpr const char *toolChangeAtWords[] = {"here", "g28", "g30", "point"};
inline constexpr StoredChoice toolChangeAt{"toolChangeAt", toolChangeAtWords, 4};
} // namespace storedchoices

// The place of the stored word in the choice's list; the first when the key is
// missing, and also when the word is none of the list's (then refused, when given,
// holds it).
int storedChoice(const QSettings &settings, const StoredChoice &choice, QString *refused = nullptr);

// A numeric option of the settings store: its key, its range and whether it is a
// whole number. Its default is ControlParams'.
struct StoredNumber
{
    const char *key;
    OptionRange range;
    bool whole;
};

namespace storednumbers {
inline constexpr StoredNumber responseWait{"responseWaitTime", optionranges::responseWait, true};
inline constexpr StoredNumber zJogRate{"zJogRate", optionranges::zJogRate, false};
inline constexpr StoredNumber jogRate{"jogRate", optionranges::jogRate, false};
inline constexpr StoredNumber zRateLimit{"zRateLimitAmount", optionranges::zRateLimit, false};
inline constexpr StoredNumber xyRate{"xyRateAmount", optionranges::xyRate, false};
inline constexpr StoredNumber spindleSpeed{"spindleSpeed", optionranges::spindleSpeed, true};
inline constexpr StoredNumber bytePauseMs{"bytePauseMs", optionranges::bytePauseMs, true};
inline constexpr StoredNumber lineBuffer{"grblLineBufferLen", optionranges::lineBuffer, true};
// The tool-change point, machine coordinates in millimetres (0 when not stored).
inline constexpr StoredNumber toolChangeX{"toolChangeX", optionranges::toolChangeCoordinate, false};
inline constexpr StoredNumber toolChangeY{"toolChangeY", optionranges::toolChangeCoordinate, false};
inline constexpr StoredNumber toolChangeZ{"toolChangeZ", optionranges::toolChangeCoordinate, false};
// A start from a line: the spindle's time to spin up (seconds) and the height to
// cross at (work Z, millimetres).
inline constexpr StoredNumber spinUpSeconds{"restartSpinUpSeconds", optionranges::spinUpSeconds,
                                            false};
inline constexpr StoredNumber safeHeight{"restartSafeHeight", optionranges::safeHeight, false};
// The tool-length sensor: where its touch starts (machine coordinates), its feed
// and its longest move, in millimetres.
inline constexpr StoredNumber toolSensorX{"toolSensorX", optionranges::toolChangeCoordinate, false};
inline constexpr StoredNumber toolSensorY{"toolSensorY", optionranges::toolChangeCoordinate, false};
inline constexpr StoredNumber toolSensorZ{"toolSensorZ", optionranges::toolChangeCoordinate, false};
inline constexpr StoredNumber toolSensorFeed{"toolSensorFeed", optionranges::toolSensorFeed, false};
inline constexpr StoredNumber toolSensorTravel{"toolSensorTravel", optionranges::toolSensorTravel,
                                               false};
} // namespace storednumbers

// The simulated boards' surroundings (sim: ports): a workpiece, its hole, a
// tool-length sensor and the tool, as one line of text.
inline constexpr char simulatedWorkpieceKey[] = "simulatedWorkpiece";

// A numeric option as the store keeps it: the fallback when the key is missing,
// and also when what is stored is no number in the option's range (then refused,
// when given, holds the stored text).
double storedNumber(const QSettings &settings, const StoredNumber &option, double fallback,
                    QString *refused = nullptr);

// Shows the program's stored options, lets the operator change them and writes
// back the ones that were changed; accepting tells the main window to re-apply
// them. Every other setting in the store stays as it was.
class Options : public QDialog
{
    Q_OBJECT

public:
    explicit Options(QWidget *parent);
    ~Options() override;

    // What is wrong with a simulated workpiece's text (empty when nothing is). The
    // program installs the simulator's reading of it at its start; without one
    // every text is taken.
    using WorkpieceCheck = std::function<QString(const QString &)>;
    static void setWorkpieceCheck(WorkpieceCheck check);

signals:
    // Emitted by accept() once the store holds the new values.
    void setSettings();

public slots:
    void toggleUseMm(bool useMm);
    void toggleLimitZRate(bool limitZ);
    void toggleFourAxis(bool four);
    // The point's boxes are for the tool-change position "point" only.
    void toolChangeAtChosen(int index);
    // The sensor's fields are for a sensor that is there only.
    void toolSensorChosen(bool on);
    void checkWorkpiece(const QString &text);
    void accept() override;

private:
    // The title bar and borders the window manager adds, at most.
    static constexpr int windowFrameAllowance = 40;
    // Opens as large as the contents, within the screen's room.
    void fitScreen();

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
