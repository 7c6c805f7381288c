#pragma once
// How scene-configured fields are read from scene files and written back (copies, dumps).
//
// A field type T is supported by a specialisation of FieldCodec<T> with three static functions:
//
//   static std::string typeName();                                          // for messages and tools
//   static bool read(T& value, const nlohmann::json& v, FieldReader& r);    // false: refused
//   static void write(const T& value, nlohmann::json& out, FieldWriter& w);
//
// Rules for codecs (other modules add their own for clips, sprites, mixers...):
//  - A refusal calls r.fail("what was wrong") and returns false. The reader already knows the
//    file, object path and field, so the text only says what is wrong with the value.
//  - Asset handles are written as their name and read back by name from a cache, so a copy of
//    an object points at the same asset. r.assets() gives the asset root and templates.
//  - References to objects go through r.readRef / w.writeRef. They are resolved once every
//    object of the file exists, into the very `value` that was passed in: read in place (into
//    the member or vector element), never into a temporary that is then moved.
//
// Supported here: integers, float, double, bool, std::string, enums (names from QZ_ENUM, or
// integers), Vector2, Vector3, Quaternion, Color, Rect, Ref<GameObject>, Ref<T> for component
// types, const TemplateAsset*, CallbackList, std::vector<T> and plain records (QZ_RECORD).
//
// Value forms in scene files:
//   Vector2 [x, y]   Vector3 [x, y, z]   Rect [x, y, width, height]
//   Quaternion  [x, y, z] Euler degrees, or {"x", "y", "z", "w"}
//   Color       [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA"
//   Ref<GameObject>  null, or a path: "Child/Leaf" below the object holding the field, "." that
//                    object, ".." its parent, "/Root/Child" from the top of the file
//   Ref<T>           the same path, optionally "path:TypeName"; the T on that object
//   enum             the value's name or its integer
//   CallbackList     [{"target": path, "component": "Type", "method": "name", "arg": value}]
//                    ("component": "GameObject", "method": "SetActive" with a bool is built in)
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/engine/callback_list.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/math/color.h"
#include "platform/math/quaternion.h"
#include "platform/math/rect.h"
#include "platform/math/vector2.h"
#include "platform/math/vector3.h"

namespace qz {

class GameObject;
class TemplateAsset;

template <typename T, typename Enable = void>
struct FieldCodec;  // no codec: the field type is not supported

// "qz::Foo" -> "Foo": how a C++ type is named in messages when it has no registered name.
std::string prettyTypeName(std::type_index type);
// The registered component name of `type`, else its pretty name.
std::string componentTypeName(std::type_index type);

// Where assets come from while reading (the asset library).
class AssetSource {
 public:
  virtual ~AssetSource() = default;
  virtual const std::string& rootDir() const = 0;
  // nullptr with `error` set when the template is missing or refused.
  virtual const TemplateAsset* findTemplate(std::string_view name, std::string& error) = 0;
};

// A reference read from a file (or copy), waiting for every object to exist.
struct RefFixup {
  std::string path;           // as written ("../Wheel", "/Car/Body"); empty for copy handles
  std::string componentName;  // from "path:TypeName", may be empty
  int handleObject = -1;      // copies: index of the object in the copied tree
  int handleComponent = -1;   // copies: index of the component on that object
  int handleExternal = -1;    // copies: an object outside the copied tree (FieldWriter table)
  // Object references: null. Component references: is this component a wanted one?
  bool (*matches)(const Component&, const TypeInfo&) = nullptr;
  std::type_index wanted = typeid(void);
  std::function<void(GameObject*, Component*)> assign;
  int owner = -1;  // the loader's id of the object holding the field
  int scope = -1;  // the loader's id of the document the value came from
  std::string where;  // "file: /Object: Type.field" for messages
};

class FieldReader {
 public:
  FieldReader() = default;
  explicit FieldReader(std::string file, AssetSource* assets = nullptr)
      : file_(std::move(file)), assets_(assets) {}

