// The Recast pipeline for one tile: rasterise the tile's triangles (with a border, so that the
// erosion near tile edges matches the neighbours), filter, partition into regions, trace
// contours, make polygons and a height detail mesh, and pack it all as Detour tile data.

#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/navigation/nav_mesh_internal.h"

namespace myrmex::nav {
namespace {

// Recast objects must go back through their own rcFree call, not delete; these deleters let every
// early return in build_tile release what it holds.
struct HeightfieldDeleter {
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactDeleter {
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContourDeleter {
  void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshDeleter {
  void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailDeleter {
  void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

struct CellConfig {
  float cs, ch, climb;
};

// Turns world units into cells. Height and radius round up so that the agent gets no less room
// than it needs, climb rounds down so that it steps no higher than allowed: with 0.2 cells, height
// 1.5 becomes 8, radius 0.5 becomes 3 and climb 0.5 becomes 2.
rcConfig make_config(const TileInput& input, const NavBuildSettings& s) {
  const CellConfig cells =
      input.fine ? CellConfig{s.fine_cell_size, s.fine_cell_height, s.max_climb}
                 : CellConfig{s.coarse_cell_size, s.coarse_cell_height, s.coarse_max_climb};
  rcConfig cfg{};
  cfg.cs = cells.cs;
  cfg.ch = cells.ch;
  cfg.walkableSlopeAngle = s.max_slope_degrees;
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agent_height / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(cells.climb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agent_radius / cfg.cs));
  cfg.maxEdgeLen = static_cast<int>(12.f / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  cfg.minRegionArea = 8 * 8;
  cfg.mergeRegionArea = 20 * 20;
  cfg.maxVertsPerPoly = 6;
  cfg.tileSize = static_cast<int>(std::lround(s.tile_size / cfg.cs));
  // Erosion eats walkableRadius cells in from the field's edge, so the border must be wider to
  // keep that loss outside the tile. Radius 3 gives a border of 6, and a 100-cell tile a field of
  // 112.
  cfg.borderSize = cfg.walkableRadius + 3;
  cfg.width = cfg.tileSize + cfg.borderSize * 2;
  cfg.height = cfg.width;
  // Heights of the detail mesh: within about a decimetre of the ground. A tighter error costs
  // far more build time than it gains on gentle terrain.
  cfg.detailSampleDist = cfg.cs * 6.f;
  cfg.detailSampleMaxError = std::max(cfg.ch, 0.1f);
  rcVcopy(cfg.bmin, input.bmin);
  rcVcopy(cfg.bmax, input.bmax);
  const float border = static_cast<float>(cfg.borderSize) * cfg.cs;
  // x and z grow by the same border that widened cfg.width, so grid and bounds stay in step; the
  // height range stays as given.
  cfg.bmin[0] -= border;
  cfg.bmin[2] -= border;
  cfg.bmax[0] += border;
  cfg.bmax[2] += border;
  return cfg;
}

}  // namespace

// Each stage reads what an earlier one made, so the order is fixed. No surface and a failed stage
// look alike to the caller: null data and size 0. On success the data is Detour's allocation and
// passes to the caller.
TileData build_tile(const TileInput& input, const NavBuildSettings& settings) {
  TileData out{input.coord, nullptr, 0};
  if (input.triangles.empty()) return out;
  rcContext ctx(false);
  rcConfig cfg = make_config(input, settings);

  std::unique_ptr<rcHeightfield, HeightfieldDeleter> solid(rcAllocHeightfield());
  if (!solid ||
      !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
    return out;
  const int vertex_count = static_cast<int>(input.vertices.size() / 3);
  const int triangle_count = static_cast<int>(input.triangles.size() / 3);
  std::vector<unsigned char> areas(triangle_count, RC_NULL_AREA);
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, input.vertices.data(), vertex_count,
                          input.triangles.data(), triangle_count, areas.data());
  if (!rcRasterizeTriangles(&ctx, input.vertices.data(), vertex_count, input.triangles.data(),
                            areas.data(), triangle_count, *solid, cfg.walkableClimb))
    return out;
  // This filter can make spans walkable, such as a kerb within climb of the ground, so it runs
  // before the two that take walkability away at ledges and under low ceilings.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

  std::unique_ptr<rcCompactHeightfield, CompactDeleter> chf(rcAllocCompactHeightfield());
  if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
    return out;
  solid.reset();
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return out;
  // Cutting after the erosion means no agent radius is added around a footprint here; cutting
  // before the regions are built keeps the hole out of the later stages. Surfaces outside y_min to
  // y_max are untouched.
  for (const TileInput::Cut& cut : input.cuts)
    rcMarkConvexPolyArea(&ctx, cut.footprint.data(), static_cast<int>(cut.footprint.size() / 3),
                         cut.y_min, cut.y_max, RC_NULL_AREA, *chf);
  if (!rcBuildDistanceField(&ctx, *chf)) return out;
  // Regions grow from the distance field, so that is built first. Border cells get regions of
  // their own that the contours leave out, which stops the polygons at the tile's edge.
  if (!rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea))
    return out;

  std::unique_ptr<rcContourSet, ContourDeleter> contours(rcAllocContourSet());
  if (!contours ||
      !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours))
    return out;
  if (contours->nconts == 0) return out;
  std::unique_ptr<rcPolyMesh, PolyMeshDeleter> polys(rcAllocPolyMesh());
  if (!polys || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *polys)) return out;
  std::unique_ptr<rcPolyMeshDetail, DetailDeleter> detail(rcAllocPolyMeshDetail());
  if (!detail || !rcBuildPolyMeshDetail(&ctx, *polys, *chf, cfg.detailSampleDist,
                                        cfg.detailSampleMaxError, *detail))
    return out;
  // Detour indexes vertices with 16 bits and refuses 0xffff or more.
  if (polys->npolys == 0 || polys->nverts >= 0xffff) return out;
  for (int i = 0; i < polys->npolys; ++i)
    polys->flags[i] = polys->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;

  std::vector<float> con_verts;
  std::vector<float> con_radius;
  std::vector<unsigned short> con_flags;
  std::vector<unsigned char> con_areas;
  std::vector<unsigned char> con_dirs;
  std::vector<unsigned int> con_ids;
  for (const NavConnection& c : input.connections) {
    con_verts.insert(con_verts.end(), {c.start.x, c.start.y, c.start.z, c.end.x, c.end.y, c.end.z});
    con_radius.push_back(c.radius);
    con_flags.push_back(kWalkFlag);
    con_areas.push_back(RC_WALKABLE_AREA);
    con_dirs.push_back(c.bidirectional ? DT_OFFMESH_CON_BIDIR : 0);
    // The size is read before the push, so ids run 0, 1, 2 and match positions in
    // input.connections.
    con_ids.push_back(static_cast<unsigned int>(con_ids.size()));
  }

  dtNavMeshCreateParams params{};
  params.verts = polys->verts;
  params.vertCount = polys->nverts;
  params.polys = polys->polys;
  params.polyAreas = polys->areas;
  params.polyFlags = polys->flags;
  params.polyCount = polys->npolys;
  params.nvp = polys->nvp;
  params.detailMeshes = detail->meshes;
  params.detailVerts = detail->verts;
  params.detailVertsCount = detail->nverts;
  params.detailTris = detail->tris;
  params.detailTriCount = detail->ntris;
  // params only borrows these pointers, so the vectors and the Recast meshes must outlive the
  // dtCreateNavMeshData call.
  params.offMeshConVerts = con_verts.data();
  params.offMeshConRad = con_radius.data();
  params.offMeshConFlags = con_flags.data();
  params.offMeshConAreas = con_areas.data();
  params.offMeshConDir = con_dirs.data();
  params.offMeshConUserID = con_ids.data();
  params.offMeshConCount = static_cast<int>(con_radius.size());
  params.walkableHeight = settings.agent_height;
  params.walkableRadius = settings.agent_radius;
  // Taken back from whole cells to match the built surface: climb 0.5 at cell height 0.2 is 2
  // cells, hence 0.4.
  params.walkableClimb = static_cast<float>(cfg.walkableClimb) * cfg.ch;
  params.tileX = input.coord.x;
  params.tileY = input.coord.z;
  params.tileLayer = 0;
  // Contour building has trimmed the border off these bounds, unlike cfg's. Detour also uses them
  // to keep just the connections that start inside this tile.
  rcVcopy(params.bmin, polys->bmin);
  rcVcopy(params.bmax, polys->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;
  if (!dtCreateNavMeshData(&params, &out.data, &out.size)) {
    out.data = nullptr;
    out.size = 0;
  }
  return out;
}

}  // namespace myrmex::nav
