#include "app/run_drivers.h"

#include "params/run_error.h"
#if __has_include("xplane/xplane_run.h")
#include "xplane/xplane_run.h"
#define QVN_HAVE_XPLANE_RUN 1
#endif

namespace qvn::app {

RunDriver XPlaneRunDriver() {
#ifdef QVN_HAVE_XPLANE_RUN
  return [](Run& run) { GenerateXPlaneFiles(run); };
#else
  return [](Run&) { throw RunError("The X-Plane run is not available in this version of Quorvane."); };
#endif
}

RunDriver AC3DRunDriver() {
  return [](Run&) { throw RunError("The AC3D run is not available in this version of Quorvane."); };
}

}  // namespace qvn::app
