/*
 * Turns JSON descriptions into scene objects in two stages. A Builder first makes detached objects
 * with their components and fields, follows templates, and collects references by path, which
 * ResolveReferences looks up once the objects exist. Then the scene or a parent adopts the objects
 * and, except in BuildOnly, Finish registers, awakes and enables the components. _loadDepth is
 * raised during the first stage to hold the components back, and a throw there frees the detached
 * objects, so refused input leaves none of them in the scene. Template files are parsed on first
 * use and cached.
 */
#include "engine/scene/SceneLoader.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/scene/DataFile.h"
#include "engine/scene/JsonNesting.h"
#include "engine/scene/SceneManager.h"

namespace pl {
namespace {

// Counts templates inside templates, not plain children: a template that includes itself is built
// at depths 0 to 15 and refused at 16.
constexpr int kMaxTemplateDepth = 16;

std::string PathOf(SceneObject* parent, const std::string& name) {
  return parent ? parent->Path() + "/" + name : name;
}

// Maps a template name to its file and parsed JSON. std::less<> allows lookup by string_view
// without making a string, and map nodes do not move, so references into the cache outlast later
// insertions.
std::map<std::string, std::pair<std::string, Json>, std::less<>>& TemplateCache() {
  static std::map<std::string, std::pair<std::string, Json>, std::less<>> cache;
  return cache;
}

}  // namespace

// One build of a file's objects (a scene, or one instantiation of a template).
class SceneLoader::Builder : public LoadContext {
 public:
  Builder(Scene& scene, std::string file) : _scene(scene), _file(std::move(file)) {}

  // Where references of the object being read resolve: a template root, or the new roots of a
  // scene file (nullptr).
  struct Scope {
    SceneObject* root = nullptr;
    std::string file;
  };

  // Returns a detached object that the caller has to adopt; the parent serves only for paths in
  // messages. depth is the number of templates already entered.
  std::unique_ptr<SceneObject> Build(const Json& desc, SceneObject* parentForPath,
                                     const Scope& scope, int depth);
  // An object whose references resolve inside it, as a template's do.
  std::unique_ptr<SceneObject> BuildRooted(const Json& desc, SceneObject* parentForPath) {
    if (!desc.is_object() || (desc.contains("name") && !desc["name"].is_string()))
      Fail(_file, "", "a description expects an object with a text \"name\"");
    if (desc.contains("template") || desc.contains("overrides"))
      Fail(_file, "", "a description is a plain object, not a template instance");
    auto o = std::make_unique<SceneObject>(_scene, desc.value("name", std::string("GameObject")));
    o->_parent = parentForPath;
    ReadObjectFields(*o, desc, Scope{o.get(), _file}, o->Path(), 0);
    o->_parent = nullptr;
    return o;
  }
  void ResolveReferences();
  bool sceneOutside = false;  // references into the scene's roots ("/GameManager") may miss
  void AddRoot(SceneObject* o) { _newRoots.push_back(o); }
  const std::vector<Component*>& created() const { return _created; }

  void DeferReference(std::string path, std::function<std::string(SceneObject*)> assign) override {
    // Copies the scope, place and field that ReadComponent or ApplyOverrides set just before
    // reading. By the time the reference is resolved, those members describe whatever was read
    // last.
    _refs.push_back({std::move(path), std::move(assign), _scope, _where, _field});
  }
  bool TemplateExists(std::string_view name) const override {
    return !SceneManager::FindContentFile("templates", name).empty();
  }

 private:
  // One reference waiting for ResolveReferences. The scope is held by value, since the caller's
  // own is gone by then.
  struct Ref {
    std::string path;
    // Returns an error text, or an empty string when the object was accepted.
    std::function<std::string(SceneObject*)> assign;
    Scope scope;
    std::string where;
    std::string field;
  };

  [[noreturn]] void Fail(const std::string& file, const std::string& where,
                         const std::string& what) const {
    throw ContentError(file + ": " + (where.empty() ? std::string("(root)") : where) + ": " + what);
  }
  void ReadObjectFields(SceneObject& o, const Json& desc, const Scope& scope,
                        const std::string& where, int depth);
  void ReadComponent(SceneObject& o, const Json& desc, const Scope& scope,
                     const std::string& where);
  void ApplyOverrides(SceneObject& root, const Json& list, const Scope& scope,
                      const std::string& where);
  void ReadTransform(SceneObject& o, const Json& t, const std::string& file,
                     const std::string& where);
  SceneObject* ResolvePath(const Scope& scope, std::string_view path) const;

