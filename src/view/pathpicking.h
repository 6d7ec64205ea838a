#pragma once

#include "view/toolpath.h"

#include <QMatrix4x4>
#include <QPointF>

// The segment of a toolpath nearest to a pixel of a view, within radius pixels:
// the index of its end point, or -1 for none. Every segment of the path counts,
// not only those a view draws; of segments equally near, the one nearest the
// viewer wins. toScreen maps the job's frame to pixels with a depth toward the
// viewer (ViewCamera::toScreen).
int pickSegment(const Toolpath &path, const QMatrix4x4 &toScreen, QPointF pixel, double radius);
