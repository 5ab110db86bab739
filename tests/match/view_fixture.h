/*
 * Builds every template in code, hands them with an empty field model to a ViewChildProcessing,
 * and lets a test drive both by hand. A test adds records to info, Frames or vp.Run plays them,
 * and the result is read back through Tr, Order or the child counts of the two roots. Nothing
 * moves between those calls, so a test's timings follow from its frame counts alone. The templates
 * hang under their own inactive holder, apart from the roots, and so stay out of those counts.
 */
#pragma once
// A field model, a field root and code-built templates for playing view records frame by frame.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/device/Time.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/anim/AnimTypes.h"
#include "engine/render/LineRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTypes.h"
#include "engine/scene/SceneSystem.h"
#include "field/GameFieldInfo.h"
#include "field/records/Cell.h"
#include "match/views/ViewChildProcessing.h"

using Velk::Utilites::SoundName;

class ViewFixture : public ::testing::Test {
 protected:
  // Tests count time in these frames: Frames(30) is half a second.
  static constexpr float kDt = 1.0f / 60.0f;

  void SetUp() override {
    engine::SceneSystem::Reset();
    engine::RegisterRenderTypes();
    engine::RegisterAnimTypes();
    engine::RegisterUiTypes();
    holder = engine::GameObject::Create("Templates");
    holder->SetActive(false);
    auto card = Template("Card");
    // Body has to come before Body/Suit and Body/Number, because Child looks the parent up by its
    // path.
    Child(card, "Body", 0);
    Child(card, "Body/Suit", 1);
    Child(card, "Body/Number", 2);
    t.cardobj = card;
    // The list holds the addresses of the slots, so each pass creates a separate template and
    // stores it through the pointer.
    for (const engine::GameObject** slot : {&t.wild_cardobj, &t.jackpot_cardobj, &t.carrot_cardobj, &t.rabbit_cardobj,
                                            &t.icemodobj, &t.coinsmodobj, &t.updownmodobj, &t.coloricemodobj}) {
      auto* g = Template("Obj");
      Child(g, "Body", 1);
      *slot = g;
    }
    auto* plus = Template("Plus");
    Child(plus, "Body", 0);
    Child(plus, "Body/Number", 1);
    t.pluscardobj = plus;
    auto* bomb = Template("Bomb");
    Child(bomb, "Body", 1);
    Child(bomb, "Body/Number", 2);
    t.bombmodobj = bomb;
    for (const engine::GameObject** slot : {&t.icesplinersobj, &t.colorice_black_splinterobj, &t.colorice_red_splinterobj,
                                            &t.colorice_splinterobj, &t.coinssplinersobj, &t.carrot_pairobj,
                                            &t.hit01_splinterobj}) {
      auto* g = Template("Fx");
      Child(g, "Body", 0);
      *slot = g;
    }
    auto* sel = Template("Select");
    Child(sel, "Body", 0);
    Child(sel, "Arrow", 1);
    // The orders 0 and 1 are offsets: a highlight of depth 410 is expected to draw Body at 410 and
    // Arrow/Body at 411.
    Child(sel, "Arrow/Body", 1);
    t.tips_selectobj = sel;
    auto* sel2 = Template("Select2");
    Child(sel2, "Body", 0);
    t.tips_select_noarrow_obj = sel2;
    auto* back = Template("TipsBack");
    back->AddComponent<engine::RectTransform>();
    back->AddComponent<engine::Image>();
    t.tips_backobj = back;
    auto* balloon = Template("TipsBaloon");
    balloon->AddComponent<engine::RectTransform>();
    balloon->AddComponent<engine::CanvasGroup>();
    auto* body = RectChild(balloon, "body");
    RectChild(body, "Text")->AddComponent<engine::Text>();
    RectChild(body, "TextKey")->AddComponent<engine::Text>();
    t.tips_baloonobj = balloon;
    auto* arrow = Template("TipsArrow");
    arrow->AddComponent<engine::RectTransform>();
    RectChild(arrow, "body");
    t.tips_arrowobj = arrow;
    auto* line = Template("EditorLine");
    line->AddComponent<engine::LineRenderer>();
    t.editor_lineobj = line;
    field_root = engine::GameObject::Create("FieldMain");
    canvas_root = engine::GameObject::Create("Canvas");
    canvas_root->AddComponent<engine::RectTransform>();
    // Binding comes after the slots are filled. A derived fixture that changes t afterwards binds
    // again, as the level-end one does.
    vp.BindField(&info, &field_root->transform(), t, &canvas_root->transform());
    // Only lines of type Error are kept, and only from here on, so errors logged while the
    // templates are built are not counted.
    log_id = engine::Log::AddListener([this](const engine::LogLine& e) {
      if (e.type == engine::LogType::Error) errors.push_back(e.text);
    });
  }
  void TearDown() override {
    // The listener captures this fixture, so it goes first. The views are released next, while the
    // scene still holds their objects.
    engine::Log::RemoveListener(log_id);
    vp.ReleaseAll();
    engine::SceneSystem::Reset();
  }

