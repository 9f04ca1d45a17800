#include "platform/ParallelWork.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <sched.h>
#include <thread>
#include <vector>

namespace ParallelWork {

namespace {

// More threads than this gain little on the pieces the callers have (nine FIR latencies at most),
// and every pool thread holds its own buffers.
constexpr int kMaxThreads = 5;

// One call's pieces. It lives on the caller's stack: the pool's threads reach it only while it is
// queued or while they count as its users, and the caller returns once neither holds.
struct PieceJob {
    const std::function<void(int)>* piece = nullptr;
    int count = 0;
    std::atomic<int> next{0};
    int done = 0, users = 0;   // under the pool's lock
    std::exception_ptr error;  // the first one thrown, under the pool's lock
};

thread_local bool insidePiece = false;
std::atomic<bool> started{false};

class WorkPool {
public:
    // Made by Start and never ended: its threads wait for work until the process ends.
    static WorkPool& Instance(const std::function<void()>& setUp = {})
    {
        static WorkPool* pool = new WorkPool(setUp);
        return *pool;
    }

    void Run(PieceJob& job)
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            jobs_.push_back(&job);
        }
        wake_.notify_all();
        RunPieces(job);
        std::unique_lock<std::mutex> lock(mutex_);
        jobs_.erase(std::remove(jobs_.begin(), jobs_.end(), &job), jobs_.end());
        finished_.wait(lock, [&] { return job.done == job.count && job.users == 0; });
    }

private:
    explicit WorkPool(const std::function<void()>& setUp)
    {
        for (int t = 1; t < Threads(); ++t)
            std::thread([this, setUp] {
                try {
                    if (setUp)
                        setUp();
                } catch (...) {
                    // what was not set up is made when a piece first needs it
                }
                Serve();
            }).detach();
    }

    // Claims pieces of the job until none is left.
    void RunPieces(PieceJob& job)
    {
        for (int i; (i = job.next.fetch_add(1)) < job.count;) {
            std::exception_ptr error;
            insidePiece = true;
            try {
                (*job.piece)(i);
            } catch (...) {
                error = std::current_exception();
            }
            insidePiece = false;
            std::lock_guard<std::mutex> lock(mutex_);
            if (error && !job.error)
                job.error = error;
            if (++job.done == job.count)
                finished_.notify_all();
        }
    }

    void Serve()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return !jobs_.empty(); });
            PieceJob* job = jobs_.front();
            if (job->next.load() >= job->count) {  // every piece is claimed: nothing to help with
                jobs_.pop_front();
                continue;
            }
            ++job->users;
            lock.unlock();
            RunPieces(*job);
            lock.lock();
            if (--job->users == 0 && job->done == job->count)
                finished_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_, finished_;
    std::deque<PieceJob*> jobs_;
};

} // namespace

int UsableCpus()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return CPU_COUNT(&set);
    return std::max(1, int(std::thread::hardware_concurrency()));
}

int Threads()
{
    static const int threads = std::clamp(UsableCpus(), 1, kMaxThreads);
    return threads;
}

void Start(const std::function<void()>& setUp)
{
    if (Threads() > 1)
        WorkPool::Instance(setUp);
    started = true;
}

void For(int count, const std::function<void(int)>& piece)
{
    if (count <= 0)
        return;
    if (count == 1 || insidePiece || Threads() == 1 || !started) {
        std::exception_ptr error;
        for (int i = 0; i < count; ++i) {
            try {
                piece(i);
            } catch (...) {
                if (!error)
                    error = std::current_exception();
            }
        }
        if (error)
            std::rethrow_exception(error);
        return;
    }
    PieceJob job;
    job.piece = &piece;
    job.count = count;
    WorkPool::Instance().Run(job);
    if (job.error)
        std::rethrow_exception(job.error);
}

void ForSpans(size_t count, size_t step, size_t least, const std::function<void(size_t, size_t)>& span)
{
    if (count == 0)
        return;
    step = std::max<size_t>(step, 1);
    // two runs a thread, so that a thread that comes late leaves its share to the others
    const size_t most = size_t(started ? Threads() * 2 : 1);
    const size_t runs = std::clamp<size_t>(count / std::max(least, step), 1, most);
    const size_t length = (count / runs + step - 1) / step * step;
    const int pieces = int((count + length - 1) / length);
    For(pieces, [&](int i) {
        const size_t from = size_t(i) * length;
        span(from, std::min(count, from + length));
    });
}

} // namespace ParallelWork
