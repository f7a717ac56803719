/*
 * Maps an opening line to its primitive: key 0 a list, 1 a strip, 2 a fan, else None.
 */
#include "mesh/triangle_walker.h"

namespace qvn {

PrimitiveType LinePrimitiveType(std::string_view line) {
  if (ContainsKey(line, "BEGIN_PRIMITIVE 0")) return PrimitiveType::List;
  if (ContainsKey(line, "BEGIN_PRIMITIVE 1")) return PrimitiveType::Strip;
  if (ContainsKey(line, "BEGIN_PRIMITIVE 2")) return PrimitiveType::Fan;
  return PrimitiveType::None;
}

}  // namespace qvn
