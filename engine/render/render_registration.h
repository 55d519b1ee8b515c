#pragma once
// Registration of the render types with the content layer, called once at start-up:
//  - RegisterRenderAssets: every file under meshes/ is a MeshAsset;
//  - RegisterRenderComponents: MeshFilter, MeshRenderer, Camera, Light, LightProbeGroup,
//    RenderSettings, DecalRenderer, TrailRenderer, ParticleRenderer and TextMesh for templates
//    and scene files.
namespace engine {

class AssetDatabase;

// Folder of the mesh assets in the content folder.
inline constexpr const char* kMeshesFolder = "meshes";

void RegisterRenderAssets(AssetDatabase& database);
void RegisterRenderComponents();

}  // namespace engine
