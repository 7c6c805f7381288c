/*
 * Runs a state machine over named clips, then bends limbs towards IK goals. Setters write params_;
 * each advance moves the state's clock, takes at most one transition whose exit time and
 * conditions hold, and poses the bones swung by the clip now current. runIKPass comes after it: it
 * undoes the previous pass, zeroes the weights, lets the object's components set goals in
 * onAnimatorIK and solves each limb that was given weight. Bones are looked up by name below this
 * object and remembered, so swapping them calls for rebind.
 */
#include "platform/anim/animator.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/enabled_list.h"
#include "platform/anim/two_bone_ik.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/math/mathf.h"
#include "platform/reflect/reflect.h"
#include "platform/services/log.h"

namespace qz {

QZ_DESCRIBE(Animator) {
  t.field("parameters", &Animator::parameters);
  t.field("states", &Animator::states);
  t.field("transitions", &Animator::transitions);
  t.field("defaultState", &Animator::defaultState);
  t.field("speed", &Animator::speed);
  t.field("unscaledTime", &Animator::unscaledTime);
  t.method("play", &Animator::playByName);
  t.method("setTrigger", &Animator::setTriggerByName);
  t.method("resetTrigger", &Animator::resetTriggerByName);
  t.method("rebind", &Animator::rebind);
}

namespace {

std::string_view parameterTypeName(AnimatorParameterType type) {
  return qzEnumNames(static_cast<AnimatorParameterType*>(nullptr)).names[static_cast<size_t>(type)];
}

// Searches depth first and leaves out the starting object itself. A match deep under the first
// child therefore wins over a direct child further on. Objects about to be destroyed are passed
// over with everything below them, so a replacement of the same name is found while the old one is
// still there.
Transform* findBelow(Transform& at, std::string_view name) {
  for (Transform* c : at.children()) {
    if (c->gameObject().destroyRequested()) continue;
    if (c->gameObject().name() == name) return c;
    if (Transform* t = findBelow(*c, name)) return t;
  }
  return nullptr;
}

}  // namespace

Animator::~Animator() {
  if (trackedIn_) EnabledList<Animator>::remove(trackedIn_, this);
}

// Copies the declared parameters into params_ and reports setup mistakes. The mistakes are only
// logged: a transition to an unknown state stays in the list and tryTransition turns it down each
// time.
void Animator::awake() {
  for (const AnimatorParameter& p : parameters) {
    if (find(p.name)) {
      Log::warning("Animator {}: parameter '{}' is declared twice; the first one holds", transform().path(), p.name);
      continue;
    }
    Parameter param;
    param.name = p.name;
    param.type = p.type;
    // The default fills all three forms, and the type decides which one is read: 1 gives 1.0, 1
    // and true. A trigger with a default other than 0 thus starts out set.
    param.f = p.defaultValue;
    param.i = Mathf::roundToInt(p.defaultValue);
    param.b = p.defaultValue != 0.f;
    params_.push_back(std::move(param));
  }
  if (!defaultState.empty() && findState(defaultState) < 0)
    Log::error("Animator {}: default state '{}' is not one of its states", transform().path(), defaultState);
  for (const AnimatorTransition& t : transitions) {
    if ((!t.from.empty() && findState(t.from) < 0) || findState(t.to) < 0)
      Log::error("Animator {}: transition '{}' -> '{}' names a state it does not have", transform().path(), t.from,
                 t.to);
    if (t.conditions.empty() && !t.hasExitTime)
      Log::warning("Animator {}: transition '{}' -> '{}' has neither conditions nor an exit time", transform().path(),
                   t.from, t.to);
  }
}

// Each activation starts over at the beginning of the default state, or of the first state when no
// default is named. Parameters keep their values across it. An unknown default leaves state_ at
// -1, and advance then does nothing until play enters a state.
void Animator::onEnable() {
  trackedIn_ = &world();
  EnabledList<Animator>::add(trackedIn_, this);
  const int start = defaultState.empty() ? (states.empty() ? -1 : 0) : findState(defaultState);
  if (start >= 0)
    enter(start, 0.f);
  else
    state_ = -1;
}

void Animator::onDisable() {
  restoreMovedBones();
  if (trackedIn_) EnabledList<Animator>::remove(trackedIn_, this);
  trackedIn_ = nullptr;
}

// ---------------------------------------------------------------- parameters

Animator::Parameter* Animator::find(std::string_view name) {
  for (Parameter& p : params_)
    if (p.name == name) return &p;
  return nullptr;
}

const Animator::Parameter* Animator::find(std::string_view name) const {
  for (const Parameter& p : params_)
    if (p.name == name) return &p;
  return nullptr;
}

// Finds the parameter for a setter, adding it with this type when the name is new, so game code
// may set parameters that were never declared. The types must match exactly: setBool on a trigger
// is refused. The pointer is good only until the next parameter is added, as params_ may then
// move.
Animator::Parameter* Animator::writable(std::string_view name, AnimatorParameterType type) {
  if (name.empty()) {
    Log::error("Animator {}: a parameter needs a name", transform().path());
    return nullptr;
  }
  Parameter* p = find(name);
  if (!p) {
    params_.push_back(Parameter{std::string(name), type});
    return &params_.back();
  }
  if (p->type != type) {
    Log::error("Animator {}: parameter '{}' is of type {}, not {}", transform().path(), name, parameterTypeName(p->type),
               parameterTypeName(type));
    return nullptr;
  }
  return p;
}

// Finds the parameter for a getter. An unknown name gives null without a log line, and the getters
// turn that into false or 0. Unlike writing, reading a trigger as a bool is allowed.
const Animator::Parameter* Animator::readable(std::string_view name, AnimatorParameterType type) const {
  const Parameter* p = find(name);
  if (!p) return nullptr;
  const bool boolLike = type == AnimatorParameterType::Bool &&
                        (p->type == AnimatorParameterType::Bool || p->type == AnimatorParameterType::Trigger);
  if (p->type != type && !boolLike) {
    Log::error("Animator {}: parameter '{}' is of type {}, not {}", transform().path(), name, parameterTypeName(p->type),
               parameterTypeName(type));
    return nullptr;
  }
  return p;
}

void Animator::setBool(std::string_view name, bool value) {
  if (Parameter* p = writable(name, AnimatorParameterType::Bool)) p->b = value;
}

bool Animator::getBool(std::string_view name) const {
  const Parameter* p = readable(name, AnimatorParameterType::Bool);
  return p && p->b;
}

// The trigger stays set until a transition that names it is taken or resetTrigger clears it, so it
// may be set well before the state that waits for it.
void Animator::setTrigger(std::string_view name) {
  if (Parameter* p = writable(name, AnimatorParameterType::Trigger)) p->b = true;
}

void Animator::resetTrigger(std::string_view name) {
  if (Parameter* p = writable(name, AnimatorParameterType::Trigger)) p->b = false;
}

void Animator::setFloat(std::string_view name, float value) {
  if (Parameter* p = writable(name, AnimatorParameterType::Float)) p->f = value;
}

float Animator::getFloat(std::string_view name) const {
  const Parameter* p = readable(name, AnimatorParameterType::Float);
  return p ? p->f : 0.f;
}

void Animator::setInteger(std::string_view name, int value) {
  if (Parameter* p = writable(name, AnimatorParameterType::Int)) p->i = value;
}

int Animator::getInteger(std::string_view name) const {
  const Parameter* p = readable(name, AnimatorParameterType::Int);
  return p ? p->i : 0;
}

bool Animator::hasParameter(std::string_view name) const { return find(name) != nullptr; }

// ---------------------------------------------------------------- states

int Animator::findState(std::string_view name) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return static_cast<int>(i);
  return -1;
}

