// Builds scene objects from the JSON scene and template format (docs/scene-format.md). A file
// is checked whole before anything enters the scene: objects are built detached, references
// resolved, and only then adopted, registered, awoken and enabled. Errors are ContentErrors
// naming the file, the object path and the field.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/DataValue.h"
#include "engine/scene/Scene.h"

namespace pl {

class SceneLoader {
 public:
  // Fills an empty scene from a scene document; Awake/OnEnable and Start run before it returns.
  // `beforeWake` runs once the whole file has been built and checked, before any callback
  // (the manager retires the old scene there, so a bad file leaves the old one running).
  static void Load(Scene& scene, const Json& document, const std::string& file,
                   const std::function<void()>& beforeWake = {});
  static SceneObject& Instantiate(Scene& scene, std::string_view templateName, SceneObject* parent,
                                  const Json* instanceOverrides);
  // Builds one object tree described in the scene format (an OBJECT of docs/scene-format.md,
  // made by code such as the course builder) under `parent`; `file` names it in errors. The
  // references of a plain object resolve inside it, as a template's do.
  static SceneObject& InstantiateDescription(Scene& scene, const DataValue& description,
                                             SceneObject* parent, const std::string& file);
  // The validator's dry run: builds a scene document (`{"objects": [...]}`) or one object
  // description into `scene` and resolves its references, but registers and wakes nothing, so
  // the objects can be inspected and thrown away. Errors are ContentErrors as for Load. An
  // object description may refer to scene roots ("/GameManager") that are not there.
  static void BuildOnly(Scene& scene, const DataValue& document, const std::string& file);
  // Parses a JSON file; a syntax error names the file, line and column.
  static Json ReadJsonFile(const std::string& path);
  static Json ParseJson(std::string_view text, const std::string& file);
  // The parsed template (cached for the life of the process).
  static const Json& Template(std::string_view name, std::string* fileOut = nullptr);
  static void ClearTemplateCache();

 private:
  class Builder;
  static void Finish(Scene& scene, const std::vector<Component*>& created);
};

}  // namespace pl
