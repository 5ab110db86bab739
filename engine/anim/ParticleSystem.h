#pragma once
// ParticleSystem: a small CPU emitter standing in for the effects of the content. Particles start at
// the emitter (within `shapeRadius`), fly along its local up axis spread over `shapeAngle` degrees,
// fall with gravity, and change size and colour linearly over their life (the start values times
// sizeOverLifetime / colorOverLifetime at the end). Emission: `rateOverTime` per second plus bursts
// at times of each cycle of `duration` seconds (one cycle unless `looping`). With useAutoRandomSeed a
// play draws a seed from the engine's random range, otherwise `randomSeed` makes every play alike.
// ParticleSystemRenderer on the same object draws the particles as quads of its sprite.
#include <cstdint>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Behaviour.h"
#include "engine/util/Fields.h"

namespace engine {

struct ParticleBurst {
  float time = 0.0f;
  int32_t count = 10;
};

FIELDS(ParticleBurst, F(time), F(count));

struct Particle {
  Vector3 position;  // emitter-local
  Vector3 velocity;
  float age = 0.0f;
  float lifetime = 1.0f;
  float size = 1.0f;
  float rotation = 0.0f;  // degrees
  Color color = Color::white;
};

class ParticleSystem : public Behaviour {
 public:
  ParticleSystem();
  ~ParticleSystem() override;

  float duration = 1.0f;
  bool looping = true;
  bool playOnAwake = true;
  float startDelay = 0.0f;
  float startLifetime = 1.0f;
  float startSpeed = 5.0f;
  float startSize = 1.0f;
  float startRotation = 0.0f;
  Color startColor = Color::white;
  float gravityModifier = 0.0f;
  float rateOverTime = 10.0f;
  std::vector<ParticleBurst> bursts;
  float shapeAngle = 25.0f;
  float shapeRadius = 0.0f;
  float sizeOverLifetime = 1.0f;
  Color colorOverLifetime = Color::white;
  int32_t maxParticles = 1000;
  uint32_t randomSeed = 0;
  bool useAutoRandomSeed = true;

  void Play(bool withChildren = true);
  // Stops emitting; living particles finish their lives.
  void Stop(bool withChildren = true);
  void Clear(bool withChildren = true);
  // Advances by `t` seconds at once (from the start when `restart`) and leaves the system paused.
  void Simulate(float t, bool withChildren = true, bool restart = true);

  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return playing_ && emitting_; }
  bool isStopped() const { return !playing_ && particles_.empty(); }
  float time() const { return time_; }
  int32_t particleCount() const { return static_cast<int32_t>(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }

  void OnEnable() override;  // plays when playOnAwake
  // One animation step (the animation phase calls it for every live particle system).
  void Step(float dt);

  static const std::vector<ParticleSystem*>& all();

 private:
  void ForEach(bool withChildren, void (ParticleSystem::*fn)());
  void DoPlay();
  void DoStop();
  void DoClear();
  void Restart();
  void Advance(float dt);
  void Emit(int count);
  float NextFloat();  // [0, 1)

  std::vector<Particle> particles_;
  float time_ = 0.0f;  // seconds since play, delay included
  float emitCarry_ = 0.0f;
  bool playing_ = false;
  bool emitting_ = false;
  bool paused_ = false;
  bool spanStarted_ = false;
  uint32_t rng_ = 1;
};

FIELDS(ParticleSystem, F(duration), F(looping), F(playOnAwake), F(startDelay), F(startLifetime), F(startSpeed),
       F(startSize), F(startRotation), F(startColor), F(gravityModifier), F(rateOverTime), F(bursts), F(shapeAngle),
       F(shapeRadius), F(sizeOverLifetime), F(colorOverLifetime), F(maxParticles), F(randomSeed),
       F(useAutoRandomSeed));

class ParticleSystemRenderer : public Renderer {
 public:
  Ref<Sprite> sprite;  // none: plain squares in the particle colour

  Rect bounds() const override;
  void Draw(DrawList& list, const RenderView& view) const override;
};

FIELDS(ParticleSystemRenderer, FBASE(Renderer), F(sprite));

}  // namespace engine
