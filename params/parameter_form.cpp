// Placeholder: the coupled handlers are filled in with the job-parameter model.
#include "params/parameter_form.h"

namespace qvn {
void ParameterForm::SetMethod(const std::string& item) { values.Method = item; }
void ParameterForm::SetImageryLatitude(const std::string& item) { values.ImageryLatitude = item; }
void ParameterForm::SetLITonly(bool checked) { values.LITonly = checked; }
void ParameterForm::SetUseOverlays(bool checked) { values.UseOverlays = checked; }
void ParameterForm::SetCoverWater(bool checked) { values.CoverWater = checked; }
void ParameterForm::SetLITtextures(bool checked) { values.LITtextures = checked; }
void ParameterForm::SetNewBlock(bool checked) { values.NewBlock = checked; }
}  // namespace qvn
