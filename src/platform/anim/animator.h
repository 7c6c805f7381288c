#pragma once
// The animation controller of a character, a dog or a driver: named parameters that game code
// sets, a small state machine whose transitions read them, and inverse-kinematics goals that
// pull hands and feet to targets during the IK pass.
//
// Parameters (bool, trigger, float, int) are looked up by name. The ones listed in `parameters`
// start at their default; any other is created by its first set, with the type of that set.
// Setting or reading a parameter as another type than its own is refused with a log line.
// A trigger stays set until a transition that tests it fires (which consumes it) or until
// resetTrigger; getBool reads whether it is still pending.
//
// States play one clip each. Once per frame (AnimationSystem) the current state's time advances
// by the frame time x `speed` x the state's speed, then the first transition whose conditions
// all hold fires: transitions from any state ("from" empty) are tried first, then those of the
// current state, in file order. At most one transition fires per frame. play() switches at once.
//
// Swings: the limbs the current state's clip swings (AnimationClip::swings) are posed after each
// advance, from the rest pose they had when first swung; a limb the current clip does not swing
// is at rest.
//
// IK: after the frame's updates the system calls onAnimatorIK(0) on every active component of
// the animator's object. Goals and hints set there are applied to the limbs of the rig (objects
// under the animator named as HumanBodyBones, see avatar.h) right after those calls. Every
// weight is cleared before the callbacks, so a goal holds only while something keeps setting it.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/animation_clip.h"
#include "platform/anim/avatar.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"

namespace qz {

class Transform;

enum class AnimatorParameterType { Float, Int, Bool, Trigger };
QZ_ENUM(AnimatorParameterType, "Float", "Int", "Bool", "Trigger");

// A parameter the controller declares, with its starting value (bools and triggers: non-zero).
struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Float;
  float defaultValue = 0.f;
};
QZ_RECORD(AnimatorParameter) {
  r.field("name", &AnimatorParameter::name);
  r.field("type", &AnimatorParameter::type);
  r.field("defaultValue", &AnimatorParameter::defaultValue);
}

struct AnimatorState {
  std::string name;
  AnimationClip clip;
  float speed = 1.f;
};
QZ_RECORD(AnimatorState) {
  r.field("name", &AnimatorState::name);
  r.field("clip", &AnimatorState::clip);
  r.field("speed", &AnimatorState::speed);
}

// If / IfNot test bools and triggers; the others compare floats and ints with `threshold`.
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };
QZ_ENUM(AnimatorConditionMode, "If", "IfNot", "Greater", "Less", "Equals", "NotEqual");

struct AnimatorCondition {
  std::string parameter;
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  float threshold = 0.f;
};
QZ_RECORD(AnimatorCondition) {
  r.field("parameter", &AnimatorCondition::parameter);
  r.field("mode", &AnimatorCondition::mode);
  r.field("threshold", &AnimatorCondition::threshold);
}

struct AnimatorTransition {
  std::string from;  // empty: from any other state
  std::string to;
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;  // also wait until the state's clip has played `exitTime` of itself
  float exitTime = 1.f;      // in clip lengths
};
QZ_RECORD(AnimatorTransition) {
  r.field("from", &AnimatorTransition::from);
  r.field("to", &AnimatorTransition::to);
  r.field("conditions", &AnimatorTransition::conditions);
  r.field("hasExitTime", &AnimatorTransition::hasExitTime);
  r.field("exitTime", &AnimatorTransition::exitTime);
}

class Animator : public Component {
 public:
  // ---- scene-configured ----
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;
  std::string defaultState;  // empty: the first state
  float speed = 1.f;
  bool unscaledTime = false;  // keep playing while the game is paused (menus)

  ~Animator() override;

  void awake() override;
  void onEnable() override;  // (re)enters the default state; parameters keep their values
  void onDisable() override;

  // ---- parameters ----
  void setBool(std::string_view name, bool value);
  bool getBool(std::string_view name) const;
  void setTrigger(std::string_view name);
  void resetTrigger(std::string_view name);
  void setFloat(std::string_view name, float value);
  float getFloat(std::string_view name) const;
  void setInteger(std::string_view name, int value);
  int getInteger(std::string_view name) const;
  bool hasParameter(std::string_view name) const;
  // Text forms for buttons and callback lists.
  void setTriggerByName(const std::string& name) { setTrigger(name); }
  void resetTriggerByName(const std::string& name) { resetTrigger(name); }

