// One material instance of a mesh renderer: colour, main texture, emission and its keyword, and
// how it blends. Every renderer owns its own instances, so a traffic light changing its lamp
// picture or glow never changes another light. Game code reaches them through
// MeshRenderer::material(i) with the shader-style names it knows: "_MainTex", "_Color",
// "_EmissionColor" and the keyword "_EMISSION".
#pragma once

#include <string>
#include <string_view>

#include "engine/Math.h"
#include "engine/render/Image.h"
#include "engine/scene/ComponentRegistry.h"

namespace pl {

// Opaque: solid. Cutout: solid where the texture's alpha is at least one half (signs, arrows).
// Transparent: alpha blended over what is behind. Additive: adds light (halos). Multiply:
// multiplies what is behind (a picture laid over a glow layer).
PL_ENUM(BlendMode, Opaque, Cutout, Transparent, Additive, Multiply)

class Material {
 public:
  Color color = Color::White();          // "_Color"; multiplies the texture
  Color emissionColor = Color::Black();  // "_EmissionColor"; added while "_EMISSION" is on
  BlendMode blend = BlendMode::Opaque;
  Vec2 textureScale{1, 1};   // repeats of the main texture across the mesh's uv range
  Vec2 textureOffset{0, 0};  // in repeats

  // Sets the main texture ("_MainTex") to the built-in texture `textureName`. An unknown
  // property or texture name is logged and leaves the material as it was.
  void SetTexture(std::string_view property, std::string_view textureName);
  // Sets the main texture to a picture made at run time (a download, text); nullptr clears it.
  void SetTexture(std::string_view property, ImagePtr image);
  // A built-in main texture read from a scene file is painted on first use here (by the
  // renderer), not at load: a run that draws nothing paints none.
  const Image* mainTexture() const { return mainTexturePtr().get(); }
  const ImagePtr& mainTexturePtr() const;
  // The built-in name of the main texture; "" when none or when set from a picture.
  const std::string& mainTextureName() const { return _mainTextureName; }

  void SetColor(std::string_view property, const Color& c);  // "_Color" or "_EmissionColor"
  Color GetColor(std::string_view property) const;

  // Only "_EMISSION" is known; any other keyword is logged and ignored.
  void EnableKeyword(std::string_view keyword);
  void DisableKeyword(std::string_view keyword);
  bool IsKeywordEnabled(std::string_view keyword) const;
  bool emission() const { return _emission; }

  // Scene-file fields: color, mainTexture (a built-in name), emissionColor, emission (the
  // keyword), blend, textureScale, textureOffset.
  static void Describe(Fields<Material>& f);

  static constexpr std::string_view kMainTex = "_MainTex";
  static constexpr std::string_view kColor = "_Color";
  static constexpr std::string_view kEmissionColor = "_EmissionColor";
  static constexpr std::string_view kEmissionKeyword = "_EMISSION";

 private:
  std::string _mainTextureName;
  mutable ImagePtr _mainTexture;  // null until first use when only the name is known
  bool _emission = false;
};

}  // namespace pl
