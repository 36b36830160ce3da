/*
 * Keeps an ordered list of prepared outputs, each a pair of actions: one puts it in place, the
 * other discards it. `placed_` divides the list: entries before it are done, and those from it
 * onwards still wait and are discarded by the destructor.
 */
#include "host/staged_outputs.hpp"

#include <unistd.h>

#include <cstdio>
#include <utility>

#include "host/descriptor.hpp"
#include "host/host_error.hpp"

namespace quilo {

StagedOutputs::~StagedOutputs() {
  for (std::size_t i = placed_; i < outputs_.size(); ++i) {
    try {
      outputs_[i].drop();
    } catch (...) {
      // the run is already failing; the first error is the one reported
    }
  }
}

void StagedOutputs::AddFile(std::string_view name, std::string fresh, std::string target) {
  const std::string shown(name);
  auto putInPlace = [fresh, target, shown] {
    if (std::rename(fresh.c_str(), target.c_str()) != 0) throw HostError("Cannot replace", shown, ErrnoReason());
  };
  auto drop = [fresh] { unlink(fresh.c_str()); };
  outputs_.push_back({shown, fresh, std::move(putInPlace), std::move(drop)});
}

void StagedOutputs::AddStep(std::function<void()> putInPlace, std::function<void()> drop) {
  outputs_.push_back({{}, {}, std::move(putInPlace), std::move(drop)});
}

std::string StagedOutputs::Current(std::string_view name) const {
  // Searched from the newest back, so a later version of the same name wins.
  for (std::size_t i = outputs_.size(); i > placed_; --i) {
    if (!outputs_[i - 1].name.empty() && outputs_[i - 1].name == name) return outputs_[i - 1].fresh;
  }
  return std::string(name);
}

void StagedOutputs::Take(StagedOutputs& other) {
  // Reserving first means that running out of memory throws before anything is moved, with `other`
  // still owning its outputs.
  outputs_.reserve(outputs_.size() + other.outputs_.size() - other.placed_);
  for (std::size_t i = other.placed_; i < other.outputs_.size(); ++i) outputs_.push_back(std::move(other.outputs_[i]));
  other.outputs_.clear();
  other.placed_ = 0;
}

void StagedOutputs::PutInPlace() {
  while (placed_ < outputs_.size()) {
    outputs_[placed_].putInPlace();
    // Counted only after success: an output whose step throws still counts as waiting and is
    // dropped with those behind it, while earlier ones stay in place.
    ++placed_;
  }
}

}  // namespace quilo
