#pragma once

#include "common/boardfeatures.h"
#include "common/boardsetting.h"
#include "link/grblprotocol.h"
#include "motion/motiontime.h"

#include <QList>
#include <QString>

struct BannerInfo;
struct BuildInfo;

// What the worker knows of the board on the open port: from its banner, its "$I"
// reply and its settings listing. The rest of the worker reads it; only the
// identification and the settings scan write it.
struct BoardFacts
{
    grbl::Generation generation = grbl::Generation::Early; // from the last banner
    grbl::Firmware firmware = grbl::Firmware::Grbl;        // from the last banner
    QString description;        // firmware and version from the banner: "Grbl 1.1h"
    QString version;            // the "$I" version of a 1.1-protocol board: "1.1h.20190825"
    bool buildInfoRead = false; // this board has answered "$I"
    // Characters that may be outstanding in preload mode: the board's receive buffer
    // ("$I") less the reserve; the classic board's room until a board says otherwise.
    int preloadRoom = grbl::preloadRoom;
    bool homingEnabled = false; // from the last settings listing
    // Positions come in inches (setting 13), from the last listing or a setting written.
    bool reportsInches = false;
    bool laserMode = false;  // 1.1's laser mode ($32), from the last settings listing
    bool softLimits = false; // from the last settings listing
    // The travel of X, Y and Z (mm) from the last listing; 0 unknown.
    double maxTravel[3] = {0, 0, 0};
    // The board restarted as its port opened (its banner came unasked), as an
    // Arduino does: where its machine was before is gone.
    bool restartedOnOpen = false;
    // Each axis's maximum rate (mm/min) from the last listing, X Y Z C; 0 unknown.
    double maxRates[4] = {0, 0, 0, 0};
    // The rates and accelerations of the last listing (the generation's factory
    // values for what it did not list, or until one came): how long a hold takes.
    motion::Settings motion;
    // Axes of the machine: as the options say, until a report shows otherwise.
    int axes = 3;
    BoardFeatures features; // as last told to the window

    // The board lists its settings on "$$", reports its state and the newer status
    // form: every generation but the earliest.
    bool newerProtocol() const { return generation != grbl::Generation::Early; }
    // A 1.1-protocol board not yet asked for its version and receive buffer.
    bool buildInfoDue() const { return generation == grbl::Generation::V11 && !buildInfoRead; }
    // The board's maximum rate for an axis letter (mm/min); 0 when not known.
    double maxRate(char axis) const;
    // Firmware and version as one line of text: "Grbl 1.1h (1.1h.20190825)".
    QString identification() const;
    // What the window may offer on this board; known: a board has been recognised.
    BoardFeatures featuresNow(bool known) const;

    // Whatever answers next is identified afresh: its buffer, version, description
    // and the features told, which the window forgets with the port.
    void forgetIdentity();
    // A parsed banner: the generation and firmware; another board than before has its
    // receive buffer and version forgotten until it tells them.
    void takeBanner(const BannerInfo &banner);
    // The version and receive buffer of a "$I" reply; a board that sent no banner is
    // named by it.
    void takeBuildInfo(const BuildInfo &info);
    // A board known only by the form of its status report, until its "$I" names it.
    void takeReportForm(grbl::Generation reported);
    // The motion limits from a settings listing, and each of its settings.
    void takeListing(const QList<BoardSetting> &listing);
    // The homing switch, the report units, soft limits, an axis's maximum rate or
    // travel from one setting, listed or written.
    void takeSetting(const BoardSetting &setting);
};
