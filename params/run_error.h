#pragma once
#include <stdexcept>
#include <string>

namespace qvn {

// A failure that ends a run: a file that cannot be read or written, a program that
// cannot be started, a conversion that failed. The text names what failed.
class RunError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace qvn
