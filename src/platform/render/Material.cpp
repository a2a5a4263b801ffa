/*
 * Turns JSON into materials and materials back into JSON. A material field may be null, a colour
 * starting with #, a name looked up in the engine's MaterialLibrary, or an object parsed in place.
 * The library parses its files through the same FromJson, so both sources obey the same keys and
 * checks. Input refused here is reported as FieldError, with the key added where the message lacks
 * it.
 */
#include "platform/render/Material.h"

#include "platform/DataFile.h"
#include "platform/Engine.h"
#include "platform/render/MaterialLibrary.h"
#include "platform/render/Vec2Field.h"

namespace wob {

// Copies every field, the name included; the texture is held by name, so later edits to one do not
// reach the other.
MaterialPtr Material::Clone() const {
  return std::make_shared<Material>(*this);
}

MaterialPtr Material::FromJson(const nlohmann::json& j, std::string name) {
  if (!j.is_object()) throw FieldError("expected a material definition, got " + Excerpt(j));
  auto m = std::make_shared<Material>();
  m->name = std::move(name);
  // The field readers take a resolver, but a definition may not point at scene objects, so this
  // one refuses any path.
  PathResolver none = [](const std::string& path) -> GameObject* {
    throw FieldError("a material cannot refer to the object '" + path + "'");
  };
  // Keys left out keep Material's defaults, and a "name" key replaces the name passed in.
  for (auto& [key, value] : j.items()) {
    try {
      if (key == "shader") {
        FieldTraits<std::string>::Read(m->shader, value, none);
        if (m->shader != "lit" && m->shader != "unlit" && m->shader != "bubble" &&
            m->shader != "sky")
          throw FieldError("unknown shader '" + m->shader + "' (lit, unlit, bubble, sky)");
      } else if (key == "color") {
        FieldTraits<Color>::Read(m->color, value, none);
      } else if (key == "secondColor") {
        FieldTraits<Color>::Read(m->secondColor, value, none);
      } else if (key == "groundColor") {
        FieldTraits<Color>::Read(m->groundColor, value, none);
      } else if (key == "texture") {
        FieldTraits<std::string>::Read(m->texture, value, none);
        // The texture is a file of the data folder.
        if (std::string problem = PlainNameProblem(m->texture);
            !m->texture.empty() && !problem.empty())
          throw FieldError(problem);
      } else if (key == "tiling") {
        FieldTraits<Vec2>::Read(m->tiling, value, none);
      } else if (key == "offset") {
        FieldTraits<Vec2>::Read(m->offset, value, none);
      } else if (key == "transparent") {
        FieldTraits<bool>::Read(m->transparent, value, none);
      } else if (key == "glossiness") {
        FieldTraits<float>::Read(m->glossiness, value, none);
      } else if (key == "clouds") {
        FieldTraits<float>::Read(m->clouds, value, none);
      } else if (key == "name") {
        FieldTraits<std::string>::Read(m->name, value, none);
      } else {
        throw FieldError("unknown material key '" + key + "'");
      }
    } catch (const FieldError& e) {
      // Messages starting with "unknown" already name the culprit and pass unchanged; others gain
      // the key. The test is on the text, so rewording a message can change how it is reported.
      if (std::string(e.what()).rfind("unknown", 0) == 0) throw;
      throw FieldError("material key '" + key + "': " + e.what());
    }
  }
  // Done after the loop so key order cannot matter: a bubble is transparent even if its definition
  // says false.
  if (m->shader == "bubble") m->transparent = true;
  return m;
}

nlohmann::json Material::ToJson() const {
  return {{"shader", shader},
          {"color", FieldTraits<Color>::Write(color)},
          {"texture", texture},
          {"tiling", FieldTraits<Vec2>::Write(tiling)},
          {"offset", FieldTraits<Vec2>::Write(offset)},
          {"transparent", transparent}};
}

void FieldTraits<MaterialPtr>::Read(MaterialPtr& out, const nlohmann::json& j,
                                    const PathResolver& resolve) {
  if (j.is_null()) {
    out = nullptr;
  } else if (j.is_string() && !j.get<std::string>().empty() && j.get<std::string>()[0] == '#') {
    out = std::make_shared<Material>();
    FieldTraits<Color>::Read(out->color, j, resolve);
    // A colour with alpha 0.5 turns blending on; one with alpha 1 stays opaque.
    out->transparent = out->color.a < 1;
  } else if (j.is_string()) {
    // "." is the object that carries the field: it leads to the engine and its data folder.
    GameObject* self = resolve(".");
    out = MaterialLibrary::Of(self->engine()).Get(j.get<std::string>());
  } else if (j.is_object()) {
    out = Material::FromJson(j);
  } else {
    throw FieldError("expected a material name, \"#rrggbb\" or a definition, got " + Excerpt(j));
  }
}

nlohmann::json FieldTraits<MaterialPtr>::Write(const MaterialPtr& m) {
  if (!m) return nullptr;
  // The name wins over the contents, so a named material is written as a reference, not a
  // definition.
  if (!m->name.empty()) return m->name;
  return m->ToJson();
}

}  // namespace wob
