#include "host/ordered_work.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace quilo {

namespace {

// Jobs 0 .. count-1 given out in turn; the work takes longer for the early
// jobs, so that later ones end first on the workers.
struct Counting {
  int count = 0;
  int given = 0;
  std::atomic<int> out{0};  // given out and not yet taken
  int mostOut = 0;
  std::optional<int> Next() {
    if (given == count) return std::nullopt;
    mostOut = std::max(mostOut, ++out);
    return given++;
  }
};

}  // namespace

TEST(WorkInOrder, TakesTheResultsInTheOrderOfTheJobs) {
  struct Case {
    unsigned threads;
    std::size_t ahead;
  };
  const Case kCases[] = {{0, 1}, {1, 1}, {4, 1}, {4, 3}, {8, 40}, {3, 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.threads) + " threads, " + std::to_string(c.ahead) + " ahead");
    Counting jobs{30};
    std::vector<int> taken;
    WorkInOrder(
        c.threads, c.ahead, [&jobs] { return jobs.Next(); },
        [](int& job) {
          std::this_thread::sleep_for(std::chrono::microseconds(30 * (30 - job)));
          return job * job;
        },
        [&jobs, &taken](int& square) {
          --jobs.out;
          taken.push_back(square);
        });
    ASSERT_EQ(taken.size(), 30u);
    for (int i = 0; i < 30; ++i) EXPECT_EQ(taken[static_cast<std::size_t>(i)], i * i);
    EXPECT_LE(jobs.mostOut, static_cast<int>(std::max<std::size_t>(c.ahead, 1)));
  }
}

TEST(WorkInOrder, AFailureIsThrownInItsTurnAndNothingAfterItIsTaken) {
  for (unsigned threads : {0u, 1u, 4u}) {
    SCOPED_TRACE(threads);
    // A job that fails: the results before it are taken, then its error comes.
    Counting jobs{20};
    std::vector<int> taken;
    try {
      WorkInOrder(
          threads, 6, [&jobs] { return jobs.Next(); },
          [](int& job) {
            if (job == 7 || job == 9) throw std::runtime_error("job " + std::to_string(job));
            return job;
          },
          [&taken](int& job) { taken.push_back(job); });
      ADD_FAILURE() << "no failure";
    } catch (const std::runtime_error& error) {
      EXPECT_EQ(std::string(error.what()), "job 7");
    }
    EXPECT_EQ(taken, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));

    // The giving out fails: its error comes out, after some of the results before it, in order.
    int given = 0;
    taken.clear();
    EXPECT_THROW(WorkInOrder(
                     threads, 2,
                     [&given]() -> std::optional<int> {
                       if (given == 5) throw std::runtime_error("the store failed");
                       return given++;
                     },
                     [](int& job) { return job; }, [&taken](int& job) { taken.push_back(job); }),
                 std::runtime_error);
    EXPECT_LE(taken.size(), 5u);
    for (std::size_t i = 0; i < taken.size(); ++i) EXPECT_EQ(taken[i], static_cast<int>(i));
  }
}

}  // namespace quilo
