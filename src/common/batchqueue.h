#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <utility>
#include <vector>

// Hands batches of work from one thread to another, a bounded number queued at a
// time, so that a reader can run ahead of what it feeds without holding more than
// a few batches. Batches are vectors, given back once used so that their storage
// is filled again rather than allocated anew.
template <typename T>
class BatchQueue
{
public:
    using Batch = std::vector<T>;

    explicit BatchQueue(std::size_t mostQueued)
        : most_(mostQueued)
    {}

    // Queues a batch, waiting while as many are queued as may be; returns an
    // empty one to fill next.
    Batch handOver(Batch &&full)
    {
        Batch next;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            changed_.wait(lock, [this] { return queued_.size() < most_; });
            queued_.push_back(std::move(full));
            if (!spare_.empty()) {
                next = std::move(spare_.back());
                spare_.pop_back();
            }
        }
        changed_.notify_all();
        next.clear();
        return next;
    }

    // No batch comes after those queued.
    void close()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            closed_ = true;
        }
        changed_.notify_all();
    }

    // The oldest batch queued, waiting for one; false once the queue is closed
    // and empty.
    bool take(Batch &batch)
    {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            changed_.wait(lock, [this] { return !queued_.empty() || closed_; });
            if (queued_.empty())
                return false;
            batch = std::move(queued_.front());
            queued_.pop_front();
        }
        changed_.notify_all();
        return true;
    }

    // A batch used up, for handOver() to give out again.
    void giveBack(Batch &&used)
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        spare_.push_back(std::move(used));
    }

private:
    const std::size_t most_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Batch> queued_;
    std::vector<Batch> spare_;
    bool closed_ = false;
};
