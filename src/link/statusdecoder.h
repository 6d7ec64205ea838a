#pragma once

#include "common/machinestatus.h"
#include "link/grblprotocol.h"

#include <QString>
#include <QStringView>

#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>
#include <optional>

// One position as a report gives it: X, Y, Z, then the further axes, in the
// board's report units.
struct AxisValues
{
    std::array<double, grbl::maxReportedAxes> values{};
    int count = 0;

    bool operator==(const AxisValues &o) const { return count == o.count && values == o.values; }
};

// True when the state (as a report wrote it) begins with one of the words, so that
// "Hold" takes in "Hold:0" and "Hold:1".
template <std::size_t N>
bool stateIsOneOf(const QString &state, const char *const (&words)[N])
{
    return std::any_of(std::begin(words), std::end(words), [&state](const char *word) {
        return state.startsWith(QLatin1String(word));
    });
}

// What one report leaves for the next: 1.1 boards send the work offset, the
// overrides and the accessories only every few reports.
struct StatusMemory
{
    std::optional<AxisValues> workOffset;
    std::optional<Overrides> overrides;
    std::optional<QString> accessories;
};

// One decoded status report.
struct StatusReport
{
    bool isReport = false; // false: the line is no status report, nothing else is set
    QString state;         // "Idle", "Run", "Hold"; empty on 0.7/0.8a boards, which have none
    // Each position when the report gave it, or when the other one and the kept work
    // offset give it. A position with a malformed, non-finite or absurd number is not taken.
    std::optional<AxisValues> machine;
    std::optional<AxisValues> work;
    MachineStatus details;
};

// Decodes a status report of any generation (0.7/0.8a brackets, 0.8c/0.9 commas, 1.1
// pipes), fields in any order, unknown fields ignored. memory carries what 1.1 boards
// send only now and then from one report to the next; it changes only on a report.
// Total on any text: work grows with the length of the line only.
StatusReport readStatusReport(QStringView line, StatusMemory &memory);

// The protocol a report's form tells, for a board known only by its answers: 1.1
// (fields after "|"), 0.8c/0.9 (commas, taken as 0.9) or 0.7/0.8a (brackets, no
// state word). Meaningful only for a line readStatusReport takes as a report.
grbl::Generation reportGeneration(QStringView report);
