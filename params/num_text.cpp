// Placeholder implementation; replaced by the exact fast version.
#include "params/num_text.h"

#include <charconv>
#include <cmath>
#include <numbers>

namespace qvn {

void AppendNum(std::string& out, int /*width*/, int decimals, double value) {
  if (std::isnan(value)) { out += "Nan"; return; }
  if (std::isinf(value)) { out += value > 0 ? "+Inf" : "-Inf"; return; }
  if (decimals > 15) decimals = 15;
  char buf[400];
  auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::fixed, decimals);
  if (std::signbit(value)) out += '-';
  out.append(buf, res.ptr);
}

std::string FmtNum(int width, int decimals, double value) {
  std::string s;
  AppendNum(s, width, decimals, value);
  return s;
}

double ParseNum(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= 32) text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= 32) text.remove_suffix(1);
  if (text.empty() || text.size() > 255) return 0;
  if (text.front() == '+') text.remove_prefix(1);
  double v = 0;
  auto res = std::from_chars(text.data(), text.data() + text.size(), v);
  if (res.ec != std::errc() || res.ptr != text.data() + text.size()) return 0;
  double r = std::nearbyint(v * 1e9) / 1e9;
  return r + 0.0;
}

double MercatorY(double phi) { return std::log(std::tan(std::numbers::pi / 4 + phi / 2)); }
double InverseMercatorY(double y) { return 2 * std::atan(std::exp(y)) - std::numbers::pi / 2; }
std::pair<double, double> MetersPerDegree(double latitude) {
  const double phi = latitude * std::numbers::pi / 180;
  const double lon = (-93.5 * std::cos(3 * phi) + 111412.84 * std::cos(phi)) + 0.118 * std::cos(5 * phi);
  const double lat = ((111132.92 - 559.82 * std::cos(2 * phi)) + 1.175 * std::cos(4 * phi)) - 0.0023 * std::cos(6 * phi);
  return {lon, lat};
}

}  // namespace qvn
