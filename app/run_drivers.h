#pragma once
// The system's own run drivers for the worker.
#include "app/worker_thread.h"

namespace qvn::app {

// The X-Plane run.
RunDriver XPlaneRunDriver();
// The AC3D run.
RunDriver AC3DRunDriver();

}  // namespace qvn::app
