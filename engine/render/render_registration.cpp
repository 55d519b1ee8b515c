/*
 * Connects the render types to the content layer: the mesh asset type goes into the database that
 * the caller passes, while the component types go through a static registry call that needs no
 * object.
 */
#include "engine/render/render_registration.h"

#include "engine/assets/asset_database.h"
#include "engine/assets/component_registry.h"
#include "engine/render/camera.h"
#include "engine/render/decal_renderer.h"
#include "engine/render/light.h"
#include "engine/render/light_probe_group.h"
#include "engine/render/mesh_asset.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/render/text_mesh.h"
#include "engine/render/trail_renderer.h"

namespace engine {

void RegisterRenderAssets(AssetDatabase& database) { database.RegisterType<MeshAsset>(kMeshesFolder); }

void RegisterRenderComponents() {
    // A new render component must join this list to be registered along with the others.
    ComponentRegistry::Register<MeshFilter, MeshRenderer, Camera, Light, LightProbeGroup, RenderSettings,
                                DecalRenderer, TrailRenderer, ParticleRenderer, TextMesh>();
}

}  // namespace engine
