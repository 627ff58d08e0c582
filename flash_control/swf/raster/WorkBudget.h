// The work one drawing may do, so that a hostile movie costs a bounded time per frame whatever it
// asks for. Units are rough steps of equal cost: an edge added, a pixel row or cell an edge
// crosses, a pixel a sweep visits or paints. Whatever draws takes units as it goes and stops
// starting new work once the budget is spent.
#pragma once

#include <cstdint>
#include <limits>

namespace swf::raster {

class WorkBudget {
public:
  explicit WorkBudget(uint64_t units = std::numeric_limits<uint64_t>::max()) : left_(units) {}

  // Takes `units`; false, and spent from then on, when fewer than that were left.
  bool Take(uint64_t units)
  {
    if (units > left_) {
      left_ = 0;
      spent_ = true;
      return false;
    }
    left_ -= units;
    return true;
  }
  bool Spent() const { return spent_; }

private:
  uint64_t left_;
  bool spent_ = false;
};

}  // namespace swf::raster
