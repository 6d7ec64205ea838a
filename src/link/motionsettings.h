#pragma once

#include "common/boardsetting.h"
#include "link/grblprotocol.h"
#include "motion/motiontime.h"

#include <QList>

#include <map>

// The motion physics' settings as each generation of board numbers and defaults
// them.
namespace motion {

// The factory settings of a generation's boards.
Settings defaultSettings(grbl::Generation generation);

// Settings from the board's own listing (setting number -> value, as "$$" prints
// them); a setting missing from the listing keeps its factory value.
Settings settingsFrom(const std::map<int, double> &listing, grbl::Generation generation);
// The same from the listing as the settings reader gives it; values that are no
// number are left out.
Settings settingsFrom(const QList<BoardSetting> &listing, grbl::Generation generation);

} // namespace motion
