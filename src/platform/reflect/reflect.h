/*
 * Builds a runtime TypeInfo record for a component class while the program's static objects are
 * initialised. QZ_DESCRIBE calls registerComponent, which puts name, type, callback mask and
 * factory into the registry, then hands the stored record to a TypeBuilder that the describing
 * body fills. Members become closures taking a plain Component&, so callers need not know T. Base
 * types are only noted here; the registry merges them later.
 */
#pragma once
// Describing component types. A component's .cpp file describes it once:
//
//   QZ_DESCRIBE(fakeLoading) {
//     t.field("fillBar", &fakeLoading::fillBar);
//     t.method("offBB", &fakeLoading::offBB);
//   }
//
// Field types are read and written through FieldCodec<T> (platform/reflect/field_codec.h).
#include <string>
#include <type_traits>

#include "platform/engine/component.h"
#include "platform/reflect/field_codec.h"
#include "platform/reflect/type_info.h"

namespace qz {

template <typename T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  // A pointer to an inherited member names the base class in its type, so C may be T or a base of
  // it. The closures downcast with static_cast, which checks nothing: the component passed in must
  // really be a T.
  template <typename M, typename C>
    requires std::is_base_of_v<C, T>
  TypeBuilder& field(std::string name, M C::*member) {
    FieldInfo f;
    f.name = std::move(name);
    f.typeName = FieldCodec<M>::typeName();
    f.read = [member](Component& c, const nlohmann::json& v, FieldReader& r) {
      return FieldCodec<M>::read(static_cast<T&>(c).*member, v, r);
    };
    f.write = [member](const Component& c, nlohmann::json& out, FieldWriter& w) {
      FieldCodec<M>::write(static_cast<const T&>(c).*member, out, w);
    };
    last_ = replace(info_.fields, std::move(f));
    return *this;
  }

  // Marks the field described last as one every scene file must set (see FieldInfo::required).
  TypeBuilder& required() {
    if (last_) last_->required = true;
    return *this;
  }

  // The overloads derive the ArgKind from the member function's signature. The closure reads only
  // the matching value of the Arg, so the caller must supply that kind; a return value is dropped.
  template <typename R, typename C>
    requires std::is_base_of_v<C, T>
  TypeBuilder& method(std::string name, R (C::*fn)()) {
    return add(std::move(name), ArgKind::None, [fn](Component& c, const Arg&) { (static_cast<T&>(c).*fn)(); });
  }
  template <typename R, typename C>
    requires std::is_base_of_v<C, T>
  TypeBuilder& method(std::string name, R (C::*fn)(int)) {
    return add(std::move(name), ArgKind::Int, [fn](Component& c, const Arg& a) { (static_cast<T&>(c).*fn)(a.i); });
  }
  template <typename R, typename C>
    requires std::is_base_of_v<C, T>
  TypeBuilder& method(std::string name, R (C::*fn)(float)) {
    return add(std::move(name), ArgKind::Float, [fn](Component& c, const Arg& a) { (static_cast<T&>(c).*fn)(a.f); });
  }
  template <typename R, typename C>
    requires std::is_base_of_v<C, T>
  TypeBuilder& method(std::string name, R (C::*fn)(bool)) {
    return add(std::move(name), ArgKind::Bool, [fn](Component& c, const Arg& a) { (static_cast<T&>(c).*fn)(a.b); });
  }
  template <typename R, typename C>
    requires std::is_base_of_v<C, T>
  TypeBuilder& method(std::string name, R (C::*fn)(const std::string&)) {
    return add(std::move(name), ArgKind::Text, [fn](Component& c, const Arg& a) { (static_cast<T&>(c).*fn)(a.s); });
  }
  template <typename R, typename C>
    requires std::is_base_of_v<C, T>
  TypeBuilder& method(std::string name, R (C::*fn)(GameObject*)) {
    return add(std::move(name), ArgKind::Object,
               [fn](Component& c, const Arg& a) { (static_cast<T&>(c).*fn)(a.obj.get()); });
  }

  // Takes over the fields and methods of a described base type (its own names win).
  template <typename B>
    requires std::is_base_of_v<B, T>
  TypeBuilder& base() {
    info_.pendingBases.push_back(typeid(B));
    return *this;
  }

 private:
  TypeBuilder& add(std::string name, ArgKind kind, std::function<void(Component&, const Arg&)> call) {
    replace(info_.methods, MethodInfo{std::move(name), kind, std::move(call)});
    return *this;
  }
  // Describing a name twice overwrites the earlier entry in place. The returned pointer holds only
  // until the list grows, which is why field() sets last_ afresh each time.
  template <typename E>
  static E* replace(std::vector<E>& list, E e) {
    for (auto& x : list)
      if (x.name == e.name) {
        x = std::move(e);
        return &x;
      }
    list.push_back(std::move(e));
    return &list.back();
  }

  TypeInfo& info_;
  FieldInfo* last_ = nullptr;
};

template <typename T>
const TypeInfo& registerComponent(std::string name, void (*describe)(TypeBuilder<T>&)) {
  TypeInfo info;
  info.name = std::move(name);
  info.type = typeid(T);
  info.callbacks = callbackMaskOf<T>();
  if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
    info.create = [] { return std::unique_ptr<Component>(new T()); };
  // The registry may merge into a record it already holds, so the builder must fill the returned
  // one, not the moved-from local.
  TypeInfo& stored = TypeRegistry::instance().add(std::move(info));
  TypeBuilder<T> builder(stored);
  if (describe) describe(builder);
  // Must follow describe, since base() is what fills pendingBases.
  if (!stored.pendingBases.empty()) TypeRegistry::instance().markBasesPending();
  return stored;
}

}  // namespace qz

// The function is declared first so that the static initialiser can take its address; the macro
// ends with the definition's header, so the braces written after it become the body. Type is
// pasted into identifiers and must be a plain name without ::.
#define QZ_DESCRIBE(Type)                                                                  \
  static void qz_describe_##Type(::qz::TypeBuilder<Type>& t);                             \
  [[maybe_unused]] static const ::qz::TypeInfo& qz_registered_##Type =                     \
      ::qz::registerComponent<Type>(#Type, &qz_describe_##Type);                           \
  static void qz_describe_##Type([[maybe_unused]] ::qz::TypeBuilder<Type>& t)
