#pragma once
// The humanoid vocabulary shared by animators, IK and rigs: the four limb goals, the four joint
// hints that pick the way a limb bends, and the bones a rig may name.
//
// A rig names its bones by giving objects under the animator the bone's name ("LeftUpperArm",
// "LeftLowerArm", "LeftHand"...); the animator finds them there.
#include <array>
#include <string_view>

#include "platform/reflect/field_codec.h"

namespace qz {

enum class AvatarIKGoal { LeftFoot, RightFoot, LeftHand, RightHand };
QZ_ENUM(AvatarIKGoal, "LeftFoot", "RightFoot", "LeftHand", "RightHand");

enum class AvatarIKHint { LeftKnee, RightKnee, LeftElbow, RightElbow };
QZ_ENUM(AvatarIKHint, "LeftKnee", "RightKnee", "LeftElbow", "RightElbow");

enum class HumanBodyBones {
  Hips,
  Spine,
  Chest,
  Neck,
  Head,
  LeftShoulder,
  LeftUpperArm,
  LeftLowerArm,
  LeftHand,
  RightShoulder,
  RightUpperArm,
  RightLowerArm,
  RightHand,
  LeftUpperLeg,
  LeftLowerLeg,
  LeftFoot,
  RightUpperLeg,
  RightLowerLeg,
  RightFoot,
};
QZ_ENUM(HumanBodyBones, "Hips", "Spine", "Chest", "Neck", "Head", "LeftShoulder", "LeftUpperArm",
        "LeftLowerArm", "LeftHand", "RightShoulder", "RightUpperArm", "RightLowerArm", "RightHand",
        "LeftUpperLeg", "LeftLowerLeg", "LeftFoot", "RightUpperLeg", "RightLowerLeg", "RightFoot");

inline constexpr int kAvatarIKGoalCount = 4;
inline constexpr int kAvatarIKHintCount = 4;
inline constexpr int kHumanBoneCount = 19;

// The bone's name as rigs spell it.
inline std::string_view boneName(HumanBodyBones bone) {
  return qzEnumNames(static_cast<HumanBodyBones*>(nullptr)).names[static_cast<size_t>(bone)];
}

// The three bones a goal moves (upper, lower, end) and the hint that bends them.
struct IKLimb {
  HumanBodyBones upper, lower, end;
  AvatarIKHint hint;
};

inline constexpr IKLimb limbOf(AvatarIKGoal goal) {
  constexpr std::array<IKLimb, kAvatarIKGoalCount> kLimbs{{
      {HumanBodyBones::LeftUpperLeg, HumanBodyBones::LeftLowerLeg, HumanBodyBones::LeftFoot, AvatarIKHint::LeftKnee},
      {HumanBodyBones::RightUpperLeg, HumanBodyBones::RightLowerLeg, HumanBodyBones::RightFoot,
       AvatarIKHint::RightKnee},
      {HumanBodyBones::LeftUpperArm, HumanBodyBones::LeftLowerArm, HumanBodyBones::LeftHand, AvatarIKHint::LeftElbow},
      {HumanBodyBones::RightUpperArm, HumanBodyBones::RightLowerArm, HumanBodyBones::RightHand,
       AvatarIKHint::RightElbow},
  }};
  return kLimbs[static_cast<size_t>(goal)];
}

}  // namespace qz
