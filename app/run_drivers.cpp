#include "app/run_drivers.h"

#include "params/run_error.h"
#include "xplane/xplane_run.h"

namespace qvn::app {

RunDriver XPlaneRunDriver() {
  return [](Run& run) { GenerateXPlaneFiles(run); };
}

RunDriver AC3DRunDriver() {
  return [](Run&) { throw RunError("The AC3D run is not available in this version of Quorvane."); };
}

}  // namespace qvn::app
