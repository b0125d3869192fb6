/*
 * Runs picture decodes in order of arrival on one background thread, or directly inside Push where
 * threads are not available. A job is shared by the requester and the worker: the requester fills
 * it before Submit and may read the result only after seeing `done`. The mutex guards the queue,
 * the pending count and the stop flag, but is not held while decoding.
 */
#include "engine/net/PictureDecodeQueue.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace pl {
namespace {

// A browser build without threads decodes at once, on the game thread; the request still
// completes in the next PollAll.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kWorkerThread = false;
#else
constexpr bool kWorkerThread = true;
#endif

class Worker {
 public:
  ~Worker() {
    {
      std::lock_guard lock(_mutex);
      // Set under the mutex so that the worker cannot miss it between testing its condition and
      // going to sleep. The join then waits for a decode in progress.
      _stop = true;
    }
    _wake.notify_all();
    if (_thread.joinable()) _thread.join();
  }

  void Push(std::shared_ptr<PictureDecodeQueue::Job> job) {
    if (!kWorkerThread) {
      job->result = PictureDecoder::Decode(job->bytes, job->maxSide);
      job->bytes = {};
      job->done.store(true, std::memory_order_release);
      return;
    }
    {
      std::lock_guard lock(_mutex);
      _jobs.push_back(std::move(job));
      ++_pending;
      // Started under the lock by the first job, so there is never a second thread.
      if (!_thread.joinable()) _thread = std::thread([this] { Run(); });
    }
    _wake.notify_one();
  }

  size_t pending() {
    std::lock_guard lock(_mutex);
    return _pending;
  }

 private:
  void Run() {
    for (;;) {
      std::shared_ptr<PictureDecodeQueue::Job> job;
      {
        std::unique_lock lock(_mutex);
        _wake.wait(lock, [this] { return _stop || !_jobs.empty(); });
        // Stopping wins over waiting jobs: they are left undecoded and their `done` stays false.
        if (_stop) return;
        job = std::move(_jobs.front());
        _jobs.pop_front();
      }
      // Looked at once, before the decode; a cancellation that comes later does not interrupt it.
      if (job->cancelled.load()) {
        job->result.error = "the picture request was cancelled";
      } else {
        job->result = PictureDecoder::Decode(job->bytes, job->maxSide);
      }
      // Frees the compressed bytes now, as the requester may hold the job for a while longer.
      job->bytes = {};
      {
        std::lock_guard lock(_mutex);
        // Lowered after the decode but before `done` is set, so whoever sees a job done no longer
        // finds it in the count.
        --_pending;
      }
      // Release order makes the result visible to a thread that reads `done` with acquire order;
      // nothing may touch the job's result after this.
      job->done.store(true, std::memory_order_release);
    }
  }

  std::mutex _mutex;
  std::condition_variable _wake;
  std::deque<std::shared_ptr<PictureDecodeQueue::Job>> _jobs;
  size_t _pending = 0;
  bool _stop = false;
  std::thread _thread;
};

Worker& TheWorker() {
  static Worker worker;
  return worker;
}

}  // namespace

std::shared_ptr<PictureDecodeQueue::Job> PictureDecodeQueue::Submit(std::string bytes,
                                                                    int maxSide) {
  auto job = std::make_shared<Job>();
  job->bytes = std::move(bytes);
  job->maxSide = maxSide;
  TheWorker().Push(job);
  return job;
}

size_t PictureDecodeQueue::pendingCount() {
  return TheWorker().pending();
}

}  // namespace pl
