#include "view/toolpathloader.h"

#include "common/batchqueue.h"
#include "common/gcodelexer.h"
#include "common/gcodelines.h"
#include "view/paththinning.h"
#include "view/toolpathreader.h"

#include <QFile>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// The job file as the pass reads it: it counts the bytes read, for the progress,
// and ends early, as if the file ended there, once the load is cancelled.
class WatchedFile : public QFile
{
public:
    WatchedFile(const QString &name, const std::atomic<bool> &cancelled,
                std::atomic<qint64> &bytesRead)
        : QFile(name)
        , cancelled_(cancelled)
        , bytesRead_(bytesRead)
    {}

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        if (cancelled_.load(std::memory_order_relaxed))
            return 0;
        const qint64 got = QFile::readData(data, maxSize);
        if (got > 0)
            bytesRead_.fetch_add(got, std::memory_order_relaxed);
        return got;
    }

private:
    const std::atomic<bool> &cancelled_;
    std::atomic<qint64> &bytesRead_;
};

// The lines of the file read and lexed on a thread of their own, a batch at a
// time, while the pass interprets the batches before: lexing is most of the
// reading's work. A line's words are copied out of the reader's buffer with it.
class LexingReader
{
public:
    // A lexed line without its words, which lie in the batch.
    struct Line
    {
        int number = 0;
        qint64 start = -1;
        bool overLong = false;
        gcode::LineKind kind = gcode::LineKind::Empty;
        gcode::LexError error = gcode::LexError::None;
        bool blockDelete = false;
        gcode::SystemCommand system = gcode::SystemCommand::Other;
        int errorAt = 0;
        int firstWord = 0;
        int wordCount = 0;
        int systemText = -1;
        int systemLength = 0;
    };
    struct Batch
    {
        std::vector<Line> lines;
        std::vector<gcode::Word> words;
        std::string text;
    };

    explicit LexingReader(QIODevice *device)
        : lines_(device)
        , thread_([this] { run(); })
    {}

    // Ends the reading early when the pass gave up before the file's end.
    ~LexingReader()
    {
        stop_ = true;
        std::vector<Batch> left;
        while (queue_.take(left)) {}
        thread_.join();
    }

    // The next batch; false once every line has been handed out. Throws
    // std::bad_alloc where the reading ran out of memory.
    bool next(Batch &batch)
    {
        std::vector<Batch> one;
        if (!queue_.take(one)) {
            if (outOfMemory_)
                throw std::bad_alloc();
            return false;
        }
        batch = std::move(one.front());
        return true;
    }

    // The lexed line of a batch, with its words in place.
    static void restore(const Batch &batch, const Line &line, gcode::LexedLine &out)
    {
        out.kind = line.kind;
        out.error = line.error;
        out.errorAt = line.errorAt;
        out.blockDelete = line.blockDelete;
        out.system = line.system;
        out.wordCount = line.wordCount;
        out.systemText = line.systemText < 0 ? std::string_view()
                                             : std::string_view(batch.text.data() + line.systemText,
                                                                std::size_t(line.systemLength));
        std::copy_n(batch.words.begin() + line.firstWord, line.wordCount, out.words);
    }

private:
    static constexpr std::size_t linesPerBatch = 4096;

    void run()
    {
        try {
            lexAll();
        } catch (const std::bad_alloc &) {
            outOfMemory_ = true;
        }
        queue_.close();
    }

    void lexAll()
    {
        gcode::LexedLine lexed;
        std::vector<Batch> one(1);
        std::string_view text;
        while (!stop_ && lines_.next(text)) {
            Batch &batch = one.front();
            Line line;
            line.number = lines_.lineNumber();
            line.start = lines_.lineStart();
            line.overLong = lines_.overLong();
            if (!line.overLong) {
                gcode::lex(text, lexed);
                line.firstWord = int(batch.words.size());
                batch.words.insert(batch.words.end(), lexed.words, lexed.words + lexed.wordCount);
                if (!lexed.systemText.empty()) {
                    line.systemText = int(batch.text.size());
                    line.systemLength = int(lexed.systemText.size());
                    batch.text.append(lexed.systemText);
                }
                line.kind = lexed.kind;
                line.error = lexed.error;
                line.errorAt = lexed.errorAt;
                line.blockDelete = lexed.blockDelete;
                line.system = lexed.system;
                line.wordCount = lexed.wordCount;
            }
            batch.lines.push_back(line);
            if (batch.lines.size() >= linesPerBatch) {
                one = queue_.handOver(std::move(one));
                one.resize(1);
            }
        }
        if (!one.front().lines.empty())
            queue_.handOver(std::move(one));
    }

