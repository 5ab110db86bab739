// Stream output of the small maths types, "(1.00, 2.00)" like the original's ToString().
#include <iomanip>

#include "engine/math/Rect.h"
#include "engine/math/Vector.h"

namespace engine {
namespace {

// Runs body with os switched to fixed notation and two decimals, then puts the caller's settings
// back, so 1.5 prints as 1.50 here while later output on the same stream keeps its own format.
template <class F>
std::ostream& Fixed2(std::ostream& os, F body) {
  // Both are read first because the manipulators below overwrite them.
  std::ios::fmtflags f = os.flags();
  std::streamsize p = os.precision();
  os << std::fixed << std::setprecision(2);
  body();
  os.flags(f);
  os.precision(p);
  return os;
}

}  // namespace

std::ostream& operator<<(std::ostream& os, const Vector2& v) {
  return Fixed2(os, [&] { os << "(" << v.x << ", " << v.y << ")"; });
}
std::ostream& operator<<(std::ostream& os, const Vector3& v) {
  return Fixed2(os, [&] { os << "(" << v.x << ", " << v.y << ", " << v.z << ")"; });
}
std::ostream& operator<<(std::ostream& os, const Vector4& v) {
  return Fixed2(os, [&] { os << "(" << v.x << ", " << v.y << ", " << v.z << ", " << v.w << ")"; });
}
// Integers need no decimal format, so this writes straight to the stream and the caller's own
// flags apply, for example hex.
std::ostream& operator<<(std::ostream& os, const Vector2Int& v) { return os << "(" << v.x << ", " << v.y << ")"; }
std::ostream& operator<<(std::ostream& os, const Vector3Int& v) {
  return os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
std::ostream& operator<<(std::ostream& os, const Rect& r) {
  return Fixed2(os, [&] { os << "(x:" << r.x << ", y:" << r.y << ", width:" << r.width << ", height:" << r.height << ")"; });
}

}  // namespace engine
