/*
 * Wraps each file-generating function as a driver the worker calls with its run.
 */
#include "app/run_drivers.h"

#include "ac3d/ac3d_run.h"
#include "xplane/xplane_run.h"

namespace qvn::app {

RunDriver XPlaneRunDriver() {
  return [](Run& run) { GenerateXPlaneFiles(run); };
}

RunDriver AC3DRunDriver() {
  return [](Run& run) { GenerateAC3DFiles(run); };
}

}  // namespace qvn::app
