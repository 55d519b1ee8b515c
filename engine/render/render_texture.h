#pragma once
// Render textures: pictures that a camera draws every frame for the interface to show — the 3D
// hero line-up of the home menu seen through its own camera, on a RawImage of the canvas.
//
//     camera:    {"type": "Camera", "targetTexture": "render:hero_preview", "targetSize": [512, 512],
//                 "clearColor": [0, 0, 0, 0]}
//     interface: {"type": "RawImage", "texture": "render:hero_preview"}
//
//  - A render texture is named "render:" followed by a name of letters, digits, '_', '-', '.' and
//    '/'. The name lives in the same place as texture file paths (TextureNames), so anything
//    that draws a texture by name can show one (RawImage, Image sprites, ScreenDrawList).
//  - The camera that names it as its "targetTexture" draws into it each frame, before the main
//    camera's picture, at "targetSize" pixels (its aspect is that of the texture). Such a camera
//    is never the main camera. Its clear colour's alpha is kept, so a clear colour with alpha 0
//    gives a see-through background around what it sees.
//  - Several cameras naming the same texture: each draws in turn (higher depth last), the later
//    one replacing the picture. A texture no camera drew yet shows as fully transparent.
//  - The null renderer collects the pass like the GL renderer (Renderer::TexturePasses) and
//    draws nothing.
//  - Render textures are never loaded from files. The GL renderer keeps each one (its size
//    follows the camera's) for as long as it lives.
#include <string_view>

namespace engine {

inline constexpr std::string_view kRenderTexturePrefix = "render:";

// True for "render:NAME" with a non-empty NAME of the allowed characters.
bool IsRenderTextureName(std::string_view name);

}  // namespace engine