  // ---- context (what messages name) ----
  void setFile(std::string_view file) { file_.assign(file); }
  // The object whose fields follow; ids are the loader's, handed back in fix-ups.
  void setObject(std::string_view objectPath, int ownerId = -1, int scopeId = -1) {
    objectPath_.assign(objectPath);
    makePath_ = nullptr;
    owner_ = ownerId;
    scope_ = scopeId;
  }
  // The same, with the path written by `make(context, ownerId, out)` only when a message or a
  // reference first needs it (most objects have neither).
  using PathMaker = void (*)(const void* context, int ownerId, std::string& out);
  void setObject(PathMaker make, const void* context, int ownerId, int scopeId = -1) {
    makePath_ = make;
    pathContext_ = context;
    owner_ = ownerId;
    scope_ = scopeId;
  }
  void setScope(int scopeId) { scope_ = scopeId; }
  void setField(std::string_view field) { field_.assign(field); }
  // "Type.field", written in place (no string built per field).
  void setField(std::string_view type, std::string_view field) {
    field_.assign(type);
    field_ += '.';
    field_ += field;
  }
  const std::string& file() const { return file_; }
  const std::string& objectPath() const {
    if (makePath_) {
      makePath_(pathContext_, owner_, objectPath_);
      makePath_ = nullptr;
    }
    return objectPath_;
  }
  const std::string& field() const { return field_; }
  // "file: /Object: Type.field[2].target"
  std::string where() const;

  // Extends the field name for a nested value (member ".target", element "[2]") while it lives.
  class Nest {
   public:
    Nest(FieldReader& r, std::string_view member);
    Nest(FieldReader& r, size_t index);
    ~Nest() { r_.field_.resize(size_); }
    Nest(const Nest&) = delete;
    Nest& operator=(const Nest&) = delete;

   private:
    FieldReader& r_;
    size_t size_;
  };

  // ---- refusals: the first one is kept ----
  bool fail(std::string_view what);
  // "expected <what>, found <value>"
  bool expected(std::string_view what, const nlohmann::json& found);
  bool failed() const { return !error_.empty(); }
  const std::string& error() const { return error_; }
  void clearError() { error_.clear(); }

  // ---- references ----
  // Reads a reference value (null, a path, or a copy handle) and records a fix-up that calls
  // `assign` once the target exists. `matches` is null for object references.
  bool readRef(const nlohmann::json& v, std::type_index wanted, bool (*matches)(const Component&, const TypeInfo&),
               std::function<void(GameObject*, Component*)> assign);
  std::vector<RefFixup>& fixups() { return fixups_; }
  // Copies accept the handles FieldWriter writes for them.
  void setAcceptHandles(bool on) { acceptHandles_ = on; }

  // ---- assets ----
  void setAssets(AssetSource* assets) { assets_ = assets; }
  AssetSource* assets() const { return assets_; }
  // The named template; false (refused) when there is no asset source or no such template.
  bool findTemplate(std::string_view name, const TemplateAsset*& out);

 private:
  std::string file_;
  mutable std::string objectPath_;
  mutable PathMaker makePath_ = nullptr;
  const void* pathContext_ = nullptr;
  std::string field_;
  std::string error_;
  int owner_ = -1;
  int scope_ = -1;
  bool acceptHandles_ = false;
  AssetSource* assets_ = nullptr;
  std::vector<RefFixup> fixups_;
};

class FieldWriter {
 public:
  // By default references are written as scene paths ("/Root/Child", "/Root/Child:Type").
  FieldWriter() = default;

  // Copies: objects of the copied tree (in order) are written as handles to their index, so the
  // copy can point at its own objects; anything else as a handle to the original object.
  void beginCopy(std::vector<const GameObject*> tree);
  bool copying() const { return copying_; }

  nlohmann::json writeRef(const GameObject* o);
  nlohmann::json writeRef(const Component* c);

  // Copy handles to objects outside the copied tree.
  GameObject* externalObject(int handle) const;
  Component* externalComponent(int handle) const;

 private:
  struct External {
    Ref<GameObject> object;
    Ref<Component> component;
  };
  int externalHandle(const GameObject* o, const Component* c);

