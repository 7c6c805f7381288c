#pragma once
// The five ad units of the mediation platform, one per advert format.
#include <string>

#include "platform/reflect/field_codec.h"

namespace qz {

struct AdUnitId {
  std::string bannerAdUnitId;
  std::string mrecAdUnitId;
  std::string InterstitialadUnitId;
  std::string RewardadUnitId;
  std::string AppOpenAdUnitId;
};
QZ_RECORD(AdUnitId) {
  r.field("bannerAdUnitId", &AdUnitId::bannerAdUnitId);
  r.field("mrecAdUnitId", &AdUnitId::mrecAdUnitId);
  r.field("InterstitialadUnitId", &AdUnitId::InterstitialadUnitId);
  r.field("RewardadUnitId", &AdUnitId::RewardadUnitId);
  r.field("AppOpenAdUnitId", &AdUnitId::AppOpenAdUnitId);
}

}  // namespace qz
