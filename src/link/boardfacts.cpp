/*
 * Merges what a board tells about itself, piece by piece, into one record. Banner, "$I" reply,
 * report form and settings each have a take method that overwrites its own part and leaves the
 * rest standing. The generation has to be known before settings are taken, because it decides
 * which setting number means what. The features are computed from the record on request; the
 * stored copy is what was last announced.
 */
#include "link/boardfacts.h"

#include "link/boardreplies.h"
#include "link/motionsettings.h"
#include "link/settingslisting.h"

#include <algorithm>
#include <cstring>
#include <iterator>

double BoardFacts::maxRate(char axis) const
{
    // strchr also finds the terminating null, so a zero axis letter needs the second test. The
    // letter's place in maxRateAxes is its index in maxRates.
    const char *const index = std::strchr(grbl::maxRateAxes, axis);
    return index && *index ? maxRates[index - grbl::maxRateAxes] : 0;
}

QString BoardFacts::identification() const
{
    QString text = description.isEmpty() ? QLatin1String(grbl::bannerMarker) : description;
    if (!version.isEmpty())
        text += QStringLiteral(" (%1)").arg(version);
    return text;
}

BoardFeatures BoardFacts::featuresNow(bool known) const
{
    BoardFeatures now;
    now.known = known;
    now.overrides = generation == grbl::Generation::V11;
    now.jogCommand = generation == grbl::Generation::V11;
    now.homing = homingEnabled;
    now.softLimits = softLimits;
    std::copy(std::begin(maxTravel), std::end(maxTravel), now.travelMm);
    now.probing = grbl::hasProbing(generation);
    now.mist = grbl::hasMistCoolant(generation);
    // The stored flag outlives a change of generation, so it is masked here.
    now.laserMode = laserMode && generation == grbl::Generation::V11;
    return now;
}

void BoardFacts::forgetIdentity()
{
    preloadRoom = grbl::preloadRoom;
    description.clear();
    version.clear();
    buildInfoRead = false;
    features = BoardFeatures();
    reportsInches = false;
}

void BoardFacts::takeBanner(const BannerInfo &banner)
{
    generation = banner.generation;
    firmware = banner.firmware;
    // The same description means the same board after a reset: its buffer size and version stay,
    // and "$I" is not asked again.
    if (description != banner.description) {
        preloadRoom = grbl::preloadRoom;
        version.clear();
        buildInfoRead = false;
        motion = motion::defaultSettings(generation);
    }
    description = banner.description;
}

void BoardFacts::takeBuildInfo(const BuildInfo &info)
{
    preloadRoom = info.preloadRoom();
    version = info.version;
    buildInfoRead = true;
    if (description.isEmpty()) {
        firmware = info.firmware;
        description = info.description;
    }
}

void BoardFacts::takeReportForm(grbl::Generation reported)
{
    generation = reported;
    firmware = grbl::Firmware::Grbl;
    // With the name empty, the next "$I" reply supplies it in takeBuildInfo.
    description.clear();
    version.clear();
    preloadRoom = grbl::preloadRoom;
    buildInfoRead = false;
}

void BoardFacts::takeListing(const QList<BoardSetting> &listing)
{
    // An empty listing keeps the earlier motion limits.
    if (!listing.isEmpty())
        motion = motion::settingsFrom(listing, generation);
    for (const BoardSetting &setting : listing)
        takeSetting(setting);
}

void BoardFacts::takeSetting(const BoardSetting &setting)
{
    const int softLimitsSetting = grbl::softLimitsSetting(generation);
    if (setting.number == grbl::homingEnableSetting(generation))
        homingEnabled = settingIsOn(setting.value);
    // The earliest boards number their settings otherwise.
    if (setting.number == grbl::reportUnitsSetting && newerProtocol())
        reportsInches = settingIsOn(setting.value);
    if (setting.number == grbl::laserModeSetting && generation == grbl::Generation::V11)
        laserMode = settingIsOn(setting.value);
    if (setting.number == softLimitsSetting)
        softLimits = settingIsOn(setting.value);
    bool numeric = false;
    const double value = setting.value.toDouble(&numeric);
    // A setting two above maxRateSettingX gives index 2, the Z rate; numbers outside the array are
    // ignored.
    const int rateIndex = setting.number - grbl::maxRateSettingX;
    if (numeric && rateIndex >= 0 && rateIndex < int(std::size(maxRates)))
        maxRates[rateIndex] = value;
    // The travel settings come with soft limits (0.9 on).
    const int travelIndex = setting.number - grbl::maxTravelSettingX;
    // A travel of 0 or less leaves the earlier value in place.
    if (numeric && softLimitsSetting >= 0 && travelIndex >= 0 &&
        travelIndex < int(std::size(maxTravel)) && value > 0)
        maxTravel[travelIndex] = value;
}
