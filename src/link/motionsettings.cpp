/*
 * Builds a board's motion settings by laying the values it lists over the factory ones of its
 * generation. The overload that takes the settings reader's list turns the texts into numbers and
 * hands them to the map overload, which starts from defaultSettings and overwrites a field only
 * where take finds a usable value. No state is kept between calls.
 */
#include "link/motionsettings.h"

#include <algorithm>
#include <cmath>

namespace motion {
namespace {

// A setting's value from the listing when it is a usable positive number.
void take(const std::map<int, double> &listing, int number, double &value)
{
    const auto it = listing.find(number);
    // A missing entry, zero, a negative number, NaN and infinity all leave value as it was, so the
    // caller must have put the fallback there first.
    if (it != listing.end() && std::isfinite(it->second) && it->second > 0)
        value = it->second;
}

} // namespace

Settings defaultSettings(grbl::Generation generation)
{
    Settings s;
    s.plannerBlocks = grbl::plannerBlocksV09;
    switch (generation) {
    case grbl::Generation::Early:
    case grbl::Generation::V08:
        s.junctionDeviationMm = 0.05;
        s.arcByTolerance = false;
        s.perAxisLimits = false;
        s.defaultFeedMmPerMin = 250;
        break;
    case grbl::Generation::V09:
        break;
    case grbl::Generation::V11:
        s.junctionAlongTurn = true;
        s.plannerBlocks = grbl::plannerBlocksV11;
        break;
    }
    return s;
}

Settings settingsFrom(const std::map<int, double> &listing, grbl::Generation generation)
{
    Settings s = defaultSettings(generation);
    if (generation == grbl::Generation::Early || generation == grbl::Generation::V08) {
        double rate = s.maxRateMmPerMin[0];
        double accel = s.accelMmPerSec2[0];
        take(listing, grbl::seekRateSettingV08, rate);
        take(listing, grbl::accelSettingV08, accel);
        // One rate and one acceleration serve every axis here, with the first axis's default as
        // the fallback.
        std::fill(s.maxRateMmPerMin, s.maxRateMmPerMin + axisCount, rate);
        std::fill(s.accelMmPerSec2, s.accelMmPerSec2 + axisCount, accel);
        take(listing, grbl::junctionDeviationSettingV08, s.junctionDeviationMm);
        take(listing, grbl::arcSegmentSettingV08, s.arcSegmentMm);
        take(listing, grbl::defaultFeedSettingV08, s.defaultFeedMmPerMin);
        return s;
    }
    for (int n = 0; n < axisCount; ++n) {
        take(listing, grbl::maxRateSettingX + n, s.maxRateMmPerMin[n]);
        take(listing, grbl::accelSettingX + n, s.accelMmPerSec2[n]);
    }
    // A board without a fourth axis lists none: it moves like X.
    if (!listing.count(grbl::maxRateSettingX + 3))
        s.maxRateMmPerMin[3] = s.maxRateMmPerMin[0];
    // Presence decides, not usability: with X at 200 and no fourth entry the fourth axis gets 200,
    // but a fourth entry of 0 keeps its factory value. The copy has to follow the loop, which puts
    // the listed X value in place.
    if (!listing.count(grbl::accelSettingX + 3))
        s.accelMmPerSec2[3] = s.accelMmPerSec2[0];
    take(listing, grbl::junctionDeviationSetting, s.junctionDeviationMm);
    take(listing, grbl::arcToleranceSetting, s.arcToleranceMm);
    return s;
}

Settings settingsFrom(const QList<BoardSetting> &listing, grbl::Generation generation)
{
    std::map<int, double> values;
    for (const BoardSetting &setting : listing) {
        bool ok = false;
        const double value = setting.value.toDouble(&ok);
        // A number listed twice keeps its last value.
        if (ok)
            values[setting.number] = value;
    }
    return settingsFrom(values, generation);
}

} // namespace motion