  bool copying_ = false;
  std::unordered_map<const GameObject*, int> index_;
  std::vector<External> externals_;
};

// ---------------------------------------------------------------- numbers, text

template <typename T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static std::string typeName() { return std::is_signed_v<T> ? "int" : "unsigned int"; }
  static bool read(T& value, const nlohmann::json& v, FieldReader& r) {
    if (v.is_number_unsigned()) {
      const auto n = v.get<uint64_t>();
      if (n > uint64_t(std::numeric_limits<T>::max())) return r.expected("an integer in range", v);
      value = T(n);
      return true;
    }
    if (v.is_number_integer()) {
      const auto n = v.get<int64_t>();
      if (n < int64_t(std::numeric_limits<T>::min()) ||
          (n > 0 && uint64_t(n) > uint64_t(std::numeric_limits<T>::max())))
        return r.expected("an integer in range", v);
      value = T(n);
      return true;
    }
    return r.expected("an integer", v);
  }
  static void write(const T& value, nlohmann::json& out, FieldWriter&) { out = value; }
};

template <typename T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static std::string typeName() { return std::is_same_v<T, float> ? "float" : "double"; }
  static bool read(T& value, const nlohmann::json& v, FieldReader& r) {
    if (!v.is_number()) return r.expected("a number", v);
    value = v.get<T>();
    // 1e308 read into a float is infinity: refused like any other value out of range.
    if (!std::isfinite(value)) return r.expected(std::string("a finite ") + typeName(), v);
    return true;
  }
  static void write(const T& value, nlohmann::json& out, FieldWriter&) { out = value; }
};

template <>
struct FieldCodec<bool> {
  static std::string typeName() { return "bool"; }
  static bool read(bool& value, const nlohmann::json& v, FieldReader& r);
  static void write(const bool& value, nlohmann::json& out, FieldWriter&) { out = value; }
};

template <>
struct FieldCodec<std::string> {
  static std::string typeName() { return "text"; }
  static bool read(std::string& value, const nlohmann::json& v, FieldReader& r);
  static void write(const std::string& value, nlohmann::json& out, FieldWriter&) { out = value; }
};

// ---------------------------------------------------------------- enums

// Names of an enum's values in declaration order (values 0..n-1), given by QZ_ENUM.
struct EnumNames {
  std::string_view type;
  std::span<const std::string_view> names;
};

// Shared by every named enum: the name text or the integer index.
bool readNamed(const EnumNames& names, const nlohmann::json& v, FieldReader& r, int& index);

template <typename E>
concept NamedEnum = std::is_enum_v<E> && requires(E* p) {
  { qzEnumNames(p) } -> std::same_as<EnumNames>;
};

template <typename E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
  static std::string typeName() {
    if constexpr (NamedEnum<E>)
      return std::string(qzEnumNames(static_cast<E*>(nullptr)).type);
    else
      return prettyTypeName(typeid(E));
  }
  static bool read(E& value, const nlohmann::json& v, FieldReader& r) {
    if constexpr (NamedEnum<E>) {
      const EnumNames n = qzEnumNames(static_cast<E*>(nullptr));
      int index = -1;
      if (!readNamed(n, v, r, index)) return false;
      value = static_cast<E>(index);
      return true;
    } else {
      if (!v.is_number_integer()) return r.expected("an integer", v);
      value = static_cast<E>(v.get<int64_t>());
      return true;
    }
  }
  static void write(const E& value, nlohmann::json& out, FieldWriter&) {
    const auto i = static_cast<int64_t>(value);
    if constexpr (NamedEnum<E>) {
      const EnumNames n = qzEnumNames(static_cast<E*>(nullptr));
      if (i >= 0 && size_t(i) < n.names.size()) {
        out = std::string(n.names[size_t(i)]);
        return;
      }
    }
    out = i;
  }
};

// ---------------------------------------------------------------- math

