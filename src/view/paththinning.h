#pragma once

#include "view/toolpath.h"

#include <atomic>
#include <vector>

// The segments of a toolpath worth drawing at a given detail. A software renderer
// draws a few hundred thousand lines in a frame, not millions; yet a job of
// millions of short moves draws most of them over pixels already drawn. The
// region is cut into cubic cells, cellsAlong on its longest side; each segment,
// in file order, marks the cells it passes through, rapids and feeds apart, and
// is kept only if it marks one that no segment before it did. What is dropped
// lies within a cell of what is kept, seen from any side, so at a cell a pixel or
// less the drawing looks the same; and since the earliest segment through a cell
// is the one kept, the done part of a job drawn from the kept ones covers the
// same cells as the done part drawn whole. Segments outside the region are
// dropped.
namespace paththinning {

// The overview of a whole job: cells along its longest side, and the size of a
// job drawn whole.
constexpr int overviewCells = 240;
constexpr int keepAllPoints = 50000;

// Segments kept: the indices of their end points, ascending. With no more than
// keepAllBelow points in the path every segment in the region is kept. Stops early, with
// what it has, once cancelled is set.
std::vector<int> thin(const Toolpath &path, const PathBox &region, int cellsAlong,
                      int keepAllBelow = 0, const std::atomic<bool> *cancelled = nullptr);

// The size of one cell that thin() cuts region into for cellsAlong.
double cellSize(const PathBox &region, int cellsAlong);

// Every drawn segment: the indices of their end points.
std::vector<int> allSegments(const Toolpath &path);

} // namespace paththinning