// The index must be valid, as it isn't checked here. Time is given as a fraction: 0.5 in a clip of
// 2 seconds starts at 1 second. A negative length counts as 0.
void Animator::enter(int state, float normalizedTime) {
  state_ = state;
  stateTime_ = normalizedTime * Mathf::max(0.f, states[size_t(state)].clip.length);
}

void Animator::play(std::string_view stateName, float normalizedTime) {
  const int s = findState(stateName);
  if (s < 0) {
    Log::warning("Animator {}: no state '{}' to play", transform().path(), stateName);
    return;
  }
  enter(s, normalizedTime);
}

// Empty when no state is current. The upper bound is checked as well because states is public and
// may have shrunk since the state was entered.
const std::string& Animator::currentStateName() const {
  static const std::string kNone;
  return state_ >= 0 && size_t(state_) < states.size() ? states[size_t(state_)].name : kNone;
}

const AnimationClip* Animator::currentClip() const {
  return state_ >= 0 && size_t(state_) < states.size() ? &states[size_t(state_)].clip : nullptr;
}

// Not wrapped or capped: a 2-second loop that has run for 5 seconds gives 2.5, so an exit time of
// 2 waits for two full rounds. A clip without length gives 1, which lets exit times up to 1 pass
// at once.
float Animator::normalizedTime() const {
  const AnimationClip* clip = currentClip();
  if (!clip) return 0.f;
  return clip->length > 0.f ? stateTime_ / clip->length : 1.f;
}

