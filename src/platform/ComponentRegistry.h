#pragma once

#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/FieldTraits.h"

namespace wob {

// A public field as scene data, the inspector and the trace see it.
struct FieldInfo {
  std::string name;
  std::string typeName;
  bool isReference = false;  // set after the whole file is built
  std::function<void(Component&, const nlohmann::json&, const PathResolver&)> read;
  std::function<nlohmann::json(const Component&)> write;
};

// An operation callable by name: screen controls, animation events, the simulator's `call`.
struct Operation {
  std::string name;
  bool takesInt = false;
  std::function<void(Component&, int)> call;
};

struct ComponentType {
  std::string name;
  std::function<std::unique_ptr<Component>()> create;
  std::vector<FieldInfo> fields;
  std::vector<Operation> operations;
  std::vector<std::string> requiredObjects;  // objects a scene using this type must contain
  bool singleInstance = false;               // at most one per data file (keepers)

  const FieldInfo* FindField(std::string_view field) const;
  const Operation* FindOperation(std::string_view op) const;
};

class ComponentRegistry {
 public:
  static ComponentRegistry& Get();

  void Add(ComponentType type, std::type_index cppType);
  const ComponentType* Find(std::string_view name) const;
  const ComponentType* TypeOf(const Component& c) const;
  const std::map<std::string, ComponentType, std::less<>>& All() const { return byName_; }

 private:
  std::map<std::string, ComponentType, std::less<>> byName_;
  std::map<std::type_index, const ComponentType*> byCpp_;
};

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(ComponentType& type) : type_(type) {}

  // Members may come from a base class of T: variants of one behaviour share their fields.
  template <class M, class B>
  requires std::is_base_of_v<B, T> TypeBuilder& Field(const char* name, M B::*member) {
    FieldInfo f;
    f.name = name;
    f.typeName = FieldTraits<M>::Name();
    f.isReference = FieldTraits<M>::kReference;
    f.read = [member](Component& c, const nlohmann::json& j, const PathResolver& r) {
      FieldTraits<M>::Read(static_cast<T&>(c).*member, j, r);
    };
    f.write = [member](const Component& c) {
      return FieldTraits<M>::Write(static_cast<const T&>(c).*member);
    };
    type_.fields.push_back(std::move(f));
    return *this;
  }

  // A number that data may set only within lo..hi: a size or a count that would exhaust
  // memory or time is refused at load, naming the field, instead of when the game runs.
  template <class M, class B>
  requires std::is_base_of_v<B, T> && std::is_arithmetic_v<M> TypeBuilder& Field(const char* name,
                                                                                 M B::*member, M lo,
                                                                                 M hi) {
    Field(name, member);
    type_.fields.back().read = [member, lo, hi](Component& c, const nlohmann::json& j,
                                                const PathResolver& r) {
      M value{};
      FieldTraits<M>::Read(value, j, r);
      if (!(value >= lo && value <= hi)) {
        const auto text = [](M v) {
          std::ostringstream out;
          out << +v;
          return out.str();
        };
        throw FieldError("must be from " + text(lo) + " to " + text(hi) + ", got " + text(value));
      }
      static_cast<T&>(c).*member = value;
    };
    return *this;
  }

  template <class B>
  requires std::is_base_of_v<B, T> TypeBuilder& Op(const char* name, void (B::*fn)()) {
    type_.operations.push_back(
        {name, false, [fn](Component& c, int) { (static_cast<T&>(c).*fn)(); }});
    return *this;
  }
  template <class B>
  requires std::is_base_of_v<B, T> TypeBuilder& Op(const char* name, void (B::*fn)(int)) {
    type_.operations.push_back(
        {name, true, [fn](Component& c, int arg) { (static_cast<T&>(c).*fn)(arg); }});
    return *this;
  }
  TypeBuilder& RequiresObject(const char* name) {
    type_.requiredObjects.emplace_back(name);
    return *this;
  }
  TypeBuilder& SingleInstance() {
    type_.singleInstance = true;
    return *this;
  }

 private:
  ComponentType& type_;
};

template <class T>
struct TypeRegistrar {
  TypeRegistrar(const char* name, void (*describe)(TypeBuilder<T>&)) {
    ComponentType type;
    type.name = name;
    type.create = []() -> std::unique_ptr<Component> {
      auto c = std::make_unique<T>();
      c->reportHooks_ = ReportHooksOf<T>();
      return c;
    };
    TypeBuilder<T> builder(type);
    describe(builder);
    ComponentRegistry::Get().Add(std::move(type), typeid(T));
  }
};

}  // namespace wob

// Registers a component type under its class name. Use once, in the type's .cpp:
//   WOB_REGISTER(Spinner, t) { t.Field("speed", &Spinner::speed).Op("Spin", &Spinner::Spin); }
#define WOB_REGISTER(Type, builder)                                                      \
  static void wobDescribe##Type(::wob::TypeBuilder<Type>& builder);                      \
  static const ::wob::TypeRegistrar<Type> wobRegistrar##Type(#Type, &wobDescribe##Type); \
  static void wobDescribe##Type(::wob::TypeBuilder<Type>& builder)