template <>
struct FieldCodec<Vector2> {
  static std::string typeName() { return "Vector2"; }
  static bool read(Vector2& value, const nlohmann::json& v, FieldReader& r);
  static void write(const Vector2& value, nlohmann::json& out, FieldWriter&);
};
template <>
struct FieldCodec<Vector3> {
  static std::string typeName() { return "Vector3"; }
  static bool read(Vector3& value, const nlohmann::json& v, FieldReader& r);
  static void write(const Vector3& value, nlohmann::json& out, FieldWriter&);
};
template <>
struct FieldCodec<Quaternion> {
  static std::string typeName() { return "Quaternion"; }
  static bool read(Quaternion& value, const nlohmann::json& v, FieldReader& r);
  // {"x", "y", "z", "w"}: exact, so copies keep the very same rotation.
  static void write(const Quaternion& value, nlohmann::json& out, FieldWriter&);
};
template <>
struct FieldCodec<Color> {
  static std::string typeName() { return "Color"; }
  static bool read(Color& value, const nlohmann::json& v, FieldReader& r);
  static void write(const Color& value, nlohmann::json& out, FieldWriter&);
};
template <>
struct FieldCodec<Rect> {
  static std::string typeName() { return "Rect"; }
  static bool read(Rect& value, const nlohmann::json& v, FieldReader& r);
  static void write(const Rect& value, nlohmann::json& out, FieldWriter&);
};

// ---------------------------------------------------------------- references and assets

template <>
struct FieldCodec<Ref<GameObject>> {
  static std::string typeName() { return "Ref<GameObject>"; }
  static bool read(Ref<GameObject>& value, const nlohmann::json& v, FieldReader& r);
  static void write(const Ref<GameObject>& value, nlohmann::json& out, FieldWriter& w);
};

// Through the type description `type` of c (the component may not be attached yet).
template <typename T>
bool isComponentOf(const Component& c, const TypeInfo& type) {
  return componentAs<const T>(const_cast<Component*>(&c), type) != nullptr;
}

template <typename T>
struct FieldCodec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
  static std::string typeName() { return "Ref<" + prettyTypeName(typeid(T)) + ">"; }
  static bool read(Ref<T>& value, const nlohmann::json& v, FieldReader& r) {
    return r.readRef(v, typeid(T), &isComponentOf<T>,
                     [&value](GameObject*, Component* c) { value = Ref<T>(dynamic_cast<T*>(c)); });
  }
  static void write(const Ref<T>& value, nlohmann::json& out, FieldWriter& w) {
    out = w.writeRef(static_cast<const Component*>(value.get()));
  }
};

template <>
struct FieldCodec<const TemplateAsset*> {
  static std::string typeName() { return "template"; }
  static bool read(const TemplateAsset*& value, const nlohmann::json& v, FieldReader& r);
  static void write(const TemplateAsset* const& value, nlohmann::json& out, FieldWriter&);
};

template <>
struct FieldCodec<CallbackList> {
  static std::string typeName() { return "CallbackList"; }
  static bool read(CallbackList& value, const nlohmann::json& v, FieldReader& r);
  static void write(const CallbackList& value, nlohmann::json& out, FieldWriter& w);
};

// ---------------------------------------------------------------- arrays

template <typename T>
struct FieldCodec<std::vector<T>> {
  static std::string typeName() { return FieldCodec<T>::typeName() + "[]"; }
  static bool read(std::vector<T>& value, const nlohmann::json& v, FieldReader& r) {
    if (!v.is_array()) return r.expected("an array", v);
    value.clear();
    value.resize(v.size());  // elements stay where they are: references are fixed up in place
    for (size_t i = 0; i < v.size(); ++i) {
      FieldReader::Nest nest(r, i);
      if constexpr (std::is_same_v<T, bool>) {
        bool b = false;
        if (!FieldCodec<bool>::read(b, v[i], r)) return false;
        value[i] = b;
      } else {
        if (!FieldCodec<T>::read(value[i], v[i], r)) return false;
      }
    }
    return true;
  }
  static void write(const std::vector<T>& value, nlohmann::json& out, FieldWriter& w) {
    out = nlohmann::json::array();
    for (size_t i = 0; i < value.size(); ++i) {
      nlohmann::json e;
      if constexpr (std::is_same_v<T, bool>)
        FieldCodec<bool>::write(bool(value[i]), e, w);
      else
        FieldCodec<T>::write(value[i], e, w);
      out.push_back(std::move(e));
    }
  }
};

