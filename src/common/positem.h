#pragma once

#include <QList>
#include <QMetaType>

// One toolpath record read from a G-code file. The view also uses it as an
// extents box (x, y the smallest corner; i, j the largest) and as a point.
struct PosItem
{
    double x = 0;
    double y = 0;
    double i = 0;
    double j = 0;
    bool arc = false;
    bool cw = false;
    bool isMM = true;
    int lineNum = 0;

    // Widens this box to take in another (strict comparisons).
    void expand(const PosItem &other);
    // Makes the record the point (px, py) in the given unit.
    void setPoint(double px, double py, bool mm);
    void toMm();
    void toInches();
};

Q_DECLARE_METATYPE(PosItem)
