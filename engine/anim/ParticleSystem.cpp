/*
 * Runs particle emitters on the CPU and turns their particles into quads. Step and Simulate both
 * end in Advance, which ages and culls the living particles, works out which stretch of emission
 * time the step covered, and has Emit add the new ones. The flags playing_, emitting_ and paused_
 * decide whether a step runs and whether it emits. The renderer only reads the particles, whose
 * positions are local to the emitter, and maps them through its transform.
 */
#include "engine/anim/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/device/Random.h"
#include "engine/math/Mathf.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/LiveInstances.h"

namespace engine {

namespace {
constexpr float kGravity = 9.81f;
// Simulate() takes long spans in steps no longer than this, so bursts and lives stay in order.
constexpr float kSimulateStep = 1.0f / 30.0f;
}  // namespace

ParticleSystem::ParticleSystem() { LiveInstances<ParticleSystem>().push_back(this); }
ParticleSystem::~ParticleSystem() { std::erase(LiveInstances<ParticleSystem>(), this); }
const std::vector<ParticleSystem*>& ParticleSystem::all() { return LiveInstances<ParticleSystem>(); }

void ParticleSystem::ForEach(bool withChildren, void (ParticleSystem::*fn)()) {
  if (!withChildren) {
    (this->*fn)();
    return;
  }
  std::vector<ParticleSystem*> list;
  GetComponentsInChildren<ParticleSystem>(list, true);
  for (ParticleSystem* p : list) (p->*fn)();
}

void ParticleSystem::Play(bool withChildren) { ForEach(withChildren, &ParticleSystem::DoPlay); }
void ParticleSystem::Stop(bool withChildren) { ForEach(withChildren, &ParticleSystem::DoStop); }
void ParticleSystem::Clear(bool withChildren) { ForEach(withChildren, &ParticleSystem::DoClear); }

// A paused system resumes with its clock, particles and random state intact, a playing one is left
// alone, and only a stopped one restarts.
void ParticleSystem::DoPlay() {
  if (paused_) {
    paused_ = false;
    playing_ = true;
    return;
  }
  if (playing_) return;
  Restart();
}

void ParticleSystem::DoStop() {
  playing_ = false;
  emitting_ = false;
  paused_ = false;
}

void ParticleSystem::DoClear() { particles_.clear(); }

void ParticleSystem::Restart() {
  uint32_t seed = useAutoRandomSeed ? Random::NextUInt() : randomSeed;
  rng_ = seed != 0 ? seed : 0x9E3779B9u;  // xorshift must not start at 0
  time_ = 0.0f;
  emitCarry_ = 0.0f;
  spanStarted_ = false;
  playing_ = true;
  emitting_ = true;
  paused_ = false;
}

void ParticleSystem::Simulate(float t, bool withChildren, bool restart) {
  std::vector<ParticleSystem*> list;
  if (withChildren) {
    GetComponentsInChildren<ParticleSystem>(list, true);
  } else {
    list.push_back(this);
  }
  for (ParticleSystem* p : list) {
    if (restart) {
      p->particles_.clear();
      p->Restart();
    } else if (!p->playing_ && !p->paused_) {
      p->Restart();
    }
    // A t of 0.05 becomes one step of 0.033 and one of 0.017; a t of 0 or less takes no step.
    for (float left = Mathf::Max(t, 0.0f); left > 0.0f; left -= kSimulateStep) p->Advance(Mathf::Min(left, kSimulateStep));
    // Set after the steps, since Advance() may itself clear playing_. Being paused keeps Step()
    // from moving the result, and a later Play() goes on from here.
    p->paused_ = true;
    p->playing_ = false;
  }
}

void ParticleSystem::OnEnable() {
  if (playOnAwake) DoPlay();
}

void ParticleSystem::Step(float dt) {
  // A stopped system keeps stepping until its last particle has died.
  if (paused_ || (!playing_ && particles_.empty())) return;
  Advance(dt);
}

// An xorshift step. The upper 24 bits over 2^24 fit a float exactly, so the result never rounds up
// to 1.
float ParticleSystem::NextFloat() {
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  return static_cast<float>(rng_ >> 8) * (1.0f / 16777216.0f);
}

// Particles beyond maxParticles are dropped, not put off. Each one takes three random numbers in a
// fixed order; changing the order or number changes what a given seed produces.
void ParticleSystem::Emit(int count) {
  for (int i = 0; i < count && static_cast<int32_t>(particles_.size()) < maxParticles; ++i) {
    Particle p;
    float angle = (NextFloat() * 2.0f - 1.0f) * shapeAngle * Mathf::Deg2Rad;
    Vector3 dir{-Mathf::Sin(angle), Mathf::Cos(angle), 0.0f};
    // The square root spreads the points evenly over the disc; a plain random radius would crowd
    // the centre. A draw of 0.25 gives half the radius.
    float r = shapeRadius * Mathf::Sqrt(NextFloat());
    float around = NextFloat() * 2.0f * Mathf::PI;
    p.position = {r * Mathf::Cos(around), r * Mathf::Sin(around), 0.0f};
    p.velocity = dir * startSpeed;
    // Kept above 0 because Advance() divides by it.
    p.lifetime = Mathf::Max(startLifetime, 0.0001f);
    p.size = startSize;
    p.rotation = startRotation;
    p.color = startColor;
    particles_.push_back(p);
  }
}

void ParticleSystem::Advance(float dt) {
  // Particles age first, so that those born in this step start fresh.
  Vector3 fall{0.0f, -kGravity * gravityModifier * dt, 0.0f};
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity += fall;
    p.position += p.velocity * dt;
    float life = Mathf::Clamp01(p.age / p.lifetime);
    // Worked out from the start value each step, not from the last size, so it doesn't compound:
    // startSize 2 and sizeOverLifetime 0.5 give 1.5 at half life.
    p.size = startSize * Mathf::LerpUnclamped(1.0f, sizeOverLifetime, life);
    p.color = startColor * Color::Lerp(Color::white, colorOverLifetime, life);
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

  float before = time_ - startDelay;
  time_ += dt;
  float after = time_ - startDelay;
  if (emitting_ && after >= 0.0f) {
    // The first span of a play includes its start, so that bursts at 0 fire.
    bool first = !spanStarted_;
    spanStarted_ = true;
    float from = Mathf::Max(before, 0.0f);
    float to = looping ? after : Mathf::Min(after, duration);
    if (to >= from) {
      // The fraction carries over: at rate 10 and steps of 1/60 s, about 0.17 builds up per step
      // and a particle appears roughly every sixth.
      emitCarry_ += rateOverTime * (to - from);
      int n = static_cast<int>(emitCarry_);
      emitCarry_ -= static_cast<float>(n);
      Emit(n);
      float cycle = duration > 0.0f ? duration : 1.0f;
      // Visits the cycles the span touches. With a duration of 1, the span from 0.9 to 1.1 covers
      // cycles 0 and 1, so a burst at 0 fires at 1.0. Leaving out the span's start keeps a burst
      // on the border of two steps from firing twice.
      for (float k = std::floor(from / cycle); k * cycle <= to && (looping || k == 0.0f); k += 1.0f) {
        for (const ParticleBurst& b : bursts) {
          float at = k * cycle + b.time;
          if (at <= to && (at > from || (first && at == from))) Emit(b.count);
        }
      }
    }
    // Comes after the emission above, so the span that reaches duration still emits up to it.
    if (!looping && after >= duration) emitting_ = false;
  }
  if (!emitting_ && particles_.empty()) playing_ = false;
}

Rect ParticleSystemRenderer::bounds() const {
  auto* ps = GetComponent<ParticleSystem>();
  if (ps == nullptr || ps->particles().empty()) return Renderer::bounds();
  Matrix4x4 m = transform().localToWorldMatrix();
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  for (const Particle& p : ps->particles()) {
    Vector3 c = m.MultiplyPoint3x4(p.position);
    float h = p.size * 0.5f;
    x0 = Mathf::Min(x0, c.x - h);
    y0 = Mathf::Min(y0, c.y - h);
    x1 = Mathf::Max(x1, c.x + h);
    y1 = Mathf::Max(y1, c.y + h);
  }
  return Rect::MinMaxRect(x0, y0, x1, y1);
}

void ParticleSystemRenderer::Draw(DrawList& list, const RenderView& view) const {
  auto* ps = GetComponent<ParticleSystem>();
  if (ps == nullptr || ps->particles().empty()) return;
  const Sprite* s = sprite.get();
  Rect u = s ? s->textureRectUV() : Rect(0.0f, 0.0f, 1.0f, 1.0f);
  // Size is the quad's height; a 64 by 32 sprite at size 1 is drawn 2 wide.
  float aspect = s && s->rect.height > 0.0f ? s->rect.width / s->rect.height : 1.0f;
  // Same corner order as local below: bottom left, top left, top right, bottom right. V is flipped
  // against the sprite's rect.
  Vector2 uv[4] = {{u.xMin(), 1.0f - u.yMin()}, {u.xMin(), 1.0f - u.yMax()}, {u.xMax(), 1.0f - u.yMax()},
                   {u.xMax(), 1.0f - u.yMin()}};
  Matrix4x4 m = transform().localToWorldMatrix();
  list.BeginGeometry(s ? s->texture.get() : nullptr, sharedMaterial()->blendMode(), nullptr, this, sortingOrder);
  for (const Particle& p : ps->particles()) {
    Color32 col = Tint(p.color);
    if (col.a == 0) continue;
    float hy = p.size * 0.5f, hx = hy * aspect;
    float rad = p.rotation * Mathf::Deg2Rad, c = Mathf::Cos(rad), sn = Mathf::Sin(rad);
    Vector2 local[4] = {{-hx, -hy}, {-hx, hy}, {hx, hy}, {hx, -hy}};
    Vector2 px[4];
    for (int i = 0; i < 4; ++i) {
      Vector3 q{p.position.x + local[i].x * c - local[i].y * sn, p.position.y + local[i].x * sn + local[i].y * c,
                p.position.z};
      px[i] = view.ToPixels(m.MultiplyPoint3x4(q));
    }
    Color32 cols[4] = {col, col, col, col};
    list.AddQuad(px, cols, uv);
  }
  list.EndGeometry();
}

}  // namespace engine