// All conditions must hold, and an empty list does. A missing parameter fails its condition
// whatever the mode, even IfNot. If and IfNot fit only bools and triggers, the comparisons only
// numbers; a mismatch counts as not holding.
bool Animator::conditionsHold(const AnimatorTransition& t) const {
  for (const AnimatorCondition& c : t.conditions) {
    const Parameter* p = find(c.parameter);
    if (!p) return false;
    bool holds = false;
    const bool isBool = p->type == AnimatorParameterType::Bool || p->type == AnimatorParameterType::Trigger;
    const float value = p->type == AnimatorParameterType::Int ? float(p->i) : p->f;
    switch (c.mode) {
      case AnimatorConditionMode::If: holds = isBool && p->b; break;
      case AnimatorConditionMode::IfNot: holds = isBool && !p->b; break;
      case AnimatorConditionMode::Greater: holds = !isBool && value > c.threshold; break;
      case AnimatorConditionMode::Less: holds = !isBool && value < c.threshold; break;
      case AnimatorConditionMode::Equals: holds = !isBool && value == c.threshold; break;
      case AnimatorConditionMode::NotEqual: holds = !isBool && value != c.threshold; break;
    }
    if (!holds) return false;
  }
  return true;
}

// Changes nothing unless every test passes, so a trigger survives a transition that is held back
// by its exit time or by another condition.
bool Animator::tryTransition(const AnimatorTransition& t) {
  const int to = findState(t.to);
  if (to < 0) return false;
  if (t.hasExitTime && normalizedTime() < t.exitTime) return false;
  if (!conditionsHold(t)) return false;
  // The triggers that let it through are used up.
  for (const AnimatorCondition& c : t.conditions)
    if (Parameter* p = find(c.parameter); p && p->type == AnimatorParameterType::Trigger) p->b = false;
  enter(to, 0.f);
  return true;
}

// The clock moves first, so exit times are judged with this frame included. Transitions without a
// from state are tried before those of the current state, each group in list order. The former
// skip the current state as target, or one whose conditions keep holding would restart it every
// frame.
void Animator::advance(float dt) {
  if (state_ < 0 || size_t(state_) >= states.size()) return;
  stateTime_ += dt * speed * states[size_t(state_)].speed;
  const std::string current = currentStateName();
  [&] {  // at most one transition
    for (const AnimatorTransition& t : transitions)
      if (t.from.empty() && t.to != current && tryTransition(t)) return;
    for (const AnimatorTransition& t : transitions)
      if (t.from == current && tryTransition(t)) return;
  }();
  applySwings();
}

