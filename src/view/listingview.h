#pragma once

#include <QAbstractScrollArea>

class QAbstractItemModel;

// The program listing's view: the model's rows drawn one line of text each, the
// line numbers in a gutter on the left, the model's highlight and colours on
// them. It holds nothing per row, so a listing of 10,000,000 lines costs no more
// than one of ten; only the rows in sight are asked for. A click picks a line;
// the keys stay the window's (they jog the machine).
class ListingView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    explicit ListingView(QWidget *parent = nullptr);

    void setModel(QAbstractItemModel *model);
    // The line picked (from 1); 0 for none.
    int pickedLine() const { return picked_; }
    void pickLine(int line);
    // Brings line into sight, in the middle of the view unless it is in sight.
    void showLine(int line);
    // The first line in sight and how many are.
    int firstShownLine() const;
    int shownLines() const;
    int rowHeight() const;
    // The line under a point of the viewport; 0 for none.
    int lineAt(QPoint point) const;

signals:
    // The operator picked a line with a click.
    void linePicked(int line);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    int lineCount() const;
    int gutterWidth() const;
    void updateScrollBars();
    void pickedByOperator(int line);

    QAbstractItemModel *model_ = nullptr;
    int picked_ = 0;
    // The widest text drawn yet, for the horizontal scroll bar.
    int widest_ = 0;
};