  Scene& _scene;
  std::string _file;
  std::vector<Ref> _refs;
  std::vector<Component*> _created;
  std::vector<SceneObject*> _newRoots;
  Scope _scope;
  std::string _where;
  std::string _field;
};

// Applies only the keys that are present, so an override of position alone leaves rotation and
// scale as they were. A FieldError is caught per key and thrown again as a ContentError that names
// the file, object and key.
void SceneLoader::Builder::ReadTransform(SceneObject& o, const Json& t, const std::string& file,
                                         const std::string& where) {
  if (!t.is_object()) Fail(file, where, "\"transform\" expects an object, got " + DescribeJson(t));
  for (auto it = t.begin(); it != t.end(); ++it) {
    try {
      if (it.key() == "position") {
        Vec3 p;
        FieldCodec<Vec3>::Read(it.value(), p, *this);
        o.transform().SetLocalPosition(p);
      } else if (it.key() == "rotation") {
        Vec3 e;
        FieldCodec<Vec3>::Read(it.value(), e, *this);
        o.transform().SetLocalEulerAngles(e);
      } else if (it.key() == "scale") {
        Vec3 s;
        FieldCodec<Vec3>::Read(it.value(), s, *this);
        o.transform().SetLocalScale(s);
      } else {
        Fail(file, where,
             "transform field \"" + it.key() + "\" is unknown (known: position, rotation, scale)");
      }
    } catch (const FieldError& e) {
      Fail(file, where, "transform field \"" + it.key() + "\" " + e.what());
    }
  }
}

void SceneLoader::Builder::ReadComponent(SceneObject& o, const Json& desc, const Scope& scope,
                                         const std::string& where) {
  if (!desc.is_object())
    Fail(scope.file, where, "a component expects an object, got " + DescribeJson(desc));
  auto t = desc.find("type");
  if (t == desc.end() || !t->is_string())
    Fail(scope.file, where, "a component needs a \"type\" name");
  const std::string typeName = t->get<std::string>();
  const ComponentType* type = ComponentRegistry::Find(typeName);
  if (!type) Fail(scope.file, where, "unknown component \"" + typeName + "\"");
  if (!type->create)
    Fail(scope.file, where, "component \"" + typeName + "\" cannot be created from a file");
  Component& c = o.AddComponent(*type);
  // Finish works from this list, so a component left out would not be registered, awoken or queued
  // for Start by it. The order of creation also breaks ties there.
  _created.push_back(&c);
  auto en = desc.find("enabled");
  if (en != desc.end()) {
    if (!en->is_boolean())
      Fail(scope.file, where,
           typeName + ": field \"enabled\" expects true or false, got " + DescribeJson(*en));
    c.SetEnabled(en->get<bool>());
  }
  _scope = scope;
  _where = where;
  _field = typeName;
  try {
    type->readFields(c, desc, *this);
  } catch (const FieldError& e) {
    Fail(scope.file, where, typeName + ": " + e.what());
  }
}

// Each entry names one object by its path below the template root and changes object fields, one
// component, or both. Build calls this before it adds the instance's own children, so a path
// reaches only objects that came from the template.
void SceneLoader::Builder::ApplyOverrides(SceneObject& root, const Json& list, const Scope& scope,
                                          const std::string& where) {
  if (!list.is_array())
    Fail(scope.file, where, "\"overrides\" expects an array, got " + DescribeJson(list));
  for (const Json& ov : list) {
    if (!ov.is_object())
      Fail(scope.file, where, "an override expects an object, got " + DescribeJson(ov));
    std::string path = ov.value("object", "");
    SceneObject* target = root.FindPath(path);
    if (!target)
      Fail(scope.file, where, "override names no object \"" + path + "\" in the template");
    std::string targetWhere = target->Path();
    for (auto it = ov.begin(); it != ov.end(); ++it) {
      const std::string& k = it.key();
      if (k == "object" || k == "component" || k == "values") continue;
      if (k == "active") {
        if (!it->is_boolean())
          Fail(scope.file, targetWhere, "override \"active\" expects true or false");
        target->_activeSelf = it->get<bool>();
      } else if (k == "transform") {
        ReadTransform(*target, *it, scope.file, targetWhere);
      } else if (k == "tag") {
        target->SetTag(it->get<std::string>());
      } else {
        Fail(scope.file, targetWhere,
             "override field \"" + k +
                 "\" is unknown (known: object, component, values, active, transform, tag)");
      }
    }
    if (!ov.contains("component")) continue;
    std::string typeName = ov["component"].get<std::string>();
    const ComponentType* type = ComponentRegistry::Find(typeName);
    if (!type) Fail(scope.file, targetWhere, "unknown component \"" + typeName + "\"");
    Component* c = nullptr;
    // Compares type descriptors by address. The loop does not stop at a match, so of two
    // components of the same type the last one is changed.
    for (auto& comp : target->components()) {
      if (&comp->type() == type) c = comp.get();
    }
    if (!c)
      Fail(scope.file, targetWhere,
           "override names component \"" + typeName + "\" that the object does not have");
    // contains is asked first because operator[] on a const Json needs the key to exist. The const
    // reference keeps the temporary alive.
    const Json& values = ov.contains("values") ? ov["values"] : Json::object();
    if (!values.is_object()) Fail(scope.file, targetWhere, "override \"values\" expects an object");
    if (values.contains("enabled")) c->SetEnabled(values["enabled"].get<bool>());
    // This is the scope of the instancing file, so a reference written in an override resolves
    // there and not inside the template.
    _scope = scope;
    _where = targetWhere;
    _field = typeName;
    try {
      type->readFields(*c, values, *this);
    } catch (const FieldError& e) {
      Fail(scope.file, targetWhere, typeName + ": " + e.what());
    }
  }
}

// Reads onto an existing object, so Build can call it twice for an instance: with the template's
// description, then with the instance's. Absent keys change nothing; present ones replace the tag,
// active flag or transform parts, while components and children are added to those already there.
void SceneLoader::Builder::ReadObjectFields(SceneObject& o, const Json& desc, const Scope& scope,
                                            const std::string& where, int depth) {
  static constexpr std::string_view kKnown[] = {"name",   "template",  "overrides",  "tag",
                                                "active", "transform", "components", "children"};
  for (auto it = desc.begin(); it != desc.end(); ++it) {
    if (std::find(std::begin(kKnown), std::end(kKnown), it.key()) == std::end(kKnown))
      Fail(scope.file, where,
           "unknown object field \"" + it.key() +
               "\" (known: name, tag, active, transform, components, children, template, "
               "overrides)");
  }
  // A fixed order (JSON objects have none): components are made before the children's, so
  // creation order follows the file from the top down.
  if (auto v = desc.find("tag"); v != desc.end()) {
    if (!v->is_string()) Fail(scope.file, where, "\"tag\" expects a text, got " + DescribeJson(*v));
    o.SetTag(v->get<std::string>());
  }
  if (auto v = desc.find("active"); v != desc.end()) {
    if (!v->is_boolean())
      Fail(scope.file, where, "\"active\" expects true or false, got " + DescribeJson(*v));
    // Written directly, so no activation callbacks run here; Finish looks at the result later.
    o._activeSelf = v->get<bool>();
  }
  if (auto v = desc.find("transform"); v != desc.end()) ReadTransform(o, *v, scope.file, where);
  if (auto v = desc.find("components"); v != desc.end()) {
    if (!v->is_array())
      Fail(scope.file, where, "\"components\" expects an array, got " + DescribeJson(*v));
    for (const Json& c : *v) ReadComponent(o, c, scope, where);
  }
  if (auto v = desc.find("children"); v != desc.end()) {
    if (!v->is_array())
      Fail(scope.file, where, "\"children\" expects an array, got " + DescribeJson(*v));
    for (const Json& c : *v) {
      auto child = Build(c, &o, scope, depth);
      o.AdoptChild(std::move(child), o._children.size());
    }
  }
}

// Makes a template instance or a plain object. An instance is layered: the template's description,
// then the overrides, then the instance's own fields, so for tag, active and transform the later
// layer wins.
std::unique_ptr<SceneObject> SceneLoader::Builder::Build(const Json& desc,
                                                         SceneObject* parentForPath,
                                                         const Scope& scope, int depth) {
  if (!desc.is_object())
    Fail(scope.file, parentForPath ? parentForPath->Path() : "",
         "an object expects a JSON object, got " + DescribeJson(desc));
  auto nameIt = desc.find("name");
  if (nameIt != desc.end() && !nameIt->is_string())
    Fail(scope.file, parentForPath ? parentForPath->Path() : "",
         "\"name\" expects a text, got " + DescribeJson(*nameIt));

  auto tmpl = desc.find("template");
  if (tmpl != desc.end()) {
    if (!tmpl->is_string())
      Fail(scope.file, parentForPath ? parentForPath->Path() : "",
           "\"template\" expects a template name");
    std::string tname = tmpl->get<std::string>();
    std::string where =
        PathOf(parentForPath, nameIt != desc.end() ? nameIt->get<std::string>() : tname);
    if (depth >= kMaxTemplateDepth)
      Fail(scope.file, where, "templates nest too deeply (a template that includes itself?)");
    std::string tfile;
    const Json* tdesc = nullptr;
    try {
      tdesc = &SceneLoader::Template(tname, &tfile);
    } catch (const ContentError& e) {
      Fail(scope.file, where, e.what());
    }
    // A copy, because the name is changed below and the cached description is shared with later
    // instances.
    Json rootDesc = *tdesc;
    // The description may sit one level down, under a "template" key that holds an object.
    if (rootDesc.contains("template") && rootDesc["template"].is_object())
      rootDesc = rootDesc["template"];
    // The instance's name wins, then the one in the template, then the template's own key: a
    // nameless instance of a nameless template "Door" is called "Door".
    if (nameIt != desc.end())
      rootDesc["name"] = *nameIt;
    else if (!rootDesc.contains("name"))
      rootDesc["name"] = tname;
    // The template's own objects resolve their references inside the template.
    auto o = std::make_unique<SceneObject>(_scene, rootDesc["name"].get<std::string>());
    o->_parent = parentForPath;  // for paths in messages only until adopted
    // With the new object as root, relative paths stay inside this instance, so two instances of
    // one template each refer to their own parts.
    Scope inner{o.get(), tfile};
    ReadObjectFields(*o, rootDesc, inner, o->Path(), depth + 1);
    if (desc.contains("overrides")) ApplyOverrides(*o, desc["overrides"], scope, o->Path());
    // What the instance adds is authored in the outer file and resolves there.
    ReadObjectFields(*o, desc, scope, o->Path(), depth);
    o->_parent = nullptr;
    return o;
  }

  std::string name = nameIt != desc.end() ? nameIt->get<std::string>() : "GameObject";
  auto o = std::make_unique<SceneObject>(_scene, name);
  o->_parent = parentForPath;
  Scope s = scope;
  if (desc.contains("overrides"))
    Fail(scope.file, o->Path(), "\"overrides\" is only allowed with \"template\"");
  ReadObjectFields(*o, desc, s, o->Path(), depth);
  o->_parent = nullptr;
  return o;
}

// A leading slash leaves the template scope: inside a template, "Handle" is looked up below its
// root only, while "/Levels/Start" goes to the new roots and then to the scene. The new roots need
// their own search because they are adopted only after references are resolved.
SceneObject* SceneLoader::Builder::ResolvePath(const Scope& scope, std::string_view path) const {
  if (!path.empty() && path.front() == '/') {
    path.remove_prefix(1);
  } else if (scope.root) {
    return scope.root->FindPath(path);
  }
  size_t slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  std::string_view rest =
      slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  for (SceneObject* r : _newRoots) {
    if (r->name() == first) {
      if (SceneObject* o = r->FindPath(rest)) return o;
    }
  }
  return _scene.FindPath(path);
}

// Runs after the objects are built, so a reference can point at something further down in the
// file. The first failure throws and ends the pass.
void SceneLoader::Builder::ResolveReferences() {
  for (Ref& r : _refs) {
    SceneObject* o = ResolvePath(r.scope, r.path);
    // A template checked on its own cannot see the scene it will be used in.
    if (!o && sceneOutside && !r.path.empty() && r.path.front() == '/') continue;
    if (!o) Fail(r.scope.file, r.where, r.field + ": reference \"" + r.path + "\" names no object");
    std::string err = r.assign(o);
    if (!err.empty())
      Fail(r.scope.file, r.where, r.field + ": reference \"" + r.path + "\" " + err);
  }
}

// Registers, awakes and enables what a build created, in execution order then file order.
void SceneLoader::Finish(Scene& scene, const std::vector<Component*>& created) {
  // Components of inactive objects are registered too, as they may be activated later without
  // passing through here again.
  for (Component* c : created) scene.Register(*c);
  // The stable sort keeps file order among equals: A, B and C with orders 0, -100 and 0 wake as B,
  // A, C.
  std::vector<Component*> order(created);
  std::stable_sort(order.begin(), order.end(), [](Component* a, Component* b) {
    return a->type().executionOrder < b->type().executionOrder;
  });
  for (Component* c : order) {
    // An earlier callback in this loop may have destroyed or deactivated the object. Destroy only
    // flags it, so the pointers stay valid until FinishFrame.
    if (c->destroyRequested() || !c->gameObject().activeInHierarchy()) continue;
    scene.AwakeComponent(*c);
    if (c->enabled() && c->gameObject().activeInHierarchy()) {
      scene.EnableComponent(*c);
      scene.QueueStart(*c);
    }
  }
}

void SceneLoader::Load(Scene& scene, const Json& document, const std::string& file,
                       const std::function<void()>& beforeWake) {
  if (!document.is_object()) throw ContentError(file + ": a scene file expects a JSON object");
  for (auto it = document.begin(); it != document.end(); ++it) {
    if (it.key() != "objects" && it.key() != "name")
      throw ContentError(file + ": unknown scene field \"" + it.key() +
                         "\" (known: name, objects)");
  }
  const Json& objects = document.contains("objects") ? document["objects"] : Json::array();
  if (!objects.is_array()) throw ContentError(file + ": \"objects\" expects an array");
  scene._file = file;
  Builder b(scene, file);
  std::vector<std::unique_ptr<SceneObject>> built;
  scene._loadDepth++;
  try {
    for (const Json& desc : objects) {
      built.push_back(b.Build(desc, nullptr, Builder::Scope{nullptr, file}, 0));
      b.AddRoot(built.back().get());
    }
    b.ResolveReferences();
  } catch (...) {
    scene._loadDepth--;
    throw;
  }
  scene._loadDepth--;
  // Building and resolving have succeeded by now, so a bad document throws without beforeWake
  // being called. The new objects are not among the scene's roots yet.
  if (beforeWake) beforeWake();
  // The roots are all in place before the first Awake runs, so it can find the others.
  for (auto& o : built) scene.AdoptRoot(std::move(o), scene._roots.size());
  Finish(scene, b.created());
  // A loaded scene gets its Starts here; an instantiated template leaves them for the next
  // RunStarts.
  scene.RunStarts();
}

SceneObject& SceneLoader::Instantiate(Scene& scene, std::string_view templateName,
                                      SceneObject* parent, const Json* instanceOverrides) {
  // A copy, because the caller's JSON is const and the template name has to be written into it,
  // replacing one it may already hold.
  Json desc = instanceOverrides ? *instanceOverrides : Json::object();
  if (!desc.is_object())
    throw ContentError("Instantiate(\"" + std::string(templateName) +
                       "\"): overrides expect an object");
  desc["template"] = std::string(templateName);
  std::string file = "Instantiate(\"" + std::string(templateName) + "\")";
  Builder b(scene, file);
  std::unique_ptr<SceneObject> built;
  scene._loadDepth++;
  try {
    built = b.Build(desc, parent, Builder::Scope{nullptr, file}, 0);
    b.AddRoot(built.get());
    b.ResolveReferences();
  } catch (...) {
    scene._loadDepth--;
    throw;
  }
  scene._loadDepth--;
  SceneObject& ref = *built;
  if (parent) {
    // Adopted before Finish, so that Awake sees the parent, and an inactive parent keeps the new
    // components asleep.
    parent->AdoptChild(std::move(built), parent->_children.size());
  } else {
    scene.AdoptRoot(std::move(built), scene._roots.size());
  }
  Finish(scene, b.created());
  return ref;
}

SceneObject& SceneLoader::InstantiateDescription(Scene& scene, const DataValue& description,
                                                 SceneObject* parent, const std::string& file) {
  const Json desc = ParseJson(DataFile::Compact(description), file);
  Builder b(scene, file);
  std::unique_ptr<SceneObject> built;
  scene._loadDepth++;
  try {
    // A plain description is its own scope, so its relative references stay inside it, while an
    // instance's outer fields resolve among the new roots and the scene. A value that is not an
    // object contains no "template" and is refused by BuildRooted.
    built = desc.contains("template") ? b.Build(desc, parent, Builder::Scope{nullptr, file}, 0)
                                      : b.BuildRooted(desc, parent);
    b.AddRoot(built.get());
    b.ResolveReferences();
  } catch (...) {
    scene._loadDepth--;
    throw;
  }
  scene._loadDepth--;
  SceneObject& ref = *built;
  if (parent) {
    parent->AdoptChild(std::move(built), parent->_children.size());
  } else {
    scene.AdoptRoot(std::move(built), scene._roots.size());
  }
  Finish(scene, b.created());
  return ref;
}

// Builds and resolves without calling Finish, so the components are not registered, awoken or
// started by it. Accepts a scene document with "objects" or a single description.
void SceneLoader::BuildOnly(Scene& scene, const DataValue& document, const std::string& file) {
  const Json doc = ParseJson(DataFile::Compact(document), file);
  Builder b(scene, file);
  // A scene document has to hold what it refers to. For a single description, an unresolved path
  // with a leading slash is passed over.
  b.sceneOutside = !(doc.is_object() && doc.contains("objects"));
  std::vector<std::unique_ptr<SceneObject>> built;
  scene._loadDepth++;
  try {
    if (doc.is_object() && doc.contains("objects")) {
      for (auto it = doc.begin(); it != doc.end(); ++it) {
        if (it.key() != "objects" && it.key() != "name")
          throw ContentError(file + ": unknown scene field \"" + it.key() +
                             "\" (known: name, objects)");
      }
      if (!doc["objects"].is_array()) throw ContentError(file + ": \"objects\" expects an array");
      for (const Json& desc : doc["objects"]) {
        built.push_back(b.Build(desc, nullptr, Builder::Scope{nullptr, file}, 0));
        b.AddRoot(built.back().get());
      }
    } else {
      built.push_back(doc.is_object() && doc.contains("template")
                          ? b.Build(doc, nullptr, Builder::Scope{nullptr, file}, 0)
                          : b.BuildRooted(doc, nullptr));
      b.AddRoot(built.back().get());
    }
    b.ResolveReferences();
  } catch (...) {
    scene._loadDepth--;
    throw;
  }
  scene._loadDepth--;
  for (auto& o : built) scene.AdoptRoot(std::move(o), scene._roots.size());
}

Json SceneLoader::ParseJson(std::string_view text, const std::string& file) {
  if (std::string nesting = JsonNestingError(text); !nesting.empty()) {
    throw ContentError(file + ": " + nesting);
  }
  try {
    return Json::parse(text.begin(), text.end());
  } catch (const Json::parse_error& e) {
    // Turn the byte offset into a line and column for the author.
    size_t line = 1, col = 1;
    for (size_t i = 0; i < text.size() && i + 1 < e.byte; ++i) {
      if (text[i] == '\n') {
        line++;
        col = 1;
      } else {
        col++;
      }
    }
    throw ContentError(file + ":" + std::to_string(line) + ":" + std::to_string(col) +
                       ": not valid JSON (" + e.what() + ")");
  } catch (const Json::exception& e) {
    // A number too large for any type, found while parsing.
    throw ContentError(file + ": not valid JSON (" + e.what() + ")");
  }
}

Json SceneLoader::ReadJsonFile(const std::string& path) {
  // Binary mode keeps the file's bytes unchanged, so the offsets in parse errors match the file.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ContentError(path + ": cannot be read");
  std::stringstream ss;
  ss << in.rdbuf();
  return ParseJson(ss.str(), path);
}

// Reads a template on first use and answers from the cache afterwards, so a later edit of the file
// is not seen until ClearTemplateCache. A failed read throws before the insertion and is tried
// again next time.
const Json& SceneLoader::Template(std::string_view name, std::string* fileOut) {
  auto& cache = TemplateCache();
  auto it = cache.find(name);
  if (it == cache.end()) {
    std::string file = SceneManager::FindContentFile("templates", name);
    if (file.empty()) throw ContentError("unknown template \"" + std::string(name) + "\"");
    it = cache.emplace(std::string(name), std::make_pair(file, ReadJsonFile(file))).first;
  }
  if (fileOut) *fileOut = it->second.first;
  return it->second.second;
}

// Ends the life of the references Template has returned; Build copies the description at once and
// keeps none.
void SceneLoader::ClearTemplateCache() {
  TemplateCache().clear();
}

}  // namespace pl
