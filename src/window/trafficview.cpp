#include "window/trafficview.h"

#include "common/log.h"
#include "common/traffictext.h"

#include <QScrollBar>

#include <algorithm>

namespace {

// Lines the list holds; older ones leave it as new ones come.
constexpr int trafficListLimit = 10000;

} // namespace

TrafficView::TrafficView(QWidget *parent)
    : QListWidget(parent)
{
    // Following is the operator's choice: it ends when the slider leaves the end and
    // comes back when it returns there. A list made smaller (a banner above it, a
    // resized window) moves the end away from a slider that stayed: it follows on. A
    // slider held never jumps.
    QScrollBar *bar = verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this,
            [this, bar](int value) { following_ = value == bar->maximum(); });
    connect(bar, &QScrollBar::rangeChanged, this, [this, bar](int, int maximum) {
        if (following_ && !bar->isSliderDown())
            bar->setValue(maximum);
    });
}

void TrafficView::addLine(const QString &line)
{
    append({line}, QString());
}

void TrafficView::addLines(const QStringList &lines)
{
    append(lines, QString());
}

void TrafficView::addSent(const QString &command)
{
    append({command}, QStringLiteral("> "));
}

void TrafficView::append(const QStringList &lines, const QString &prefix)
{
    bool any = false;
    for (const QString &raw : lines) {
        const QString line = cleanTrafficLine(raw);
        if (line.isEmpty())
            continue;
        pending_ << prefix + line;
        logStatus("%s", qPrintable(pending_.last()));
        any = true;
    }
    if (any)
        emit refreshWanted();
}

// The batch goes in with one insertion; the view follows the newest line only while
// following and its slider is not held, and otherwise stays on the lines the
// operator reads.
void TrafficView::flush()
{
    if (pending_.isEmpty())
        return;
    const bool follow = following_ && !verticalScrollBar()->isSliderDown();
    QListWidgetItem *top = follow ? nullptr : itemAt(0, 0);
    const int topRow = top ? row(top) : -1;

    addItems(pending_);
    pending_.clear();
    const int excess = count() - trafficListLimit;
    if (excess > 0)
        model()->removeRows(0, excess);

    if (follow)
        scrollToBottom();
    else if (excess > 0 && topRow >= 0)
        scrollToItem(item(std::max(0, topRow - excess)), QAbstractItemView::PositionAtTop);
}
