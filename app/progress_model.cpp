#include "app/progress_model.h"

#include <algorithm>

namespace qvn::app {

void ProgressModel::Clamp() { position_ = std::clamp(position_, 0, std::max(0, maximum_)); }

void ProgressModel::Set(int position, int maximum, int step) {
  position_ = position;
  Clamp();
  maximum_ = maximum;
  Clamp();
  step_ = step;
}

void ProgressModel::Step() {
  // In 64 bits, so a huge step cannot overflow before it is cut.
  const long long next = static_cast<long long>(position_) + step_;
  position_ = static_cast<int>(std::clamp<long long>(next, 0, std::max(0, maximum_)));
}

}  // namespace qvn::app