// Binds the swung bones on the first call, then poses each of them from its rest rotation.
void Animator::applySwings() {
  if (!swingsBound_) {
    swingsBound_ = true;
    for (const AnimatorState& st : states)
      for (const ClipSwing& sw : st.clip.swings) {
        // A bone used by several clips is bound once, so it has a single rest rotation.
        if (std::any_of(swung_.begin(), swung_.end(), [&](const Swung& s) { return s.name == sw.bone; })) continue;
        Transform* t = findBelow(transform(), sw.bone);
        if (!t) {
          Log::warning("Animator {}: clip '{}' swings '{}', which is not below it", transform().path(), st.clip.name,
                       sw.bone);
          continue;
        }
        swung_.push_back({sw.bone, &t->gameObject(), t->localRotation()});
      }
  }
  if (swung_.empty()) return;
  const AnimationClip* clip = currentClip();
  const float at = clip ? clipFraction(*clip, stateTime_) : 0.f;
  for (const Swung& s : swung_) {
    GameObject* bone = s.bone.get();
    if (!bone) continue;
    // Starting from rest each time keeps the swings from adding up, and returns a bone to rest
    // when the current clip doesn't swing it. With 30 degrees and phase 0, a quarter of the clip
    // gives +30, half gives 0 and three quarters give -30.
    Quaternion pose = s.rest;
    if (clip)
      for (const ClipSwing& sw : clip->swings)
        if (sw.bone == s.name)
          pose = pose * Quaternion::angleAxis(sw.degrees * std::sin(2.f * Mathf::PI * (at + sw.phase)), sw.axis);
    bone->transform().setLocalRotation(pose);
  }
}

// ---------------------------------------------------------------- IK

void Animator::noteIKSetOutsidePass() {
  // Warns once per animator, since such a caller would likely repeat it each frame.
  if (inIKPass_ || warnedOutsidePass_) return;
  warnedOutsidePass_ = true;
  Log::warning("Animator {}: IK goals are set from onAnimatorIK; the pass clears them before it calls it",
               transform().path());
}

void Animator::setIKPosition(AvatarIKGoal goal, const Vector3& position) {
  noteIKSetOutsidePass();
  goals_[index(goal)].position = position;
}

void Animator::setIKPositionWeight(AvatarIKGoal goal, float weight) {
  noteIKSetOutsidePass();
  goals_[index(goal)].positionWeight = Mathf::clamp01(weight);
}

void Animator::setIKRotation(AvatarIKGoal goal, const Quaternion& rotation) {
  noteIKSetOutsidePass();
  goals_[index(goal)].rotation = rotation.normalized();
}

void Animator::setIKRotationWeight(AvatarIKGoal goal, float weight) {
  noteIKSetOutsidePass();
  goals_[index(goal)].rotationWeight = Mathf::clamp01(weight);
}

void Animator::setIKHintPosition(AvatarIKHint hint, const Vector3& position) {
  noteIKSetOutsidePass();
  hints_[index(hint)].position = position;
}

void Animator::setIKHintPositionWeight(AvatarIKHint hint, float weight) {
  noteIKSetOutsidePass();
  hints_[index(hint)].weight = Mathf::clamp01(weight);
}

void Animator::bindBones() {
  for (int b = 0; b < kHumanBoneCount; ++b) {
    Transform* t = findBelow(transform(), boneName(static_cast<HumanBodyBones>(b)));
    bones_[size_t(b)] = t ? &t->gameObject() : nullptr;
  }
  bonesBound_ = true;
}

// Binds on first use. A bone that wasn't found stays null and isn't searched for again until
// rebind.
Transform* Animator::getBoneTransform(HumanBodyBones bone) {
  if (!bonesBound_) bindBones();
  GameObject* o = bones_[index(bone)].get();
  return o ? &o->transform() : nullptr;
}

void Animator::rebind() {
  // Has to come before the swings are bound again, or a pose bent by IK would be taken for the
  // rest pose.
  restoreMovedBones();
  bindBones();
  swung_.clear();  // found again, with their new rest poses, at the next advance
  swingsBound_ = false;
}