  engine::GameObject* Template(const char* name) {
    auto* g = engine::GameObject::Create(name);
    g->transform().SetParent(&holder->transform(), false);
    return g;
  }
  // Takes a plain name, not a path as Child does, and returns the new object so that calls can be
  // nested.
  engine::GameObject* RectChild(engine::GameObject* parent, const char* name) {
    auto* c = engine::GameObject::Create(name);
    c->AddComponent<engine::RectTransform>();
    c->transform().SetParent(&parent->transform(), false);
    return c;
  }
  // Splits the path at its last slash: "Arrow/Body" makes an object named Body under the existing
  // Arrow, while a path without a slash hangs directly under root.
  void Child(engine::GameObject* root, const char* path, int order) {
    std::string p(path);
    auto slash = p.rfind('/');
    engine::Transform* parent = slash == std::string::npos ? &root->transform() : root->transform().Find(p.substr(0, slash));
    auto* c = engine::GameObject::Create(slash == std::string::npos ? p : p.substr(slash + 1));
    c->transform().SetParent(parent, false);
    c->AddComponent<engine::SpriteRenderer>()->sortingOrder = order;
  }

  // Adds only the record. The tests run a frame before they ask Tr for its object.
  CardView* AddCard(int id, float x, float y, float angle, int depth, bool up,
                    CardType card = CardType::c_5, SuitType suit = SuitType::heart) {
    CardView* v = info.AddView<CardView>(id);
    v->init_x = x, v->init_y = y, v->init_angle = angle, v->depth = depth, v->is_up = up;
    v->init_card = card, v->init_suit = suit, v->init_place = StartCardPlace::field;
    return v;
  }
  void Frames(int n, float dt = kDt) {
    for (int i = 0; i < n; ++i) vp.Run(dt);
  }
  engine::Transform* Tr(const BaseView* rec) { return vp.GetTr(rec); }
  static engine::Vector2 Pos(const engine::Transform* tr) { return {tr->localPosition().x, tr->localPosition().y}; }
  // Brings readings from -360 upwards into the range from 0 up to but not including 360: -30
  // becomes 330, and 360 becomes 0.
  static float Angle(const engine::Transform* tr) {
    float a = tr->localEulerAngles().z;
    return std::fmod(a + 360.0f, 360.0f);
  }
  // The path must exist and carry a SpriteRenderer, since neither lookup is checked.
  static int Order(const engine::Transform* tr, const char* path) {
    return tr->Find(path)->gameObject().GetComponent<engine::SpriteRenderer>()->sortingOrder;
  }
  // Pending destructions are carried out first, so an object already given up is not counted.
  size_t CanvasObjects() {
    engine::SceneSystem::RunDestroy();
    return canvas_root->transform().children().size();
  }
  size_t FieldObjects() {
    engine::SceneSystem::RunDestroy();
    return field_root->transform().children().size();
  }
  bool HasSound(SoundName n) const {
    for (auto s : vp.played_sounds)
      if (s == n) return true;
    return false;
  }

  engine::GameObject* holder = nullptr;
  engine::GameObject* field_root = nullptr;
  engine::GameObject* canvas_root = nullptr;
  ViewTemplates t;
  // Declared before vp and therefore destroyed after it, as vp is bound to its address.
  GameFieldInfo info;
  ViewChildProcessing vp;
  std::vector<std::string> errors;
  int log_id = 0;
};
