#pragma once

// Work on the machine's cores that ends as a serial run would: the jobs are
// given out in order, worked on side by side, and their results taken in the
// order the jobs were given, all on the calling thread, which alone touches
// what is not the job's own (the history store's connection, say).

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace quilo {

/// The worker threads that work on the machine's cores: one for each core but
/// the caller's, at most `most`; 0 on a machine of one core (the serial path).
unsigned WorkerThreads(unsigned most = 16);

/// Gives out the jobs of `next` (called on this thread, nothing after the last),
/// runs `work` on each on `threads` worker threads (none: on this thread) with
/// at most `ahead` jobs given out and not yet taken, and hands each result to
/// `take` on this thread in the order of the jobs. A job that throws stops the
/// giving out; its error is thrown here when its turn to be taken comes, after
/// the workers have stopped, and no later result is taken.
template <typename Next, typename Work, typename Take>
void WorkInOrder(unsigned threads, std::size_t ahead, Next next, Work work, Take take) {
  using Job = typename decltype(next())::value_type;
  using Result = decltype(work(std::declval<Job&>()));
  ahead = ahead == 0 ? 1 : ahead;
  if (threads == 0) {
    while (std::optional<Job> job = next()) {
      Result result = work(*job);
      take(result);
    }
    return;
  }
  struct Slot {
    Job job;
    std::optional<Result> result;
    std::exception_ptr failure;
    bool started = false;
    bool done = false;
  };
  std::mutex mutex;
  std::condition_variable jobsGiven;
  std::condition_variable jobDone;
  std::deque<Slot> slots;  // given out and not yet taken, in order
  bool stop = false;
  auto worker = [&] {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
      Slot* slot = nullptr;
      jobsGiven.wait(lock, [&] {
        if (stop) return true;
        for (Slot& each : slots) {
          if (!each.started) {
            slot = &each;
            return true;
          }
        }
        return false;
      });
      if (slot == nullptr) return;
      slot->started = true;
      lock.unlock();
      std::optional<Result> result;
      std::exception_ptr failure;
      try {
        result.emplace(work(slot->job));
      } catch (...) {
        failure = std::current_exception();
      }
      lock.lock();
      // A deque keeps its elements in place while only its ends change.
      slot->result = std::move(result);
      slot->failure = failure;
      slot->done = true;
      jobDone.notify_all();
    }
  };
  std::vector<std::thread> workers;
  auto stopWorkers = [&] {
    {
      std::lock_guard<std::mutex> lock(mutex);
      stop = true;
    }
    jobsGiven.notify_all();
    for (std::thread& thread : workers) thread.join();
    workers.clear();
  };
  try {
    workers.reserve(threads);
    for (unsigned i = 0; i < threads; ++i) workers.emplace_back(worker);
    bool more = true;
    for (;;) {
      // Jobs are given out while fewer than `ahead` wait to be taken.
      while (more) {
        {
          std::lock_guard<std::mutex> lock(mutex);
          if (slots.size() >= ahead) break;
        }
        std::optional<Job> job = next();
        if (!job) {
          more = false;
          break;
        }
        {
          std::lock_guard<std::mutex> lock(mutex);
          slots.push_back(Slot{std::move(*job), std::nullopt, nullptr, false, false});
        }
        jobsGiven.notify_one();
      }
      std::unique_lock<std::mutex> lock(mutex);
      if (slots.empty()) break;
      jobDone.wait(lock, [&] { return slots.front().done; });
      Slot first = std::move(slots.front());
      slots.pop_front();
      lock.unlock();
      if (first.failure) std::rethrow_exception(first.failure);
      take(*first.result);
    }
  } catch (...) {
    stopWorkers();
    throw;
  }
  stopWorkers();
}

}  // namespace quilo
