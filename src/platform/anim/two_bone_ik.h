#pragma once
// Analytic two-bone IK (upper arm, forearm, hand; thigh, shin, foot). The end is pulled to the
// target along the line from the root; the middle joint bends in the plane that holds that line
// and the pole direction, so an elbow or knee bends towards its hint. Bone lengths never change:
// a target out of reach leaves the limb stretched towards it.
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"

namespace qz {

struct TwoBoneChain {
  Vector3 root;  // shoulder / hip: stays where it is
  Vector3 mid;   // elbow / knee
  Vector3 end;   // hand / foot
};

struct TwoBonePose {
  Vector3 mid;
  Vector3 end;
  // World rotations that carry the old bones onto the new ones: the upper bone turns by
  // `upperTurn`, the lower bone (and what hangs from it) by `lowerTurn`, which includes upperTurn.
  Quaternion upperTurn;
  Quaternion lowerTurn;
  bool reached = false;  // the end lies on the target
};

// `hintWeight` 0 keeps the limb's present bend direction; 1 bends fully towards `hint`.
TwoBonePose solveTwoBone(const TwoBoneChain& chain, Vector3 target, Vector3 hint, float hintWeight);

}  // namespace qz
