#pragma once
#include <exception>
#include <stdexcept>
#include <string>

namespace qvn {

// A failure that ends a run: a file that cannot be read or written, a program that
// cannot be started, a conversion that failed. The text names what failed.
class RunError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A cancel that stopped an outside program mid-call. Not a failure: it unwinds the run
// like an error so every step cleans up, and the run then ends as a cancel.
class RunCancelled : public std::exception {
 public:
  const char* what() const noexcept override { return "The run was cancelled"; }
};

}  // namespace qvn
