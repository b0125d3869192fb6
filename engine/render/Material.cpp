/*
 * Maps string-keyed property calls and scene-file fields onto the material's typed state. The main
 * texture is a pair, a built-in name and a picture pointer: a name with a null pointer is still to
 * be fetched, a pointer with an empty name is a run-time picture. Scene loading fills in just the
 * name, and mainTexturePtr completes the pair on first read. Setters log an unknown name and
 * change nothing, while a bad texture name in a scene file throws FieldError.
 */
#include "engine/render/Material.h"

#include <nlohmann/json.hpp>

#include "engine/log/Log.h"
#include "engine/render/TextureLibrary.h"

namespace pl {

void Material::SetTexture(std::string_view property, std::string_view textureName) {
  if (property != kMainTex) {
    Log::Warning("Material.SetTexture: unknown texture property \"{}\" (known: _MainTex)",
                 property);
    return;
  }
  ImagePtr image = TextureLibrary::Get(textureName);
  if (!image) {
    Log::Warning("Material.SetTexture: no built-in texture \"{}\" (known: {})", textureName,
                 TextureLibrary::JoinedNames());
    return;
  }
  // A scene-loaded name not yet fetched has a null pointer here, so it cannot match and the pair
  // is rewritten.
  if (_mainTexture == image) return;
  _mainTexture = std::move(image);
  _mainTextureName = std::string(textureName);
}

// Returns a reference to the member, so a later SetTexture changes what it refers to; copy the
// ImagePtr to keep the picture.
const ImagePtr& Material::mainTexturePtr() const {
  if (!_mainTexture && !_mainTextureName.empty())
    _mainTexture = TextureLibrary::Get(_mainTextureName);
  return _mainTexture;
}

void Material::SetTexture(std::string_view property, ImagePtr image) {
  if (property != kMainTex) {
    Log::Warning("Material.SetTexture: unknown texture property \"{}\" (known: _MainTex)",
                 property);
    return;
  }
  _mainTexture = std::move(image);
  // With a name left behind, mainTexturePtr would fetch the built-in again after a nullptr had
  // cleared it.
  _mainTextureName.clear();
}

void Material::SetColor(std::string_view property, const Color& c) {
  if (property == kColor)
    color = c;
  else if (property == kEmissionColor)
    emissionColor = c;
  else
    Log::Warning(
        "Material.SetColor: unknown colour property \"{}\" (known: _Color, "
        "_EmissionColor)",
        property);
}

// An unknown property is logged and answered with the main colour.
Color Material::GetColor(std::string_view property) const {
  if (property == kEmissionColor) return emissionColor;
  if (property != kColor)
    Log::Warning(
        "Material.GetColor: unknown colour property \"{}\" (known: _Color, "
        "_EmissionColor)",
        property);
  return color;
}

void Material::EnableKeyword(std::string_view keyword) {
  if (keyword == kEmissionKeyword)
    _emission = true;
  else
    Log::Warning("Material.EnableKeyword: unknown keyword \"{}\" (known: _EMISSION)", keyword);
}

void Material::DisableKeyword(std::string_view keyword) {
  if (keyword == kEmissionKeyword)
    _emission = false;
  else
    Log::Warning("Material.DisableKeyword: unknown keyword \"{}\" (known: _EMISSION)", keyword);
}

// Unlike the two setters, an unknown keyword gives false without a log line.
bool Material::IsKeywordEnabled(std::string_view keyword) const {
  return keyword == kEmissionKeyword && _emission;
}

void Material::Describe(Fields<Material>& f) {
  f.Field("color", &Material::color);
  f.Field("emissionColor", &Material::emissionColor);
  f.Field("blend", &Material::blend);
  f.Field("textureScale", &Material::textureScale);
  f.Field("textureOffset", &Material::textureOffset);
  f.Custom("mainTexture", [](Material& m, const Json& j, LoadContext&) {
    if (j.is_null()) {
      m._mainTexture.reset();
      m._mainTextureName.clear();
      return;
    }
    // The type test comes first because get<std::string>() throws the JSON library's own error on
    // a number, bypassing this message.
    if (!j.is_string() || !TextureLibrary::Has(j.get<std::string>()))
      throw FieldError("expects a built-in texture name (" + TextureLibrary::JoinedNames() +
                       "), got " + DescribeJson(j));
    m._mainTextureName = j.get<std::string>();
    // A pointer kept from before would make mainTexturePtr go on returning the old picture under
    // the new name.
    m._mainTexture.reset();
  });
  f.Custom("emission", [](Material& m, const Json& j, LoadContext& ctx) {
    FieldCodec<bool>::Read(j, m._emission, ctx);
  });
}

}  // namespace pl
