/*
 * Runs a game world of scenes, objects and behaviours one frame at a time. Scenes own objects
 * through shared pointers, while the tag index, the lists by type and the step lists hold raw
 * pointers, so removal happens in two stages: MarkRemoved runs the handlers and sets flags, and
 * EndOfFrame later clears those lists before the memory goes. Spawning clones a template tree,
 * repoints its references and then activates its behaviours. RunFrame sets the order: physics
 * steps, first frames, frame steps, delayed calls and routines, late steps, then the cleanup.
 * Routines are coroutines whose waits record when the scheduler may resume them.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace engine {

namespace {
// One pointer per thread, so engines on different threads do not see each other. It is null while
// the thread has no engine.
thread_local Engine* gCurrent = nullptr;
// Slack for the "is it due" comparisons. Times built by adding up frame lengths can land a hair
// below the target, and without the slack a call due at 1.0 would slip a whole frame when the
// clock reads 0.9999999.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

Engine* Engine::Current() { return gCurrent; }

// Engines on one thread nest: the new one becomes current and remembers the one before, which the
// destructor puts back. They therefore have to be destroyed in reverse order of construction.
Engine::Engine(EngineOptions options) : random(options.seed), options_(options) {
  previous_ = gCurrent;
  gCurrent = this;
}

// The order matters here: removal handlers run while scenes, modules and the current-engine
// pointer still work, then the lists of raw pointers are emptied alongside their owners. The
// previous engine becomes current last, so handlers still find this one.
Engine::~Engine() {
  // Objects freed from here on (or kept alive elsewhere) are no longer indexed.
  for (auto& [tag, objects] : tagIndex_)
    for (GameObject* o : objects) o->tagSlot_ = GameObject::kNotIndexed;
  tagIndex_.clear();
  typedLists_.clear();
  // Removal handlers for everything still alive, then free objects, then the modules.
  std::vector<Scene*> all = LoadedScenes();
  // Roots are enough because MarkRemoved descends into the children. The object list is copied
  // since a handler may create or move objects while it is walked.
  for (Scene* s : all)
    for (auto& o : std::vector<std::shared_ptr<GameObject>>(s->objects_))
      if (!o->IsRemoved() && !o->transform().Parent()) MarkRemoved(*o);
  // Coroutine frames can hold locals that point at behaviours and objects, so they are destroyed
  // while those still exist.
  for (auto& r : routines_)
    if (r.entry && r.entry->root) r.entry->root.destroy();
  routines_.clear();
  invokes_.clear();
  // Removal handlers may have searched by type again; the objects go now.
  typedLists_.clear();
  behaviours_.clear();
  physicsSteppers_.clear();
  frameSteppers_.clear();
  lateSteppers_.clear();
  firstFrameQueue_.clear();
  graveyard_.clear();
  scenes_.clear();
  persistentScene_.reset();
  deadScenes_.clear();
  templates_.clear();
  moduleOrder_.clear();
  transformListeners_.clear();
  modules_.clear();
  gCurrent = previous_;
}

// ---------------------------------------------------------------- Scenes

Scene::Scene(Engine& engine, int buildIndex, std::string name)
    : engine_(engine), buildIndex_(buildIndex), name_(std::move(name)) {}

Scene::~Scene() = default;

// The scene's list owns the new object, so the returned reference stays good after a removal until
// the end-of-frame cleanup drops it.
GameObject& Scene::CreateObject(std::string name, Transform* parent) {
  auto obj = std::make_shared<GameObject>(std::move(name));
  obj->engine_ = &engine_;
  obj->scene_ = this;
  // While a builder runs, loaded_ is still false, so the object is marked as building and
  // BuildScene activates it later with the rest. In a scene that is already loaded there is no
  // such wait.
  obj->building_ = !loaded_;
  objects_.push_back(obj);
  engine_.JoinSceneList(*obj);
  if (parent) obj->transform().SetParent(parent, false);
  return *obj;
}

std::vector<GameObject*> Scene::RootObjects() const {
  std::vector<GameObject*> out;
  for (auto& o : objects_)
    if (!o->IsRemoved() && !o->transform().Parent()) out.push_back(o.get());
  return out;
}

// Registering an index again replaces its earlier entry. A negative loadFrames becomes 0, which
// LoadSceneOnTop treats as "build inside the call".
void Engine::RegisterScene(int buildIndex, std::string name, SceneBuilder builder, int loadFrames) {
  sceneBuilders_[buildIndex] = {std::move(name), std::move(builder)};
  loadFrames_[buildIndex] = std::max(loadFrames, 0);
}

// Makes an empty scene without running a builder. It counts as loaded at once and becomes the
// active scene, so new objects without a parent go into it.
Scene& Engine::CreateScene(std::string name, int buildIndex) {
  scenes_.push_back(std::make_unique<Scene>(*this, buildIndex, std::move(name)));
  Scene& s = *scenes_.back();
  s.loaded_ = true;
  activeScene_ = &s;
  return s;
}

void Engine::BuildScene(Scene& scene) {
  auto it = sceneBuilders_.find(scene.buildIndex_);
  // Templates are appended to templates_, so whatever lies past this count after the builder
  // returns was made by it. With 5 before and 8 after, the last 3 move to the scene.
  const size_t templatesBefore = templates_.size();
  if (it != sceneBuilders_.end() && it->second.second) it->second.second(scene);
  // The templates the builder made belong to the scene: a scene opened again and again (the
  // level select, the menu) frees what each visit made.
  if (templates_.size() > templatesBefore) {
    auto first = templates_.begin() + static_cast<std::ptrdiff_t>(templatesBefore);
    scene.templates_.insert(scene.templates_.end(), std::make_move_iterator(first),
                            std::make_move_iterator(templates_.end()));
    templates_.erase(first, templates_.end());
  }
  // Must be set before the handlers below run: objects they create in this scene would otherwise
  // be marked as building, and searches by tag or type would skip the scene.
  scene.loaded_ = true;
  // Creation handlers run once the whole scene exists, in creation order.
  auto objects = scene.objects_;
  // Walks a copy because handlers may add objects. Roots go first, and FinishBuilding clears the
  // flag for the whole tree beneath each; the second pass picks up those still flagged, such as a
  // child whose parent lies in another scene.
  for (auto& o : objects)
    if (o->building_ && !o->transform().Parent()) FinishBuilding(*o);
  for (auto& o : objects)
    if (o->building_) FinishBuilding(*o);
  // Objects the builder put under parents in other scenes moved there with their parent's scene.
  for (Scene* other : LoadedScenes())
    if (other != &scene)
      for (auto& o : std::vector<std::shared_ptr<GameObject>>(other->objects_))
        if (o->building_ && !o->IsRemoved()) FinishBuilding(*o);
}

// Only notes the request. EndOfFrame carries it out after the frame's removals, and a later call
// in the same frame replaces an earlier one. A negative index means that nothing is pending.
void Engine::LoadScene(int buildIndex) { pendingLoad_ = buildIndex; }

// Closes the scenes that are not persistent before building the new one, so their removal handlers
// run before the builder. The old scenes stay in memory until the end-of-frame cleanup. An index
// without a registration gives an empty scene called "Scene".
Scene& Engine::LoadSceneNow(int buildIndex) {
  for (auto& s : std::vector<Scene*>(LoadedScenes()))
    if (!s->persistent_) UnloadScene(s);
  auto it = sceneBuilders_.find(buildIndex);
  std::string name = it != sceneBuilders_.end() ? it->second.first : "Scene";
  scenes_.push_back(std::make_unique<Scene>(*this, buildIndex, name));
  Scene& s = *scenes_.back();
  activeScene_ = &s;
  BuildScene(s);
  return s;
}

// Returns a handle whose progress and isDone are updated by EndOfFrame. An index that was not
// registered gets 2 load frames. With 0 the scene exists when this returns, yet the request is
// still queued so that its completion callbacks run at the end of the frame.
std::shared_ptr<SceneLoad> Engine::LoadSceneOnTop(int buildIndex) {
  auto op = std::make_shared<SceneLoad>();
  op->buildIndex = buildIndex;
  auto frames = loadFrames_.find(buildIndex);
  const int loadFrames = frames != loadFrames_.end() ? frames->second : 2;
  if (loadFrames == 0) {
    op->scene = &BuildOnTop(buildIndex);
    op->progress = 1.0f;
    op->isDone = true;
  }
  topLoads_.push_back({op, loadFrames});
  return op;
}

Scene& Engine::BuildOnTop(int buildIndex) {
  auto it = sceneBuilders_.find(buildIndex);
  std::string name = it != sceneBuilders_.end() ? it->second.first : "Scene";
  scenes_.push_back(std::make_unique<Scene>(*this, buildIndex, name));
  Scene& s = *scenes_.back();
  Scene* previousActive = activeScene_;
  activeScene_ = &s;  // objects its builder creates go into it
  BuildScene(s);
  // Give the active scene back unless a handler chose another or closed the previous one.
  if (activeScene_ == &s && previousActive && previousActive->loaded_) activeScene_ = previousActive;
  return s;
}

// Removal handlers run while the scene still counts as loaded. After that it leaves scenes_ and
// waits in deadScenes_, because pointers to it and its objects may still be in use further up the
// call stack; EndOfFrame frees it.
void Engine::UnloadScene(Scene* scene) {
  if (!scene) return;
  for (auto& o : std::vector<std::shared_ptr<GameObject>>(scene->objects_))
    if (!o->IsRemoved() && !o->transform().Parent()) MarkRemoved(*o);
  scene->loaded_ = false;
  for (auto it = scenes_.begin(); it != scenes_.end(); ++it) {
    if (it->get() == scene) {
      deadScenes_.push_back(std::move(*it));
      scenes_.erase(it);
      break;
    }
  }
  // With the active scene gone, the oldest remaining one takes over. If none is left, the next
  // object created without a parent makes a new scene.
  if (activeScene_ == scene) activeScene_ = scenes_.empty() ? nullptr : scenes_.front().get();
}

void Engine::SetActiveScene(Scene* scene) {
  if (scene && scene->loaded_) activeScene_ = scene;
}

// The persistent scene comes last, after the others in load order. LoadedSceneRank counts in the
// same order, so the two must change together.
std::vector<Scene*> Engine::LoadedScenes() const {
  std::vector<Scene*> out;
  for (auto& s : scenes_)
    if (s->loaded_) out.push_back(s.get());
  if (persistentScene_) out.push_back(persistentScene_.get());
  return out;
}

Scene* Engine::FindScene(std::string_view name) const {
  for (auto& s : scenes_)
    if (s->loaded_ && s->name_ == name) return s.get();
  return nullptr;
}

// Moves the whole tree the object belongs to, starting from its topmost parent, into a scene that
// LoadSceneNow does not unload. A root without a scene, such as a template, is left alone, and so
// is one that was moved before.
void Engine::KeepAcrossLoads(GameObject& object) {
  GameObject* root = &object;
  while (root->transform().Parent()) root = &root->transform().Parent()->gameObject();
  if (!persistentScene_) {
    persistentScene_ = std::make_unique<Scene>(*this, -2, "KeptAcrossLoads");
    persistentScene_->loaded_ = true;
    persistentScene_->persistent_ = true;
  }
  if (!root->scene_ || root->scene_ == persistentScene_.get()) return;
  MoveTree(*root, persistentScene_.get());
}

// Moves each object of the tree from whichever scene lists it. Children are pushed before the
// scene check, so a parent already in the target scene does not stop its children from being
// moved.
void Engine::MoveTree(GameObject& root, Scene* to) {
  std::vector<GameObject*> stack{&root};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    for (Transform* c : g->transform().Children()) stack.push_back(&c->gameObject());
    Scene* from = g->scene_;
    if (!from || from == to) continue;
    auto it = std::find_if(from->objects_.begin(), from->objects_.end(), [g](auto& p) { return p.get() == g; });
    if (it == from->objects_.end()) continue;
    // The shared pointer is copied into the new list before the old entry is erased, otherwise the
    // object could be freed in between.
    to->objects_.push_back(*it);
    from->objects_.erase(it);
    g->scene_ = to;
    // The object now sits at the end of its new list, so it takes a fresh number. Ordered searches
    // rely on sceneOrder_ rising along each scene's list.
    g->sceneOrder_ = nextSceneOrder_++;
  }
}

// ---------------------------------------------------------------- Objects

Scene* Engine::SceneForNewObjects() {
  if (!activeScene_) CreateScene("Scene");
  return activeScene_;
}

GameObject& Engine::CreateObject(std::string name, Transform* parent) {
  // A parent's scene wins over the active one, so a child is listed in the same scene as its
  // parent.
  Scene* scene = parent && parent->gameObject().scene() ? parent->gameObject().scene() : SceneForNewObjects();
  return scene->CreateObject(std::move(name), parent);
}

// A template has no scene and does not pass through JoinSceneList, so searches by name, tag or
// type do not meet it. The engine holds a share of it until BuildScene hands it to a scene or the
// engine ends.
Template Engine::CreateTemplate(std::string name) {
  auto t = std::make_shared<GameObject>(std::move(name));
  t->engine_ = this;
  t->isTemplate_ = true;
  templates_.push_back(t);
  return t;
}

GameObject& Engine::CreateTemplateChild(GameObject& templateParent, std::string name) {
  auto t = std::make_shared<GameObject>(std::move(name));
  t->engine_ = this;
  t->isTemplate_ = true;
  GameObject* root = &templateParent;
  while (root->transform().Parent()) root = &root->transform().Parent()->gameObject();
  // Transforms link to their children by plain pointers, so the topmost template object has to own
  // its descendants. They live as long as it does.
  root->templateParts_.push_back(t);
  t->transform().SetParent(&templateParent.transform(), false);
  return *t;
}

// Copies an object and then its children, parents first, without running a handler. The map
// collects pairs of original and clone; RemapReferences needs it complete, since a reference may
// point at an object that is cloned later.
std::shared_ptr<GameObject> Engine::CloneTree(const GameObject& original, Scene* scene, CloneMap& map,
                                              Transform* parent) {
  auto obj = std::make_shared<GameObject>(original.name);
  obj->engine_ = this;
  obj->scene_ = scene;
  obj->building_ = true;
  // The tag has to be copied before JoinSceneList below, which files the clone under the tag it
  // has at that moment.
  obj->tag = original.tag;
  obj->layer_ = original.layer_;
  obj->activeSelf_ = original.activeSelf_;
  obj->activeInHierarchy_ = original.activeSelf_;
  const Transform& ot = original.transform();
  obj->transform_.localPosition_ = ot.localPosition_;
  obj->transform_.localRotation_ = ot.localRotation_;
  obj->transform_.localScale_ = ot.localScale_;
  obj->transform_.mirrored_ = ot.mirrored_;
  scene->objects_.push_back(obj);
  JoinSceneList(*obj);
  if (parent) {
    // Linked directly, so the local position, rotation and scale copied above stay as they are
    // under the new parent.
    obj->transform_.parent_ = parent;
    parent->children_.push_back(&obj->transform_);
    // An object is active only if it and its parent are. A clone with activeSelf_ true under an
    // inactive parent gets false here, and its own children take that value in turn.
    obj->activeInHierarchy_ = obj->activeSelf_ && parent->gameObject().activeInHierarchy_;
  }
  map.Add(const_cast<GameObject*>(&original), obj.get());
  for (auto& b : original.behaviours_) {
    if (b->IsRemoved()) continue;
    RefCopyCount copied;
    auto clone = b->CloneBehaviour();
    clone->owner_ = obj.get();
    // Keeps the number of references the copy took over, so that RemapReferences can compare it
    // with what VisitRefs reports.
    map.Add(b.get(), clone.get(), copied.Held());
    // The reference is taken first because clone is empty after the move. The lists by type are
    // joined last, as they look up the scene through owner_.
    Behaviour& joined = *clone;
    obj->behaviours_.push_back(std::move(clone));
    JoinTypedLists(joined);
  }
  for (Transform* c : ot.children_) CloneTree(c->gameObject(), scene, map, &obj->transform_);
  return obj;
}

namespace {
// Repoints every reference into the original at the clone's counterpart and counts the
// references that held a target.
class CloneRemap : public RefVisitor {
 public:
  explicit CloneRemap(const CloneMap& map) : map_(map) {}
  // Held slots are counted before the target is looked up, so one that holds a reference but
  // yields no target still counts. When the map gives back the same object, the slot is left as it
  // is.
  void Visit(const RefSlot& ref) override {
    if (ref.Held()) ++held;
    Lifetime* target = ref.Target();
    if (!target) return;
    Lifetime* mapped = map_.Map(target);
    if (mapped != target) ref.Set(mapped);
  }
  int held = 0;

 private:
  const CloneMap& map_;
};
}  // namespace

// Has to run after the whole tree is cloned and before FinishBuilding, so that handlers see
// references into the clone. If a copy took over 3 held references and VisitRefs names only 2, the
// log reports 1 that still points at the original.
void Engine::RemapReferences(const GameObject& original, const CloneMap& map) {
  for (const CloneMap::ClonedBehaviour& b : map.Behaviours()) {
    CloneRemap remap(map);
    b.clone->VisitRefs(remap);
    // A reference the copy took over but the list did not name still points into the original.
    if (remap.held < b.refsCopied)
      log.Error("Spawning \"" + original.name + "\": " + b.clone->TypeName() + " on \"" + b.clone->gameObject().name +
                "\" keeps " + std::to_string(b.refsCopied - remap.held) +
                " reference(s) that its VisitRefs does not list; they still point at the original");
  }
}

// Activates a finished tree, parents before children and siblings in order. Children go on the
// stack in reverse so that the first one is popped first.
void Engine::FinishBuilding(GameObject& root) {
  std::vector<GameObject*> order;
  std::vector<GameObject*> stack{&root};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    order.push_back(g);
    auto& ch = g->transform().Children();
    for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(&(*it)->gameObject());
  }
  // Cleared for the whole tree before the first handler runs, so BuildScene's later passes do not
  // take these objects a second time.
  for (GameObject* g : order) g->building_ = false;
  for (GameObject* g : order) {
    if (g->IsRemoved() || !g->activeInHierarchy_) continue;
    // Handlers may add or remove behaviours, so a copy is walked and the conditions are tested
    // again before each activation: one OnCreate can switch off or remove its own object.
    auto list = g->behaviours_;
    for (auto& b : list)
      if (!b->IsRemoved() && g->activeInHierarchy_ && !g->IsRemoved()) ActivateBehaviour(*b);
  }
}

// The clone has no parent, so its local position is also its world position. Placement and
// references are settled before FinishBuilding lets the first handler run.
GameObject& Engine::Spawn(const GameObject& original, Vec2 position, float rotation) {
  CloneMap map;
  auto root = CloneTree(original, SceneForNewObjects(), map, nullptr);
  root->transform_.localPosition_ = position;
  root->transform_.localRotation_ = rotation;
  RemapReferences(original, map);
  FinishBuilding(*root);
  return *root;
}

GameObject& Engine::Spawn(const Template& original, Vec2 position, float rotation) {
  return Spawn(*original, position, rotation);
}

GameObject& Engine::Spawn(const Template& original, Transform* parent) {
  // Without a parent or a position, the clone appears where the template's own transform stands.
  if (!parent) return Spawn(*original, original->transform().LocalPosition(), original->transform().LocalRotation());
  return SpawnUnder(original, parent, nullptr, 0.0f);
}

GameObject& Engine::Spawn(const Template& original, Vec2 position, float rotation, Transform* parent) {
  if (!parent) return Spawn(*original, position, rotation);
  return SpawnUnder(original, parent, &position, rotation);
}

// A null worldPosition keeps the template's local placement under the parent, and worldRotation is
// then ignored. The caller gets a reference even when the parent is already removed; that clone is
// marked removed too, and its OnRemove is skipped because its behaviours were not created.
GameObject& Engine::SpawnUnder(const Template& original, Transform* parent, const Vec2* worldPosition,
                               float worldRotation) {
  CloneMap map;
  Scene* scene = parent->gameObject().scene() ? parent->gameObject().scene() : SceneForNewObjects();
  auto root = CloneTree(*original, scene, map, parent);
  if (worldPosition) {
    // Placed before any handler runs, keeping the world position under the parent.
    root->transform_.SetPosition(*worldPosition);
    root->transform_.SetRotation(worldRotation);
  }
  RemapReferences(*original, map);
  // Under a parent that is already removed the clone goes with it, before any handler runs.
  if (parent->gameObject().IsRemoved()) {
    MarkRemoved(*root);
    return *root;
  }
  FinishBuilding(*root);
  return *root;
}

// May be called repeatedly for the same behaviour. OnCreate runs the first time only, OnEnable
// once per switch from off to on, and OnFirstFrame is merely queued here for RunFirstFrames.
void Engine::ActivateBehaviour(Behaviour& b) {
  GameObject& o = *b.owner_;
  if (b.removed_ || o.IsRemoved() || !o.activeInHierarchy_) return;
  if (!b.created_) {
    // Set before OnCreate, so a handler that activates the same behaviour again does not repeat
    // it. The step lists can be joined this early because the step loops skip a behaviour until it
    // has started.
    b.created_ = true;
    behaviours_.push_back(&b);
    physicsSteppers_.push_back(&b);
    frameSteppers_.push_back(&b);
    lateSteppers_.push_back(&b);
    b.OnCreate();
    // OnCreate may have removed or deactivated the object, in which case OnEnable must not follow.
    if (b.removed_ || o.IsRemoved() || !o.activeInHierarchy_) return;
  }
  if (b.enabled_ && !b.enabledCalled_) {
    b.enabledCalled_ = true;
    b.OnEnable();
    // Both flags are needed: started_ stops a second first frame after a later re-enable, and
    // firstFrameQueued_ stops a double entry while the first is still waiting.
    if (!b.started_ && !b.firstFrameQueued_ && !b.removed_) {
      b.firstFrameQueued_ = true;
      firstFrameQueue_.push_back(&b);
    }
  }
}

// OnDisable runs only if OnEnable did, which keeps the two paired. Routines and delayed calls are
// just flagged, so this may be called from inside one of them; the empty name matches every
// delayed call of the owner.
void Engine::DeactivateBehaviour(Behaviour& b) {
  if (b.enabledCalled_) {
    b.enabledCalled_ = false;
    b.OnDisable();
  }
  StopRoutinesOf(&b);
  CancelInvoke(&b, {});
}

// Runs the removal for an object and its subtree but frees nothing. For each object its behaviours
// are told first, then the modules, then its children follow. Code that holds a reference can go
// on using it until the end-of-frame cleanup.
void Engine::MarkRemoved(GameObject& object) {
  if (object.removed_) return;
  // Set before the handlers run, so one that removes the same object again returns at the top.
  object.removed_ = true;
  // Detach from a live parent at once so child lists no longer show it.
  if (Transform* p = object.transform_.parent_; p && !p->owner_->removed_) {
    auto& sib = p->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), &object.transform_), sib.end());
    object.transform_.parent_ = nullptr;
  }
  auto list = object.behaviours_;
  for (auto& b : list) {
    if (b->removed_) continue;
    DeactivateBehaviour(*b);
    // A behaviour that was not created, for example on an object that stayed inactive, gets no
    // OnRemove.
    if (b->created_) b->OnRemove();
    b->removed_ = true;
  }
  for (EngineModule* m : moduleOrder_) m->OnObjectRemoved(object);
  auto children = object.transform_.children_;
  for (Transform* c : children) MarkRemoved(*c->owner_);
  // Tells EndOfFrame that there is something to sweep. Frames without a removal skip that walk
  // over the objects.
  compactBehaviours_ = true;
}

// Queues the removal for the end of the frame. Queuing an object twice does no harm, as
// MarkRemoved returns on the second visit, and the weak pointer covers an object freed in the
// meantime.
void Engine::Remove(GameObject& object) {
  if (object.removed_) return;
  pendingRemovals_.push_back(object.weak_from_this());
}

// The delay runs on scaled time, so it stands still while timeScale is 0. Once due, the object
// goes through the ordinary queue and is removed at the end of that same frame.
void Engine::Remove(GameObject& object, float delay) {
  if (object.removed_) return;
  timedRemovals_.push_back({object.weak_from_this(), time.time + delay});
}

void Engine::RemoveNow(GameObject& object) { MarkRemoved(object); }

GameObject* Engine::Find(std::string_view name) const {
  for (Scene* s : LoadedScenes())
    for (auto& o : s->objects_)
      if (!o->removed_ && o->activeInHierarchy_ && o->name == name) return o.get();
  return nullptr;
}

// ---------------------------------------------------------------- Tags

void Engine::JoinSceneList(GameObject& object) {
  object.sceneOrder_ = nextSceneOrder_++;
  if (object.tagSlot_ == GameObject::kNotIndexed) IndexTag(object);
}

// The object remembers its position in the tag's list, so it can be taken out later without a
// search.
void Engine::IndexTag(GameObject& object) {
  auto it = tagIndex_.find(object.tag.str());
  if (it == tagIndex_.end()) it = tagIndex_.emplace(object.tag.str(), std::vector<GameObject*>{}).first;
  object.tagSlot_ = it->second.size();
  it->second.push_back(&object);
}

// Fills the gap with the last entry instead of shifting the rest. From A, B, C, taking out A moves
// C to slot 0 and leaves C, B, so C's stored slot must be updated too.
void Engine::UnindexTag(GameObject& object) {
  if (object.tagSlot_ == GameObject::kNotIndexed) return;
  auto it = tagIndex_.find(object.tag.str());
  if (it != tagIndex_.end() && object.tagSlot_ < it->second.size() && it->second[object.tagSlot_] == &object) {
    std::vector<GameObject*>& list = it->second;
    list[object.tagSlot_] = list.back();
    list[object.tagSlot_]->tagSlot_ = object.tagSlot_;
    list.pop_back();
  }
  object.tagSlot_ = GameObject::kNotIndexed;
}

// Runs after the tag has changed, so the old list has to be found by the previous name. An object
// outside the index stays outside.
void Engine::Retagged(GameObject& object, std::string_view previous) {
  if (object.tagSlot_ == GameObject::kNotIndexed) return;
  auto it = tagIndex_.find(previous);
  if (it != tagIndex_.end() && object.tagSlot_ < it->second.size() && it->second[object.tagSlot_] == &object) {
    std::vector<GameObject*>& list = it->second;
    list[object.tagSlot_] = list.back();
    list[object.tagSlot_]->tagSlot_ = object.tagSlot_;
    list.pop_back();
  }
  IndexTag(object);
}

// Gives a scene's place among the loaded ones, or -1 if it is not loaded. With two scenes open
// they rank 0 and 1 and the persistent scene ranks 2.
int Engine::LoadedSceneRank(const Scene* scene) const {
  if (!scene || !scene->loaded_) return -1;
  int rank = 0;
  for (auto& s : scenes_) {
    if (s.get() == scene) return rank;
    if (s->loaded_) ++rank;
  }
  return scene == persistentScene_.get() ? rank : -1;
}

bool Engine::FindableByTag(const GameObject& o) const {
  return !o.removed_ && o.activeInHierarchy_ && o.scene_ && o.scene_->loaded_;
}

// The first findable object of the tag in the order of a walk over LoadedScenes() and their
// object lists: the lowest scene rank, then the earliest in its scene's list.
GameObject* Engine::FindWithTag(std::string_view tag) const {
  auto it = tagIndex_.find(tag);
  if (it == tagIndex_.end()) return nullptr;
  GameObject* best = nullptr;
  int bestRank = 0;
  for (GameObject* o : it->second) {
    if (!FindableByTag(*o)) continue;
    int rank = LoadedSceneRank(o->scene_);
    if (rank < 0) continue;
    if (!best || rank < bestRank || (rank == bestRank && o->sceneOrder_ < best->sceneOrder_)) {
      best = o;
      bestRank = rank;
    }
  }
  return best;
}

// The index holds objects in no fixed order because removals swap entries, so the result is sorted
// by scene and then by place in the scene.
std::vector<GameObject*> Engine::FindAllWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  auto it = tagIndex_.find(tag);
  if (it == tagIndex_.end()) return out;
  std::vector<std::pair<int, GameObject*>> ranked;
  for (GameObject* o : it->second) {
    if (!FindableByTag(*o)) continue;
    int rank = LoadedSceneRank(o->scene_);
    if (rank >= 0) ranked.push_back({rank, o});
  }
  std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first < b.first : a.second->sceneOrder_ < b.second->sceneOrder_;
  });
  out.reserve(ranked.size());
  for (auto& [rank, o] : ranked) out.push_back(o);
  return out;
}

// ---------------------------------------------------------------- Types

const std::vector<Behaviour*>& Engine::TypedList(std::type_index type, TypeTest test) const {
  auto it = typedLists_.find(type);
  if (it != typedLists_.end()) return it->second.members;
  // The first search for the type: every behaviour now in a scene; later ones join as they come.
  TypedBehaviours& list = typedLists_.emplace(type, TypedBehaviours{test, {}}).first->second;
  auto collect = [&](const Scene& scene) {
    for (auto& o : scene.objects_)
      if (!o->removed_)
        for (auto& b : o->behaviours_)
          if (!b->removed_ && test(b.get())) list.members.push_back(b.get());
  };
  // Takes scenes that are still being built as well. FindableByType hides their behaviours until
  // the scene is loaded.
  for (auto& s : scenes_) collect(*s);
  if (persistentScene_) collect(*persistentScene_);
  return list.members;
}

// Adds a new behaviour to the lists of types already searched for. If no search has been made
// there is nothing to do, since TypedList will find the behaviour itself.
void Engine::JoinTypedLists(Behaviour& b) {
  if (typedLists_.empty()) return;
  const Scene* scene = b.owner_ ? b.owner_->scene_ : nullptr;
  // Only scenes the engine holds: their objects leave the lists before they are freed.
  bool held = scene && scene == persistentScene_.get();
  for (size_t i = 0; !held && scene && i < scenes_.size(); ++i) held = scenes_[i].get() == scene;
  if (!held) return;
  for (auto& [type, list] : typedLists_)
    if (list.test(&b)) list.members.push_back(&b);
}

// Fills order only when it returns true. The rank of the scene, the place of the object in it and
// the slot of the behaviour on the object together tell any two results apart.
bool Engine::FindableByType(const Behaviour& b, FindOrder& order) const {
  const GameObject* o = b.owner_;
  if (b.removed_ || !b.enabled_ || !o || o->removed_ || !o->activeInHierarchy_) return false;
  const int rank = LoadedSceneRank(o->scene_);
  if (rank < 0) return false;
  order.sceneRank = rank;
  order.sceneOrder = o->sceneOrder_;
  order.slot = 0;
  while (order.slot < o->behaviours_.size() && o->behaviours_[order.slot].get() != &b) ++order.slot;
  return true;
}

// ---------------------------------------------------------------- Routines

uint64_t Engine::StartRoutine(Behaviour* owner, Routine routine) {
  if (!routine.Valid() || !owner || owner->removed_) return 0;
  // An inactive object's routines end when it is deactivated, so none may start on one.
  if (!owner->owner_ || !owner->owner_->IsLive() || !owner->owner_->activeInHierarchy_) {
    log.Warning("Routine not started: '" + (owner->owner_ ? owner->owner_->name : std::string()) + "' is inactive");
    return 0;
  }
  RoutineRecord rec;
  rec.entry = std::make_unique<RoutineEntry>();
  rec.entry->root = routine.Release();
  rec.entry->leaf = rec.entry->root;
  rec.entry->engine = this;
  rec.entry->id = nextRoutineId_++;
  rec.entry->root.promise().entry = rec.entry.get();
  rec.owner = owner->weak_from_this();
  rec.ownerRaw = owner;
  // The body may start more routines and make routines_ reallocate. The entry is allocated on its
  // own, so this pointer stays good where a reference to the record would not.
  RoutineEntry* e = rec.entry.get();
  uint64_t id = e->id;
  routines_.push_back(std::move(rec));
  // Runs at once up to its first wait.
  e->leaf.resume();
  if (e->root.done()) e->finished = true;
  return id;
}

// Only sets the flag, because a routine may stop itself and a running coroutine cannot be
// destroyed. The frame is destroyed in a later sweep.
void Engine::StopRoutine(uint64_t id) {
  for (auto& r : routines_)
    if (r.entry && r.entry->id == id) r.entry->finished = true;
}

void Engine::StopRoutinesOf(const Behaviour* owner) {
  for (auto& r : routines_)
    if (r.entry && r.ownerRaw == owner) r.entry->finished = true;
}

// Tests the innermost routine, since that is the one waiting. The frame check comes first, so a
// wait of zero seconds still holds until its resume frame, and a predicate is not called before
// then.
bool Engine::RoutineDue(const RoutineEntry& e) const {
  const auto& p = e.leaf.promise();
  if (time.frameCount < p.resumeFrame) return false;
  switch (p.waitKind) {
    case Routine::WaitKind::Scaled:
      return time.time + kTimeEpsilon >= p.wakeTime;
    case Routine::WaitKind::Realtime:
      return time.unscaledTime + kTimeEpsilon >= p.wakeTime;
    case Routine::WaitKind::Until:
      return p.until ? p.until() : true;
    case Routine::WaitKind::Frame:
    case Routine::WaitKind::None:
      return true;
  }
  return true;
}

// Keeps a weak pointer to tell whether the owner still lives and a raw one for comparing. Names
// need not be unique: cancelling a name cancels all of the owner's calls under it.
void Engine::Invoke(Behaviour* owner, std::string name, float delay, std::function<void()> fn) {
  if (!owner || owner->removed_) return;
  invokes_.push_back({owner->weak_from_this(), owner, std::move(name), time.time + delay, std::move(fn)});
}

void Engine::CancelInvoke(const Behaviour* owner, std::string_view name) {
  for (auto& inv : invokes_)
    if (inv.ownerRaw == owner && (name.empty() || inv.name == name)) inv.cancelled = true;
}

bool Engine::IsInvoking(const Behaviour* owner, std::string_view name) const {
  for (auto& inv : invokes_)
    if (!inv.cancelled && inv.ownerRaw == owner && (name.empty() || inv.name == name)) return true;
  return false;
}

// Has no owner, so the call is made whatever has been removed in the meantime. The delay runs on
// scaled time.
void Engine::After(float delay, std::function<void()> fn) { afters_.push_back({time.time + delay, std::move(fn)}); }

void Engine::RunRoutinesAndInvokes() {
  // Delayed calls first, in the order they were made.
  size_t n = invokes_.size();
  for (size_t i = 0; i < n; ++i) {
    if (invokes_[i].cancelled) continue;
    auto owner = invokes_[i].owner.lock();
    if (!owner || owner->removed_) {
      invokes_[i].cancelled = true;
      continue;
    }
    if (time.time + kTimeEpsilon >= invokes_[i].due) {
      // Marked as used before the call, so IsInvoking no longer reports it and the function can
      // schedule itself again. The function is moved out first because a new Invoke may reallocate
      // the list beneath it.
      invokes_[i].cancelled = true;
      auto fn = std::move(invokes_[i].fn);
      fn();
    }
  }
  std::erase_if(invokes_, [](const InvokeRecord& r) { return r.cancelled; });

  // The entry is erased before its function runs, and the same index is then looked at again. The
  // size is read anew each time, so a call added here that is already due runs in this same pass.
  for (size_t i = 0; i < afters_.size();) {
    if (time.time + kTimeEpsilon >= afters_[i].first) {
      auto fn = std::move(afters_[i].second);
      afters_.erase(afters_.begin() + static_cast<long>(i));
      fn();
    } else {
      ++i;
    }
  }

  // Routines started during this loop already ran to their first wait in StartRoutine, so they are
  // left for the next pass.
  n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    RoutineEntry* e = routines_[i].entry.get();
    if (e->finished) continue;
    auto owner = routines_[i].owner.lock();
    if (!owner || owner->removed_) {
      e->finished = true;
      continue;
    }
    if (!RoutineDue(*e)) continue;
    // The old wait is cleared before resuming; the next await writes its own kind. Resuming the
    // leaf continues the innermost routine, and its parents follow as it ends.
    e->leaf.promise().waitKind = Routine::WaitKind::None;
    e->leaf.resume();
    if (e->root.done()) e->finished = true;
  }
  // Frames are destroyed here, after the loop, when no routine is running any more. The handle is
  // then emptied so that it cannot be destroyed twice.
  for (auto& r : routines_)
    if (r.entry->finished && r.entry->root) {
      r.entry->root.destroy();
      r.entry->root = {};
    }
  std::erase_if(routines_, [](const RoutineRecord& r) { return r.entry->finished; });

  for (size_t i = 0; i < timedRemovals_.size();) {
    auto obj = timedRemovals_[i].object.lock();
    if (!obj || obj->removed_) {
      timedRemovals_.erase(timedRemovals_.begin() + static_cast<long>(i));
    } else if (time.time + kTimeEpsilon >= timedRemovals_[i].due) {
      timedRemovals_.erase(timedRemovals_.begin() + static_cast<long>(i));
      Remove(*obj);
    } else {
      ++i;
    }
  }
}

// ---------------------------------------------------------------- Frame loop

void Engine::RunFirstFrames() {
  while (!firstFrameQueue_.empty()) {
    auto queue = std::move(firstFrameQueue_);
    firstFrameQueue_.clear();
    for (Behaviour* b : queue) {
      // Cleared before the checks: a behaviour disabled before its first frame is dropped here,
      // and enabling it later queues it again.
      b->firstFrameQueued_ = false;
      if (b->removed_ || b->started_ || !b->enabledCalled_) continue;
      b->started_ = true;
      b->OnFirstFrame();
    }
  }
}

// During a step the clock shows fixed time, so time.time and deltaTime are overwritten; RunFrame
// puts the frame's values back afterwards. Behaviours step before the modules.
void Engine::RunPhysicsStep() {
  time.fixedTime += Time::kFixedDeltaTime;
  time.time = time.fixedTime;
  time.deltaTime = Time::kFixedDeltaTime;
  // First frames come before the step; they are not part of it.
  RunFirstFrames();
  time.inPhysicsStep = true;
  // The count is fixed up front, so behaviours added by a handler take part from the next step on.
  // The list is walked by index because it may reallocate.
  size_t n = physicsSteppers_.size();
  for (size_t i = 0; i < n; ++i) {
    Behaviour* b = physicsSteppers_[i];
    if (b->removed_ || !b->enabledCalled_ || !b->started_ || b->skipPhysicsStep_) continue;
    b->OnPhysicsStep();
  }
  for (size_t i = 0; i < moduleOrder_.size(); ++i) moduleOrder_[i]->OnPhysicsStep(Time::kFixedDeltaTime);
  time.inPhysicsStep = false;
}

void Engine::RunFrame(float realDt) {
  inFrame_ = true;
  // A long stall counts as at most kMaxFrameTime, on the unscaled clock as well, which limits how
  // many physics steps one frame must catch up on. A negative length counts as 0.
  float dt = std::clamp(realDt, 0.0f, Time::kMaxFrameTime);
  time.unscaledDeltaTime = dt;
  time.unscaledTime += dt;
  if (onFrameBegin) onFrameBegin();
  for (size_t i = 0; i < moduleOrder_.size(); ++i) moduleOrder_[i]->OnFrameBegin();

  double scaled = static_cast<double>(dt) * time.timeScale;
  double frameTime = frameTime_ + scaled;
  accumulator_ += scaled;
  // Runs as many whole steps as the saved-up time holds and carries the rest over. If a step were
  // 0.02, then 0.05 saved up would give two steps and leave 0.01 for the next frame; a frame may
  // also have none.
  while (accumulator_ + kTimeEpsilon >= Time::kFixedDeltaTime) {
    accumulator_ -= Time::kFixedDeltaTime;
    RunPhysicsStep();
  }
  frameTime_ = frameTime;
  time.time = frameTime_;
  time.deltaTime = static_cast<float>(scaled);

  // Needed even though physics steps do the same: a frame may have had no step, and the steps
  // themselves may have spawned more behaviours.
  RunFirstFrames();
  size_t n = frameSteppers_.size();
  for (size_t i = 0; i < n; ++i) {
    Behaviour* b = frameSteppers_[i];
    if (b->removed_ || !b->enabledCalled_ || !b->started_ || b->skipFrameStep_) continue;
    b->OnFrameStep();
  }
  // Comes after the frame steps and before the late steps, so late steps see what routines moved
  // in this frame.
  RunRoutinesAndInvokes();
  n = lateSteppers_.size();
  for (size_t i = 0; i < n; ++i) {
    Behaviour* b = lateSteppers_[i];
    if (b->removed_ || !b->enabledCalled_ || !b->started_ || b->skipLateStep_) continue;
    b->OnLateStep();
  }
  EndOfFrame();
  for (size_t i = 0; i < moduleOrder_.size(); ++i) moduleOrder_[i]->OnFrameEnd();
  if (onRender) onRender();
  ++time.frameCount;
  inFrame_ = false;
}

void Engine::RunFor(float seconds, float frameDt) {
  int frames = static_cast<int>(std::lround(seconds / frameDt));
  for (int i = 0; i < frames; ++i) RunFrame(frameDt);
}

// Does the work that is not safe while handlers are running, in a fixed order: queued removals,
// the pending scene change, loads on top, and then the freeing of whatever these left behind.
void Engine::EndOfFrame() {
  // A removal handler may queue further removals, so this repeats until none are left and they all
  // happen in this frame.
  while (!pendingRemovals_.empty()) {
    auto list = std::move(pendingRemovals_);
    pendingRemovals_.clear();
    for (auto& weak : list)
      if (auto g = weak.lock()) MarkRemoved(*g);
  }
  if (pendingLoad_ >= 0) {
    int idx = pendingLoad_;
    // Cleared first, so that a LoadScene made by a handler during the load is kept for the next
    // frame.
    pendingLoad_ = -1;
    LoadSceneNow(idx);
  }
  // Scenes loaded on top: built at the end of the frame after the request, done at the end of
  // the frame the scene's load frames run out (one built at once is only notified here).
  // Handlers run here may ask for further loads, which grow the list: walk it by index, and
  // leave loads asked for during this pass to the next frame.
  const size_t loads = topLoads_.size();
  for (size_t i = 0; i < loads; ++i) {
    std::shared_ptr<SceneLoad> op = topLoads_[i].op;
    const int ends = ++topLoads_[i].ends;
    const int frames = topLoads_[i].frames;
    if (!op->isDone) {
      if (ends == 1) {
        op->progress = 0.1f;
        continue;
      }
      if (!op->scene) {
        op->scene = &BuildOnTop(op->buildIndex);
        op->progress = 0.9f;
      }
      // With 2 load frames, the first pass sets 0.1, the second builds the scene and sets 0.9, and
      // the third finishes. With 1 load frame, the second pass both builds and finishes.
      if (ends <= frames) continue;
      op->progress = 1.0f;
      op->isDone = true;
    }
    topLoads_[i].finished = true;
    // Copied because a callback may change the operation's list. The local op keeps the operation
    // alive even if topLoads_ grows.
    auto callbacks = op->completed;
    for (auto& cb : callbacks) cb(*op);
  }
  std::erase_if(topLoads_, [](const PendingTopLoad& t) { return t.finished; });

  // Behaviours whose step handlers do nothing leave the step lists for good.
  std::erase_if(physicsSteppers_, [](Behaviour* b) { return b->removed_ || b->skipPhysicsStep_; });
  std::erase_if(frameSteppers_, [](Behaviour* b) { return b->removed_ || b->skipFrameStep_; });
  std::erase_if(lateSteppers_, [](Behaviour* b) { return b->removed_ || b->skipLateStep_; });
  // Removed routines' frames go before the behaviours and objects they point into.
  for (auto& r : routines_)
    if (r.entry->finished && r.entry->root) {
      r.entry->root.destroy();
      r.entry->root = {};
    }
  std::erase_if(routines_, [](const RoutineRecord& r) { return r.entry->finished; });

  // Removed behaviours, and those of unloaded scenes, leave the lists by type before any of
  // them is freed below.
  if ((compactBehaviours_ || !deadScenes_.empty()) && !typedLists_.empty()) {
    std::vector<const Scene*> dead;
    for (auto& s : deadScenes_) dead.push_back(s.get());
    for (auto& [type, list] : typedLists_)
      std::erase_if(list.members, [&](Behaviour* b) {
        return b->removed_ || b->owner_->removed_ ||
               std::find(dead.begin(), dead.end(), b->owner_->scene_) != dead.end();
      });
  }
  if (compactBehaviours_) {
    compactBehaviours_ = false;
    std::erase_if(behaviours_, [](Behaviour* b) { return b->removed_; });
    std::erase_if(firstFrameQueue_, [](Behaviour* b) { return b->removed_; });
    for (Scene* s : LoadedScenes()) {
      for (auto& o : s->objects_) {
        // The graveyard holds a share of each removed object, so none is freed until the lists are
        // clean and the links between them are cut.
        if (o->removed_) graveyard_.push_back(o);
        else std::erase_if(o->behaviours_, [](auto& b) { return b->removed_; });
      }
      std::erase_if(s->objects_, [](auto& o) { return o->removed_; });
    }
    for (auto& s : deadScenes_)
      for (auto& o : s->objects_) graveyard_.push_back(o);
  }
  // Unlink removed children from removed parents before freeing.
  for (auto& o : graveyard_) {
    // The tag index holds plain pointers, so the object has to leave it before it can be freed.
    UnindexTag(*o);
    o->transform_.children_.clear();
    o->transform_.parent_ = nullptr;
  }
  graveyard_.clear();
  // An object of an unloaded scene that something still holds leaves the index with its scene.
  for (auto& s : deadScenes_)
    for (auto& o : s->objects_) UnindexTag(*o);
  deadScenes_.clear();
}

// ---------------------------------------------------------------- Routine promise

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(Handle h) noexcept {
  auto& p = h.promise();
  if (p.parent) {
    if (p.entry) p.entry->leaf = p.parent;
    return p.parent;
  }
  if (p.entry) p.entry->finished = true;
  return std::noop_coroutine();
}

// Starts the child at once inside the same entry. If A awaits B, the leaf becomes B and the
// scheduler checks B's waits; when B ends, the leaf goes back to A.
std::coroutine_handle<> Routine::ChildAwaiter::await_suspend(Handle parentHandle) noexcept {
  auto& pp = parentHandle.promise();
  auto& cp = child.handle_.promise();
  cp.entry = pp.entry;
  cp.parent = parentHandle;
  if (pp.entry) pp.entry->leaf = child.handle_;
  return child.handle_;
}

namespace {
// A routine resumed outside the scheduler has no entry, so no engine of its own: the running one.
Engine& EngineOf(RoutineEntry* e) { return e && e->engine ? *e->engine : *Engine::Current(); }
}  // namespace

// Both conditions must hold before the routine goes on: the scaled clock reaches wakeTime and the
// frame count reaches resumeFrame. Waiting 0.5 at time 2.0 sets wakeTime to 2.5.
Routine::promise_type::SuspendAwaiter Routine::promise_type::await_transform(Wait w) {
  Engine& eng = EngineOf(entry);
  waitKind = WaitKind::Scaled;
  wakeTime = eng.time.time + static_cast<double>(w.seconds);
  resumeFrame = eng.NextFrameCount();
  return {};
}

// Uses the unscaled clock, so this wait goes on running while timeScale is 0.
Routine::promise_type::SuspendAwaiter Routine::promise_type::await_transform(WaitRealtime w) {
  Engine& eng = EngineOf(entry);
  waitKind = WaitKind::Realtime;
  wakeTime = eng.time.unscaledTime + static_cast<double>(w.seconds);
  resumeFrame = eng.NextFrameCount();
  return {};
}

Routine::promise_type::SuspendAwaiter Routine::promise_type::await_transform(NextFrame) {
  Engine& eng = EngineOf(entry);
  waitKind = WaitKind::Frame;
  resumeFrame = eng.NextFrameCount();
  return {};
}

// The predicate is asked once per scheduler pass from the resume frame on, so what it captures
// must stay valid until the wait ends.
Routine::promise_type::SuspendAwaiter Routine::promise_type::await_transform(WaitUntil w) {
  Engine& eng = EngineOf(entry);
  waitKind = WaitKind::Until;
  until = std::move(w.predicate);
  resumeFrame = eng.NextFrameCount();
  return {};
}

}  // namespace engine
