#pragma once
// The checks a run's parameters must pass before the run plans anything.
#include <string>
#include <string_view>

#include "params/form_ui.h"
#include "params/job_parameters.h"

namespace qvn {

inline constexpr std::string_view SceneryNameMessage =
    "The scenery name must be a single folder name: it cannot contain \"/\" or \"\\\", be \".\" or "
    "\"..\", or contain control characters.";

// True when every rule passes, with nothing logged; otherwise logs the first failing
// rule's message, also as status, and returns false.
bool ValidateFields(const JobParameters& params, const ToolPaths& paths, const LogLineFn& log);

// True when name can be the scenery's folder name below "Custom Scenery".
bool IsSceneryFolderName(std::string_view name);

}  // namespace qvn
