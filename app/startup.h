#pragma once
// The program's entry.

namespace qvn::app {

// Double precision, rounding to nearest and every floating-point fault masked, so a
// division by zero yields an infinity and never stops the program.
void PrepareFloatingPoint();
// Runs the program until the user ends it; returns the process's exit status.
int MainProgram(int argc, char* argv[]);

}  // namespace qvn::app
