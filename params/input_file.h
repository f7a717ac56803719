#pragma once
// The input file: one run's parameters and the tool paths as an INI-style text file.
#include <string>

#include "params/form_ui.h"
#include "params/ini_reader.h"
#include "params/job_parameters.h"
#include "params/parameter_form.h"

namespace qvn {

// The file's 39 lines for these parameters and paths, each ended by "\n".
std::string InputFileText(const JobParameters& params, const ToolPaths& paths);
// The name the file is saved under: name with its extension replaced by ".txt", or
// ".txt" appended when the last path element has no period.
std::string InputFileName(const std::string& chosen);

// Asks for a file name and writes the form's parameters and the paths to it. Raises
// RunError when the file cannot be written; an existing file then stays as it was.
void SaveInputFile(ParameterForm& form, ToolPaths& paths, FormUi& ui);
// Reads fileName (asking for it first unless fromBatch) into the form and the paths;
// a file that does not exist gives every key its default. Raises RunError when an
// existing file cannot be read.
void ReadInputFile(std::string fileName, bool fromBatch, ParameterForm& form, ToolPaths& paths, FormUi& ui);
// Applies the keys of an input file to the form and the paths, in the reading order.
void ApplyInputFile(const IniFile& ini, ParameterForm& form, ToolPaths& paths);

}  // namespace qvn
