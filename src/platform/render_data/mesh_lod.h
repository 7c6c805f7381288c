#pragma once
// Coarser copies of a model's meshes, for drawing it small on the screen. The vertices are
// gathered into the cells of one grid over all the parts together, and every vertex of a cell
// moves to the cell's mean, so triangles smaller than a cell vanish. Within a cell, vertices keep
// their own normal and texture coordinates where those point a different way or lie in another
// part of the texture (a crease, a seam between texture islands), so edges stay sharp and the
// paint stays where it was; they share the position, so no cracks open between them, nor between
// parts (body, windows) that meet in a cell.
#include <memory>
#include <vector>

#include "platform/render_data/mesh.h"

namespace qz {

// One coarse mesh per part, in the same order, with `cells` grid cells along the longest side of
// the parts' joint bounds. A part is null when nothing of it is left (every triangle fell inside a
// cell) or it has no triangles, or is invalid.
std::vector<std::shared_ptr<Mesh>> clusterMeshes(const std::vector<const Mesh*>& parts, int cells);

}  // namespace qz
