#pragma once

#include "view/lineindex.h"

#include <QAbstractTableModel>
#include <QFile>
#include <QHash>
#include <QStringList>

#include <memory>

class GCodeLines;

// The loaded job's lines for the listing beside the toolpath: one row per file
// line, numbered from 1 in the vertical header, the line being cut highlighted
// and lines the board would refuse marked with the reason. The text is read from
// the file a block of lines at a time, through the line index, when a row is
// shown; only the few blocks last shown are held.
class ProgramListing : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit ProgramListing(QObject *parent = nullptr);
    ~ProgramListing() override;

    // Lists fileName through its index; notes (with their lines) mark refused lines.
    void setListing(const QString &fileName, std::shared_ptr<const LineIndex> index,
                    const std::vector<int> &noteLines = {}, const QStringList &notes = {});
    void clear();
    QString fileName() const { return fileName_; }

    // The line being cut (from 1); 0 for none.
    void setCurrentLine(int line);
    int currentLine() const { return currentLine_; }
    // The text of file line (from 1), as the file holds it now.
    QString lineText(int line) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    const QStringList &block(int number) const;
    void rowChanged(int line);

    QString fileName_;
    std::shared_ptr<const LineIndex> index_;
    QHash<int, QString> notes_;
    int currentLine_ = 0;

    // The file, kept open, and the blocks read from it last.
    mutable QFile file_;
    mutable std::unique_ptr<GCodeLines> sequential_;
    mutable QHash<int, QStringList> blocks_;
    mutable QList<int> blockOrder_;
};