// Goes backwards so that a bone saved more than once ends at its oldest pose.
void Animator::restoreMovedBones() {
  for (auto it = moved_.rbegin(); it != moved_.rend(); ++it)
    if (GameObject* o = it->bone.get()) {
      o->transform().setLocalPosition(it->localPosition);
      o->transform().setLocalRotation(it->localRotation);
    }
  moved_.clear();
}

// Without the restore, a weight below 1 would creep: each pass would start from the last result
// and move a further part of the way to the goal. Goals count for one pass only, as the weights
// drop to 0, while positions and rotations keep their last values.
void Animator::runIKPass() {
  restoreMovedBones();
  for (Goal& g : goals_) g.positionWeight = g.rotationWeight = 0.f;
  for (Hint& h : hints_) h.weight = 0.f;

  inIKPass_ = true;
  const auto& components = gameObject().components();
  // By index: a callback may add components to this object.
  for (size_t i = 0; i < components.size(); ++i) {
    Component* c = components[i].get();
    if (c->isActiveAndEnabled() && c->started() && (c->typeInfo().callbacks & kOnAnimatorIK)) c->onAnimatorIK(0);
  }
  inIKPass_ = false;

  // A callback may have switched this animator off. onDisable has then already put the bones back,
  // and solving now would leave them bent.
  if (!isActiveAndEnabled()) return;
  for (int g = 0; g < kAvatarIKGoalCount; ++g) solveLimb(static_cast<AvatarIKGoal>(g));
}

void Animator::solveLimb(AvatarIKGoal goalId) {
  const Goal& goal = goals_[index(goalId)];
  if (goal.positionWeight <= 0.f && goal.rotationWeight <= 0.f) return;
  const IKLimb limb = limbOf(goalId);
  Transform* upper = getBoneTransform(limb.upper);
  Transform* lower = getBoneTransform(limb.lower);
  Transform* end = getBoneTransform(limb.end);
  if (!upper || !lower || !end) {
    // One bit per goal, so each incomplete limb is reported once: index 2 uses the value 4.
    const unsigned bit = 1u << index(goalId);
    if (!(warnedLimbs_ & bit)) {
      warnedLimbs_ |= bit;
      Log::warning("Animator {}: its IK goal {} needs the bones {}, {} and {} under it", transform().path(),
                   qzEnumNames(static_cast<AvatarIKGoal*>(nullptr)).names[index(goalId)], boneName(limb.upper),
                   boneName(limb.lower), boneName(limb.end));
    }
    return;
  }
  // Saved before the first write, for restoreMovedBones.
  for (Transform* t : {upper, lower, end})
    moved_.push_back(Moved{&t->gameObject(), t->localPosition(), t->localRotation()});

  if (goal.positionWeight > 0.f) {
    const TwoBoneChain chain{upper->position(), lower->position(), end->position()};
    // The weight shortens the way to the goal: at 0.25 the limb's end aims a quarter of the way
    // from where it is now.
    const Vector3 target = Vector3::lerp(chain.end, goal.position, goal.positionWeight);
    const Hint& hint = hints_[index(limb.hint)];
    const TwoBonePose pose = solveTwoBone(chain, target, hint.position, hint.weight);
    // Read every rotation before writing: in a hierarchy turning the upper bone moves the rest.
    const Quaternion upperRot = pose.upperTurn * upper->rotation();
    const Quaternion lowerRot = pose.lowerTurn * lower->rotation();
    // The end turns along with the lower bone, which keeps the angle between them.
    const Quaternion endRot = pose.lowerTurn * end->rotation();
    // Written from the top down, because moving a parent afterwards would carry along a child
    // already placed.
    upper->setRotation(upperRot);
    lower->setPositionAndRotation(pose.mid, lowerRot);
    end->setPositionAndRotation(pose.end, endRot);
  }
  // Comes last, since the position step writes the end's rotation too. It blends from that result
  // towards the goal.
  if (goal.rotationWeight > 0.f) end->setRotation(Quaternion::slerp(end->rotation(), goal.rotation, goal.rotationWeight));
}

}  // namespace qz
