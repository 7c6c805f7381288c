#pragma once
// Draws what a plane view shows (platform/ui/plane_view.h) into its rectangle: its sprites as
// filled shapes and its labels turned with their objects.
struct ImDrawList;

namespace qz {

class PlaneView;
struct UiDrawItem;

void drawPlaneView(ImDrawList& list, const PlaneView& view, const UiDrawItem& item, float screenHeight);

}  // namespace qz
