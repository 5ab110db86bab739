#pragma once
// Files in the content folder that are not content (a link that leads to no file, a device): why, by
// resource path, so that a caller looking for one can say what is wrong instead of "missing".
#include <string>
#include <string_view>

namespace engine {

// "" when the path is no refused file.
std::string RefusedResourceReason(std::string_view path);

}  // namespace engine
