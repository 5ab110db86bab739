#pragma once
// Registers the interface components with the class registry (so content can carry them) and the
// loader of font files ("*.ttf", "*.otf"). Safe to call repeatedly. Also registers the rendering types.
namespace engine {
void RegisterUiTypes();
}  // namespace engine
