#pragma once

// Constants of the arithmetic on lengths and arcs that every layer shares.
namespace units {

// Millimetres in an inch: lengths in G20 lines, in inch reports ($13=1) and in the
// manual-command units.
inline constexpr double mmPerInch = 25.4;
inline constexpr double pi = 3.14159265358979323846;

} // namespace units
