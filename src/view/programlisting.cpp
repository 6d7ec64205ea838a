/*
 * Feeds a table view the lines of a job file, fetching text only for the rows asked about.
 * setListing() starts a listing inside a model reset and drops what was read for the previous one.
 * After that data() goes through lineText() to block(), which answers from the held blocks or
 * reads one through the line index. The const readers share the open file, the sequential reader
 * and the held blocks, which is why those members are mutable.
 */
#include "view/programlisting.h"

#include "common/gcodelines.h"

#include <QColor>

namespace {
// Blocks of lines held at a time: a screenful or two of rows.
constexpr int heldBlocks = 8;
const QColor currentBackground(255, 226, 120);
const QColor refusedText(178, 34, 34);
} // namespace

ProgramListing::ProgramListing(QObject *parent)
    : QAbstractTableModel(parent)
{}

ProgramListing::~ProgramListing() = default;

void ProgramListing::setListing(const QString &fileName, std::shared_ptr<const LineIndex> index,
                                const std::vector<int> &noteLines, const QStringList &notes)
{
    beginResetModel();
    fileName_ = fileName;
    index_ = std::move(index);
    notes_.clear();
    // Stops at the shorter of the two lists; of two notes on the same line the later one stays.
    for (std::size_t k = 0; k < noteLines.size() && k < std::size_t(notes.size()); ++k)
        notes_.insert(noteLines[k], notes.at(qsizetype(k)));
    // Set directly rather than through setCurrentLine(), as the reset refreshes every row anyway.
    currentLine_ = 0;
    file_.close();
    file_.setFileName(fileName);
    sequential_.reset();
    blocks_.clear();
    blockOrder_.clear();
    endResetModel();
}

void ProgramListing::clear()
{
    // Without an index rowCount() is 0 and lineText() returns before block() would need it.
    setListing(QString(), nullptr);
}

void ProgramListing::setCurrentLine(int line)
{
    if (line == currentLine_)
        return;
    const int was = currentLine_;
    currentLine_ = line;
    rowChanged(was);
    rowChanged(line);
}

void ProgramListing::rowChanged(int line)
{
    if (line >= 1 && line <= rowCount())
        emit dataChanged(index(line - 1, 0), index(line - 1, 0), {Qt::BackgroundRole});
}

int ProgramListing::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !index_ ? 0 : index_->lineCount;
}

int ProgramListing::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 1;
}

// The reference points into blocks_, which the next call may change, so use it at once.
const QStringList &ProgramListing::block(int number) const
{
    const auto held = blocks_.constFind(number);
    if (held != blocks_.constEnd())
        return *held;

    QStringList texts;
    if (!file_.isOpen())
        file_.open(QIODevice::ReadOnly);
    if (file_.isOpen()) {
        const int first = number * LineIndex::blockLines + 1;
        GCodeLines *lines = nullptr;
        std::unique_ptr<GCodeLines> fromBlock;
        if (index_->seekable) {
            if (file_.seek(index_->blockStarts[std::size_t(number)])) {
                fromBlock = std::make_unique<GCodeLines>(&file_);
                lines = fromBlock.get();
            }
        } else {
            // A decoded file is read from its start again when the listing goes back.
            if (!sequential_ || sequential_->lineNumber() >= first) {
                // The reader can only go forward. Blocks read in file order carry on where the
                // last one ended; a block at or before the line reached needs a rewind.
                sequential_ = std::make_unique<GCodeLines>(&file_);
                sequential_->rewind();
            }
            std::string_view skipped;
            // Stops with line first - 1 consumed, so the next read yields the block's first line.
            while (sequential_->lineNumber() < first - 1 && sequential_->next(skipped)) {}
            lines = sequential_.get();
        }
        QString text;
        while (lines && texts.size() < LineIndex::blockLines && lines->next(text))
            texts << text;
    }
    // The block read longest ago goes first; a hit does not renew a block's place.
    if (blockOrder_.size() >= heldBlocks)
        blocks_.remove(blockOrder_.takeFirst());
    blockOrder_ << number;
    return *blocks_.insert(number, texts);
}

QString ProgramListing::lineText(int line) const
{
    if (!index_ || line < 1 || line > index_->lineCount)
        return QString();
    const int offset = line - 1;
    return block(offset / LineIndex::blockLines).value(offset % LineIndex::blockLines);
}

QVariant ProgramListing::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return QVariant();
    const int line = index.row() + 1;
    switch (role) {
    case Qt::DisplayRole:
        return lineText(line);
    case Qt::BackgroundRole:
        return line == currentLine_ ? QVariant(currentBackground) : QVariant();
    case Qt::ForegroundRole:
        return notes_.contains(line) ? QVariant(refusedText) : QVariant();
    case Qt::ToolTipRole:
        return notes_.value(line);
    default:
        return QVariant();
    }
}

QVariant ProgramListing::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical && role == Qt::DisplayRole)
        return section + 1;
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return tr("Program");
    return QVariant();
}
