#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quilo {

/// The new versions of the run's results (the reports, ALLSTAT, the web site),
/// each written whole beside the one it replaces and held back until all of them
/// were written; PutInPlace then puts them in place together. Dropped before
/// that (a full disk, a directory in a report's place), it removes what it holds,
/// and every file of the night before stays as it was.
class StagedOutputs {
 public:
  StagedOutputs() = default;
  ~StagedOutputs();
  StagedOutputs(const StagedOutputs&) = delete;
  StagedOutputs& operator=(const StagedOutputs&) = delete;

  /// Holds the file `fresh` until it is renamed to `target`; `name` is the file as the run names it.
  void AddFile(std::string_view name, std::string fresh, std::string target);
  /// Holds a step that puts a prepared output in place, and the one that removes it when the set is dropped.
  void AddStep(std::function<void()> putInPlace, std::function<void()> drop);
  /// The file that holds the new text of `name` while it waits; `name` itself when none waits.
  std::string Current(std::string_view name) const;
  /// Takes over what `other` holds and has not put in place, after what this holds:
  /// the outputs written apart (on a worker, say) join the run's in their order.
  void Take(StagedOutputs& other);
  /// Puts everything in place, in the order it was added.
  void PutInPlace();

 private:
  struct Output {
    std::string name;   ///< a file's name as the run names it; empty for a step
    std::string fresh;  ///< where a file's new text waits
    std::function<void()> putInPlace;
    std::function<void()> drop;
  };
  std::vector<Output> outputs_;
  std::size_t placed_ = 0;  ///< how many of them are in place
};

}  // namespace quilo
