#pragma once
// The progress bar's position, maximum and step, kept here because the widget ignores
// a value outside its range instead of cutting it.
namespace qvn::app {

class ProgressModel {
 public:
  // Applies position, then maximum, then step; the position stays between 0 and the
  // maximum after each change.
  void Set(int position, int maximum, int step);
  // Advances by the step, kept between 0 and the maximum.
  void Step();

  int Position() const { return position_; }
  int Maximum() const { return maximum_; }
  int StepSize() const { return step_; }

 private:
  void Clamp();
  int position_ = 0;
  int maximum_ = 100;
  int step_ = 10;
};

}  // namespace qvn::app
