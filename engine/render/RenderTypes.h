#pragma once
// Registers the rendering components with the class registry (so content can carry them) and the
// loaders of atlases ("*.atlas.json"), materials ("*.mat.json") and plain sprite images ("*.png",
// "*.jpg": one sprite of the whole image, centred pivot, 1 pixel per unit). Safe to call repeatedly.
namespace engine {
void RegisterRenderTypes();
}  // namespace engine