  // ---- states ----
  // Switches to the state now, at `normalizedTime` clip lengths in; an unknown name is refused.
  void play(std::string_view stateName, float normalizedTime = 0.f);
  void playByName(const std::string& stateName) { play(stateName); }
  // "" while the controller has no states.
  const std::string& currentStateName() const;
  bool isInState(std::string_view stateName) const { return currentStateName() == stateName; }
  const AnimationClip* currentClip() const;
  float stateTime() const { return stateTime_; }  // seconds in the current state
  // Clip lengths played in the current state (grows past 1 for looping clips).
  float normalizedTime() const;
  bool hasState(std::string_view stateName) const { return findState(stateName) >= 0; }

  // Advances the state machine by `dt` seconds of its clock (the AnimationSystem calls it).
  void advance(float dt);

  // ---- IK (set from onAnimatorIK) ----
  void setIKPosition(AvatarIKGoal goal, const Vector3& position);
  void setIKPositionWeight(AvatarIKGoal goal, float weight);
  void setIKRotation(AvatarIKGoal goal, const Quaternion& rotation);
  void setIKRotationWeight(AvatarIKGoal goal, float weight);
  void setIKHintPosition(AvatarIKHint hint, const Vector3& position);
  void setIKHintPositionWeight(AvatarIKHint hint, float weight);
  Vector3 getIKPosition(AvatarIKGoal goal) const { return goals_[index(goal)].position; }
  float getIKPositionWeight(AvatarIKGoal goal) const { return goals_[index(goal)].positionWeight; }
  Quaternion getIKRotation(AvatarIKGoal goal) const { return goals_[index(goal)].rotation; }
  float getIKRotationWeight(AvatarIKGoal goal) const { return goals_[index(goal)].rotationWeight; }
  Vector3 getIKHintPosition(AvatarIKHint hint) const { return hints_[index(hint)].position; }
  float getIKHintPositionWeight(AvatarIKHint hint) const { return hints_[index(hint)].weight; }

  // The rig's bone of that name under this object; nullptr when the rig has none.
  Transform* getBoneTransform(HumanBodyBones bone);
  // Finds the rig's bones again (after the rig under the animator was rebuilt).
  void rebind();

  // The IK pass of one frame (the AnimationSystem runs it): puts back the bones the previous
  // pass moved, clears the weights, calls onAnimatorIK(0) on the object's active components,
  // then solves every weighted limb.
  void runIKPass();

 private:
  struct Parameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float f = 0.f;
    int i = 0;
    bool b = false;
  };
  struct Goal {
    Vector3 position{};
    Quaternion rotation{};
    float positionWeight = 0.f;
    float rotationWeight = 0.f;
  };
  struct Hint {
    Vector3 position{};
    float weight = 0.f;
  };
  // A bone's pose before the IK moved it, put back at the next pass.
  struct Moved {
    Ref<GameObject> bone;
    Vector3 localPosition;
    Quaternion localRotation;
  };

  template <typename E>
  static size_t index(E e) { return static_cast<size_t>(e); }
  Parameter* find(std::string_view name);
  const Parameter* find(std::string_view name) const;
  // The parameter to write as `type`, created when missing; nullptr (logged) on a type clash.
  Parameter* writable(std::string_view name, AnimatorParameterType type);
  const Parameter* readable(std::string_view name, AnimatorParameterType type) const;
  int findState(std::string_view name) const;
  bool conditionsHold(const AnimatorTransition& t) const;
  bool tryTransition(const AnimatorTransition& t);
  void enter(int state, float normalizedTime);
  void noteIKSetOutsidePass();
  void bindBones();
  void applySwings();
  void restoreMovedBones();
  void solveLimb(AvatarIKGoal goal);

  std::vector<Parameter> params_;
  const World* trackedIn_ = nullptr;  // the world whose animation pass visits it
  int state_ = -1;
  float stateTime_ = 0.f;

  std::array<Goal, kAvatarIKGoalCount> goals_{};
  std::array<Hint, kAvatarIKHintCount> hints_{};
  std::array<Ref<GameObject>, kHumanBoneCount> bones_{};
  bool bonesBound_ = false;
  bool inIKPass_ = false;
  bool warnedOutsidePass_ = false;
  unsigned warnedLimbs_ = 0;  // goals already reported as missing bones
  std::vector<Moved> moved_;
  // Every limb some state's clip swings, with its rest pose; bound at the first advance.
  struct Swung {
    std::string name;
    Ref<GameObject> bone;
    Quaternion rest;
  };
  std::vector<Swung> swung_;
  bool swingsBound_ = false;
};

}  // namespace qz
