/*
 * Backs the readers of content JSON with error collection, deferred references and asset lookup.
 * While a reader descends, nested Scope objects build up the current place in where_, which Error
 * and AddReference copy. ResolveReferences runs later, when the named objects can be found and the
 * slots written by the queued closures still exist.
 */
#include "engine/scene/ContentFields.h"

#include "engine/core/Log.h"
#include "engine/res/Resources.h"

namespace engine {

void ContentReader::Error(std::string_view message) {
  std::string line = source_;
  if (!where_.empty()) line += ": " + where_;
  line += ": ";
  line += message;
  errors_.push_back(std::move(line));
}

// A value that is not an object passes, so the caller has to check the kind itself. The loop goes
// on after a bad key, so one load reports them all.
bool ContentReader::CheckKeys(const Json& j, std::initializer_list<std::string_view> allowed) {
  if (!j.is_object()) return true;
  bool ok = true;
  for (auto it = j.begin(); it != j.end(); ++it) {
    bool known = false;
    for (std::string_view k : allowed) known = known || k == it.key();
    if (!known) {
      Error("unknown key \"" + it.key() + "\"");
      ok = false;
    }
  }
  return ok;
}

// Keeps the old length so the destructor can cut the part off again. Names are joined with a
// slash, indices are not: Center, Image and [2] give "Center/Image[2]".
ContentReader::Scope::Scope(ContentReader& r, std::string_view part) : reader_(r), size_(r.where_.size()) {
  if (!r.where_.empty() && part.front() != '[') r.where_ += '/';
  r.where_ += part;
}

ContentReader::Scope::~Scope() { reader_.where_.resize(size_); }

void ContentReader::AddReference(std::string path, std::function<bool(GameObject&)> assign) {
  refs_.push_back(Pending{std::move(path), where_, std::move(assign)});
}

void ContentReader::ResolveReferences(const std::function<GameObject*(std::string_view)>& find) {
  // Taking the list out first lets find or assign queue new references without disturbing the
  // loop; those wait for the next call.
  std::vector<Pending> refs = std::move(refs_);
  refs_.clear();
  std::string saved = where_;
  for (Pending& p : refs) {
    where_ = p.where;
    GameObject* g = find(p.path);
    if (g == nullptr) Error("reference not found: \"" + p.path + "\"");
    else if (!p.assign(*g)) Error("the object at \"" + p.path + "\" has no component of the referenced type");
  }
  where_ = saved;
}

namespace detail {

namespace {
std::vector<ContentAssetScope::Lookup>& Lookups() {
  static std::vector<ContentAssetScope::Lookup> stack;
  return stack;
}
}  // namespace

ContentAssetScope::ContentAssetScope(Lookup lookup) { Lookups().push_back(std::move(lookup)); }
// Removes the newest lookup, whoever added it, so scopes have to end in reverse order of creation.
ContentAssetScope::~ContentAssetScope() { Lookups().pop_back(); }

Object* LoadContentAsset(std::string_view path, const std::type_info&, bool (*fits)(Object*)) {
  // The innermost scope is asked first. A hit of the wrong type ends the search with null; outer
  // lookups and Resources are not tried.
  for (auto it = Lookups().rbegin(); it != Lookups().rend(); ++it) {
    if (Object* o = (*it)(path)) return fits(o) ? o : nullptr;
  }
  Object* o = Resources::LoadObject(path);
  return o != nullptr && fits(o) ? o : nullptr;
}

void MissingSprite(std::string_view path, const ContentReader& r) {
  Log::ErrorOnce(r.source() + ": missing sprite \"" + std::string(path) + "\"; drawn as nothing");
}

std::string JsonKind(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "a boolean";
    case Json::value_t::string: return "a text";
    case Json::value_t::array: return "a list";
    case Json::value_t::object: return "an object";
    case Json::value_t::number_float:
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "a number";
    default: return "a value of another kind";
  }
}

bool ReadFloatArray(const Json& j, float* out, int n, ContentReader& r) {
  if (!j.is_array() || static_cast<int>(j.size()) != n) {
    r.Error("expected a list of " + std::to_string(n) + " numbers, got " + j.dump());
    return false;
  }
  for (int i = 0; i < n; ++i) {
    if (!j[static_cast<size_t>(i)].is_number()) {
      r.Error("expected a list of " + std::to_string(n) + " numbers, got " + j.dump());
      return false;
    }
  }
  // Copied only after every element passed, so a failed read leaves out untouched.
  for (int i = 0; i < n; ++i) out[i] = j[static_cast<size_t>(i)].get<float>();
  return true;
}

bool ReadColor(const Json& j, Color& out, ContentReader& r) {
  // A "#" text that does not parse falls through to the error at the end. A list of three numbers
  // keeps alpha 1: [1, 0.5, 0] becomes (1, 0.5, 0, 1).
  if (j.is_string() && !j.get_ref<const std::string&>().empty() && j.get_ref<const std::string&>()[0] == '#' &&
      ColorUtility::TryParseHtmlString(j.get_ref<const std::string&>(), out))
    return true;
  if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
    float c[4] = {0, 0, 0, 1};
    if (ReadFloatArray(j, c, static_cast<int>(j.size()), r)) {
      out = Color(c[0], c[1], c[2], c[3]);
      return true;
    }
    return false;
  }
  r.Error("expected a colour \"#RRGGBBAA\", got " + j.dump());
  return false;
}

}  // namespace detail
}  // namespace engine
