/*
 * Paints a model's rows as numbered lines, asking the model only for those near the viewport. The
 * vertical scroll bar counts whole lines, its value being the zero-based row at the top, and
 * painting, hit testing and scrolling all work from it. A click goes through lineAt() to
 * pickLine(), which highlights the line and scrolls to it if needed, and is then announced by
 * linePicked. Painting also measures the text, which widens the horizontal bar's range as longer
 * lines turn up.
 */
#include "view/listingview.h"

#include <QAbstractItemModel>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace {
// Space around the numbers and the text, in pixels.
constexpr int padding = 4;
} // namespace

ListingView::ListingView(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // The window's keys stay the machine's: the listing is picked from with the mouse.
    setFocusPolicy(Qt::NoFocus);
    verticalScrollBar()->setSingleStep(1);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, viewport(),
            qOverload<>(&QWidget::update));
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, viewport(),
            qOverload<>(&QWidget::update));
}

void ListingView::setModel(QAbstractItemModel *model)
{
    if (model_)
        disconnect(model_, nullptr, this, nullptr);
    model_ = model;
    // The pick and the widest text belong to the old contents, so both are dropped before the bars
    // are worked out again.
    const auto reset = [this] {
        picked_ = 0;
        widest_ = 0;
        verticalScrollBar()->setValue(0);
        updateScrollBars();
        viewport()->update();
    };
    connect(model_, &QAbstractItemModel::modelReset, this, reset);
    connect(model_, &QAbstractItemModel::dataChanged, viewport(), qOverload<>(&QWidget::update));
    // Called by hand as well, because a model that is already filled sends no reset on being set.
    reset();
}

int ListingView::lineCount() const
{
    return model_ ? model_->rowCount() : 0;
}

int ListingView::rowHeight() const
{
    // One pixel above and one below the text; paintEvent() adds the upper one to the ascent.
    return fontMetrics().height() + 2;
}

int ListingView::shownLines() const
{
    // Counts whole rows only, 5 for 100 pixels at 18 each, and at least 1 however small the
    // viewport.
    return std::max(1, viewport()->height() / rowHeight());
}

int ListingView::firstShownLine() const
{
    return verticalScrollBar()->value() + 1;
}

int ListingView::gutterWidth() const
{
    // Sized for the highest line number, so 1234 lines reserve four nines. An empty listing keeps
    // room for one digit.
    const int digits = int(QString::number(std::max(1, lineCount())).size());
    return fontMetrics().horizontalAdvance(QString(digits, QLatin1Char('9'))) + 2 * padding;
}

void ListingView::updateScrollBars()
{
    QScrollBar *v = verticalScrollBar();
    v->setRange(0, std::max(0, lineCount() - shownLines()));
    v->setPageStep(shownLines());
    QScrollBar *h = horizontalScrollBar();
    h->setRange(0, std::max(0, gutterWidth() + widest_ + padding - viewport()->width()));
    h->setPageStep(viewport()->width());
}

void ListingView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void ListingView::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    // Row height and gutter width both come from the font, so the ranges change with it.
    if (event->type() == QEvent::FontChange)
        updateScrollBars();
}

int ListingView::lineAt(QPoint point) const
{
    const int line = firstShownLine() + point.y() / rowHeight();
    // The sign has to be tested: division truncates towards zero, so a point just above the
    // viewport would otherwise count as the first row.
    return point.y() >= 0 && line <= lineCount() ? line : 0;
}

void ListingView::pickLine(int line)
{
    // A line outside the listing clears the pick. No signal is sent from here, so a pick set by
    // the program is not reported as the operator's.
    picked_ = line >= 1 && line <= lineCount() ? line : 0;
    if (picked_)
        showLine(picked_);
    viewport()->update();
}

void ListingView::pickedByOperator(int line)
{
    // A click below the last line arrives as 0 and leaves the present pick alone.
    if (line < 1)
        return;
    pickLine(line);
    emit linePicked(line);
}

void ListingView::showLine(int line)
{
    if (line < 1)
        return;
    const int first = firstShownLine();
    if (line >= first && line < first + shownLines())
        return;
    verticalScrollBar()->setValue(line - 1 - shownLines() / 2);
}

void ListingView::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    const QPalette &pal = palette();
    painter.fillRect(viewport()->rect(), pal.base());
    const int gutter = gutterWidth();
    const int height = rowHeight();
    const int shift = horizontalScrollBar()->value();
    const int first = firstShownLine();
    // Goes past the whole rows to include one cut off by the bottom edge. Without a model
    // lineCount() is 0, so the loop never reaches model_.
    const int last = std::min(lineCount(), first + viewport()->height() / height + 1);
    const int ascent = fontMetrics().ascent() + 1;
    painter.fillRect(QRect(0, 0, gutter, viewport()->height()), pal.alternateBase());
    for (int line = first; line <= last; ++line) {
        const int y = (line - first) * height;
        const QModelIndex index = model_->index(line - 1, 0);
        const QRect row(gutter, y, viewport()->width() - gutter, height);
        const QVariant background = index.data(Qt::BackgroundRole);
        if (line == picked_)
            painter.fillRect(row, pal.highlight());
        else if (background.isValid())
            painter.fillRect(row, background.value<QColor>());
        painter.setPen(pal.color(QPalette::PlaceholderText));
        painter.drawText(QRect(0, y, gutter - padding, height), Qt::AlignRight | Qt::AlignVCenter,
                         QString::number(line));
        const QString text = index.data(Qt::DisplayRole).toString();
        widest_ = std::max(widest_, fontMetrics().horizontalAdvance(text));
        const QVariant foreground = index.data(Qt::ForegroundRole);
        painter.setPen(line == picked_        ? pal.color(QPalette::HighlightedText)
                       : foreground.isValid() ? foreground.value<QColor>()
                                              : pal.color(QPalette::Text));
        // Keeps text scrolled to the left from running over the gutter. The clip is lifted again
        // for the next row's number, which lies outside it.
        painter.setClipRect(row);
        painter.drawText(gutter + padding - shift, y + ascent, text);
        painter.setClipping(false);
    }
    // The horizontal bar follows the widest line seen.
    if (horizontalScrollBar()->maximum() < gutter + widest_ + padding - viewport()->width())
        updateScrollBars();
}

void ListingView::mousePressEvent(QMouseEvent *event)
{
    // The right button picks too, so the line is already picked when the context menu opens.
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)
        pickedByOperator(lineAt(event->position().toPoint()));
}

void ListingView::contextMenuEvent(QContextMenuEvent *event)
{
    if (actions().isEmpty())
        return;
    QMenu::exec(actions(), event->globalPos(), nullptr, this);
}