// ---------------------------------------------------------------- plain records

// Visits a record's fields (see QZ_RECORD) to read, write or list them.
template <typename T>
class RecordBuilder {
 public:
  RecordBuilder(T& target, const nlohmann::json& in, FieldReader& r) : target_(&target), in_(&in), reader_(&r) {}
  RecordBuilder(const T& source, nlohmann::json& out, FieldWriter& w) : source_(&source), out_(&out), writer_(&w) {}

  template <typename M, typename C>
    requires std::is_base_of_v<C, T>
  RecordBuilder& field(const char* name, M C::*member) {
    names_.push_back(name);
    if (reader_) {
      if (!ok_) return *this;
      const auto it = in_->find(name);
      if (it == in_->end()) return *this;
      ++matched_;
      FieldReader::Nest nest(*reader_, std::string_view(name));
      ok_ = FieldCodec<M>::read(target_->*member, *it, *reader_);
    } else {
      FieldCodec<M>::write(source_->*member, (*out_)[name], *writer_);
    }
    return *this;
  }

  // After the visit: every key of the value must have been a field.
  bool finishRead(std::string_view recordName) {
    if (!ok_) return false;
    if (matched_ == in_->size()) return true;
    for (const auto& [key, value] : in_->items()) {
      bool known = false;
      for (std::string_view n : names_) known = known || n == key;
      if (!known) return reader_->fail("unknown field '" + key + "' of " + std::string(recordName));
    }
    return true;
  }

 private:
  T* target_ = nullptr;
  const nlohmann::json* in_ = nullptr;
  FieldReader* reader_ = nullptr;
  const T* source_ = nullptr;
  nlohmann::json* out_ = nullptr;
  FieldWriter* writer_ = nullptr;
  std::vector<std::string_view> names_;
  size_t matched_ = 0;
  bool ok_ = true;
};

template <typename T>
concept DescribedRecord = requires(RecordBuilder<T>& b, T* p) {
  qzDescribeRecord(b, p);
  { qzRecordName(p) } -> std::convertible_to<std::string_view>;
};

template <typename T>
std::string_view recordName() {
  return qzRecordName(static_cast<T*>(nullptr));
}

template <typename T>
struct FieldCodec<T, std::enable_if_t<DescribedRecord<T>>> {
  static std::string typeName() { return std::string(recordName<T>()); }
  static bool read(T& value, const nlohmann::json& v, FieldReader& r) {
    if (!v.is_object()) return r.expected("an object (" + typeName() + ")", v);
    RecordBuilder<T> b(value, v, r);
    qzDescribeRecord(b, static_cast<T*>(nullptr));
    return b.finishRead(recordName<T>());
  }
  static void write(const T& value, nlohmann::json& out, FieldWriter& w) {
    out = nlohmann::json::object();
    RecordBuilder<T> b(value, out, w);
    qzDescribeRecord(b, static_cast<T*>(nullptr));
  }
};

}  // namespace qz

// Names an enum's values in declaration order. Put it at namespace scope in the enum's namespace,
// right after the enum (before any field of that type is described), so lookup finds it:
//   enum class Kind { NotEnoughMoney, Rewarded };
//   QZ_ENUM(Kind, "NotEnoughMoney", "Rewarded");
#define QZ_ENUM(Type, ...)                                                    \
  [[maybe_unused]] inline ::qz::EnumNames qzEnumNames(Type*) {                \
    static constexpr std::string_view kNames[] = {__VA_ARGS__};              \
    return {#Type, kNames};                                                   \
  }                                                                           \
  static_assert(true)

// Describes a plain record's fields; put it in the record's namespace, right after the struct
// (in a header when several files use the record):
//   QZ_RECORD(Level_Data) {
//     r.field("target", &Level_Data::target);
//     r.field("time", &Level_Data::time);
//   }
#define QZ_RECORD(Type)                                                       \
  [[maybe_unused]] inline const char* qzRecordName(Type*) { return #Type; }  \
  inline void qzDescribeRecord([[maybe_unused]] ::qz::RecordBuilder<Type>& r, Type*)