    GCodeLines lines_;
    // Written before the queue closes, read after.
    std::atomic<bool> outOfMemory_{false};
    std::atomic<bool> stop_{false};
    BatchQueue<Batch> queue_{4};
    std::thread thread_;
};

} // namespace

// One load: what the window's thread and the reading thread share.
struct ToolpathLoader::Run
{
    QString fileName;
    motion::Settings settings;
    std::atomic<bool> cancelled{false};
    std::atomic<qint64> bytesRead{0};
    qint64 size = 0;
    // Written by the reading thread before it finishes, read after.
    LoadedJob job;
    QString error;
    bool outOfMemory = false;

    // A file whose toolpath the memory left cannot hold (or a thread for it)
    // comes to nothing; the window goes on.
    void readWithin()
    {
        try {
            read();
        } catch (const std::bad_alloc &) {
            outOfMemory = true;
        } catch (const std::system_error &) {
            outOfMemory = true;
        }
        if (outOfMemory)
            job = LoadedJob();
    }

    void read()
    {
        WatchedFile file(fileName, cancelled, bytesRead);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
            error = file.errorString();
            return;
        }
        auto toolpath = std::make_shared<Toolpath>();
        auto estimate = std::make_shared<JobEstimate>();
        auto index = std::make_shared<LineIndex>();
        ToolpathBuilder path(*toolpath);
        // A point in about every 16 bytes of the file: room enough for most
        // files, which is never touched beyond what the path takes.
        toolpath->reserve(std::size_t(file.size() / 16));
        JobEstimate::Builder timing(*estimate, settings);
        gcode::Interpreter interpreter(JobEstimate::setupFor(settings));
        int lineCount = 0;
        {
            LexingReader reader(&file);
            LexingReader::Batch batch;
            gcode::LexedLine lexed;
            while (reader.next(batch)) {
                for (const LexingReader::Line &line : batch.lines) {
                    LexingReader::restore(batch, line, lexed);
                    const gcode::LineOutcome &outcome =
                        line.overLong ? interpreter.takeOverLong() : interpreter.take(lexed);
                    path.take(line.number, outcome, interpreter.state());
                    timing.take(line.number, outcome, interpreter.state());
                    index->add(line.number, line.start);
                    lineCount = line.number;
                }
            }
        }
        path.finish(lineCount);
        timing.finish(lineCount);
        if (cancelled)
            return;
        auto overview = std::make_shared<const std::vector<int>>(
            paththinning::thin(*toolpath, toolpath->extents, paththinning::overviewCells,
                               paththinning::keepAllPoints, &cancelled));
        job = LoadedJob{fileName, std::move(toolpath), std::move(overview), std::move(estimate),
                        std::move(index)};
    }
};

ToolpathLoader::ToolpathLoader(QObject *parent)
    : QObject(parent)
{
    qRegisterMetaType<LoadedJob>("LoadedJob");
    progressTimer_.setInterval(progressIntervalMs);
    connect(&progressTimer_, &QTimer::timeout, this, [this] { emit progressed(percent()); });
}

ToolpathLoader::~ToolpathLoader()
{
    cancel();
    for (QThread *thread : std::as_const(threads_)) {
        thread->wait();
        delete thread;
    }
}

void ToolpathLoader::load(const QString &fileName, const motion::Settings &settings)
{
    cancel();
    auto run = std::make_shared<Run>();
    run->fileName = fileName;
    run->settings = settings;
    run->size = QFile(fileName).size();
    current_ = run;

    QThread *thread = QThread::create([run] { run->readWithin(); });
    threads_ << thread;
    connect(thread, &QThread::finished, this, [this, thread, run] {
        threads_.removeOne(thread);
        thread->deleteLater();
        finished(run);
    });
    progressTimer_.start();
    emit progressed(0);
    thread->start();
    if (!thread->isRunning() && !thread->isFinished()) {
        // No thread could be had: the memory left holds none.
        threads_.removeOne(thread);
        delete thread;
        run->outOfMemory = true;
        finished(run);
    }
}

void ToolpathLoader::cancel()
{
    if (!current_)
        return;
    const QString fileName = current_->fileName;
    current_->cancelled = true;
    current_.reset();
    progressTimer_.stop();
    emit cancelled(fileName);
}

QString ToolpathLoader::fileName() const
{
    return current_ ? current_->fileName : QString();
}

int ToolpathLoader::percent() const
{
    if (!current_ || current_->size <= 0)
        return 0;
    return int(std::min<qint64>(100, current_->bytesRead * 100 / current_->size));
}

void ToolpathLoader::finished(const std::shared_ptr<Run> &run)
{
    // A load cancelled or replaced has said so already.
    if (run != current_)
        return;
    current_.reset();
    progressTimer_.stop();
    if (run->job.toolpath)
        emit loaded(run->job);
    else
        emit failed(run->fileName, run->error, run->outOfMemory);
}
