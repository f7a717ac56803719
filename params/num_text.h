#pragma once
// Locale-free number text: every number the system writes or reads goes through these.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace qvn {

inline constexpr int CoordWidth = 10;
inline constexpr int CoordDecimals = 9;
// Room WriteNum needs for any value and any decimals.
inline constexpr int NumTextMax = 64;

// Fixed-point text of Value with Decimals digits after a period; Width never pads.
std::string FmtNum(int width, int decimals, double value);
// Appends FmtNum(width, decimals, value) to out (no allocation on the hot path).
void AppendNum(std::string& out, int width, int decimals, double value);
// Writes FmtNum(width, decimals, value) to out (room for NumTextMax chars); returns its end.
char* WriteNum(char* out, int width, int decimals, double value);
// For a value below 10^6 in magnitude: true, with digits = the digits FmtNum(CoordWidth,
// CoordDecimals, value) writes read as one whole number (its sign is value's sign bit).
bool CoordDigits(double value, std::uint64_t& digits);
// Decimal number read locale-free and rounded to 9 decimals; 0 for text that is no number.
double ParseNum(std::string_view text);
// True when ParseNum reads text as a number of its range, not as the 0 it gives for other
// text nor as its overflow value.
bool IsNumText(std::string_view text);

// Mercator ordinate of a latitude in radians.
double MercatorY(double phi);
// Latitude in radians of a Mercator ordinate.
double InverseMercatorY(double y);
// Metres per degree of longitude and of latitude at a latitude in degrees.
std::pair<double, double> MetersPerDegree(double latitude);

}  // namespace qvn
