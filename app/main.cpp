/*
 * Passes the process's arguments to MainProgram and returns its result as the exit status.
 */
#include "app/startup.h"

int main(int argc, char* argv[]) { return qvn::app::MainProgram(argc, argv); }
