// The match's templates from the game's own content: each loads and comes alive without a logged
// error, has every child the code looks up, shows a sprite wherever the code sets none, and its
// animator knows the triggers the code sets and moves to a state on each.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/RuntimeAnimatorController.h"
#include "engine/backend/EngineSystems.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/res/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneSystem.h"
#include "engine/ui/Image.h"
#include "framework/fx/FxTypes.h"
#include "framework/tween/TweenTypes.h"
#include "framework/widgets/WidgetTypes.h"
#include "match/console/PersCircle.h"

namespace {

// One row of the table below and the parameter of one test run. The runner loads the template at
// path, instantiates it, steps a few frames, then checks the lists in field order: children,
// drawn, animator, triggers. A row holds a single animator, so a template with several animators
// to check needs a row for each.
struct TemplateCase {
  const char* path;
  // Paths are relative to the template's root, with slashes between levels. These are checked for
  // existence only; a child that must also show a sprite has to be in drawn as well.
  std::vector<const char*> children;       // looked up by the code
  // An empty string here means the root itself, as in the FlyCoins_Coin row. An empty list skips
  // the sprite check.
  std::vector<const char*> drawn;          // sprite renderers or images that must carry a sprite already
  // The empty string and nullptr are not interchangeable: the first runs the animator checks on
  // the root, the second skips them, and triggers is then not read at all.
  const char* animator;                    // where the code finds the animator ("" root, nullptr none)
  // Order matters. The triggers are fired one after another on the same instance, each from the
  // state the previous one left, so Jackpot's Fade is tried after Start has had one frame.
  std::vector<const char*> triggers;       // the triggers the code sets on it
};

// A path may repeat: GameConsole has three rows, the first for the Wild button's animator, the
// second for the chest's and the third for the one under _Pers. The row's position becomes part of
// the test's name, so a row inserted in the middle renames the tests after it.
const TemplateCase kCases[] = {
    {"Field/Card/Card", {"Body", "Body/Suit", "Body/Number"}, {}, nullptr, {}},
    {"Field/Card/Wild", {"Body"}, {"Body"}, nullptr, {}},
    {"Field/Card/JackPot", {"Body"}, {"Body"}, nullptr, {}},
    {"Field/Card/CardsPlus", {"Body", "Body/Number"}, {"Body"}, nullptr, {}},
    {"Field/Card/Pair1", {"Body"}, {"Body"}, nullptr, {}},
    {"Field/Card/Pair2", {"Body"}, {"Body"}, nullptr, {}},
    {"Field/Childs/Ice", {"Body"}, {"Body"}, nullptr, {}},
    {"Field/Childs/Coins", {"Body"}, {"Body"}, nullptr, {}},
    {"Field/Childs/CountPlus", {"Body"}, {}, nullptr, {}},
    {"Field/Childs/CardIceRB", {"Body"}, {}, nullptr, {}},
    {"Field/Childs/Bomb", {"Body", "Body/Number"}, {"Body"}, "", {"Count1", "Count2", "ChangeCount"}},
    {"Field/Childs/Select", {"Body", "Arrow/Body"}, {"Body", "Arrow/Body"}, nullptr, {}},
    {"Field/Childs/Select2", {"Body"}, {"Body"}, nullptr, {}},
    {"Field/CardFly/ComboCardPlus", {"Body/Card", "Body/Number", "Body/Shadow", "Body/Like"},
     {"Body/Card", "Body/Shadow"}, "", {"Start", "Create", "Fade"}},
    {"Field/CardFly/ComboCardWild", {"Body/Card", "Body/Shadow"}, {"Body/Card", "Body/Shadow"}, "",
     {"Start", "Create", "Fade"}},
    {"Field/CardFly/CardPair2", {"Body"}, {"Body"}, "", {"Start", "Move"}},
    {"Windows/Element/Jackpot/Jackpot", {"Card", "Center/Text"}, {"Card"}, "", {"Start", "Fade"}},
    {"Windows/Element/MainPanel/FlyCoins_Coin", {}, {""}, nullptr, {}},
    {"Windows/Prefabs/TipsBaloon", {"body", "body/Text", "body/TextKey"}, {"body"}, nullptr, {}},
    {"Windows/Prefabs/TipsArrow", {"body", "body/UI_Arrow"}, {"body/UI_Arrow"}, nullptr, {}},
    {"Windows/Prefabs/TipsBack", {}, {}, nullptr, {}},
    {"Field/FX/IceSplinters", {}, {}, nullptr, {}},
    {"Field/FX/CardIceRBlast", {}, {}, nullptr, {}},
    {"Field/FX/CardIceBBlast", {}, {}, nullptr, {}},
    {"Field/FX/CardIceRBBlast", {}, {}, nullptr, {}},
    {"Field/FX/CoinsBlast", {}, {}, nullptr, {}},
    {"Field/FX/BombBlast", {}, {}, nullptr, {}},
    {"Field/FX/BombSplinters", {}, {}, nullptr, {}},
    {"Field/FX/Hit01", {}, {}, nullptr, {}},
    {"Field/FX/F_BotClick", {}, {}, nullptr, {}},
    {"Windows/Prefabs/GameConsole",
     {"Bottom/Wild_Position", "Top/Container/Stars/Slider", "Bottom/Container/ButtonUndo/Coin/Text",
      "Bottom/Container/ButtonAdd5Cards/Free/Text", "Bottom/Container/ButtonWild/Body/Image"},
     {"Top/Container", "Top/Container/Chest/Chest", "Bottom/Container/ButtonUndo/Image",
      "Bottom/Container/ButtonAdd5Cards/Image", "Bottom/Container/ButtonWild/Body/Image"},
     "Bottom/Container/ButtonWild/Body", {"Dance", "Reset"}},
    {"Windows/Prefabs/GameConsole", {"Top/Container/Chest/Chest"}, {}, "Top/Container/Chest/Chest", {"ChestOpen"}},
    {"Windows/Prefabs/GameConsole", {"Bottom/_Pers/PersContainer/P_Pers01/Viewport/M"},
     {"Bottom/_Pers/PersContainer/P_Pers01/Viewport/M", "Bottom/_Pers/PersContainer/P_Pers01/Viewport/W"},
     "Bottom/_Pers/PersContainer/P_Pers01/Viewport/W", {"Normal_Loop", "Joy_Loop", "Joy2_Once"}},
    {"Windows/Prefabs/MainPanel",
     {"Top/Container", "Bottom/Container", "Bottom", "TopRight/Container/Grid/ButtonBank/Button",
      "TopRight/Container/Grid/ButtonDailyBonus/Button", "TopRight/Container/Grid/ButtonSurprice/Button",
      "TopRight/Container/Grid/ButtonTreasures/Button", "TopRight/Container/Grid/ButtonOffer/Button",
      "TopLeft/Container/Grid/ButtonChestStar/Button", "TopRight/Container/Grid/ButtonChestFun/Button",
      "TopLeft/Container/Grid/ButtonFreeCoins/Button", "TopLeft/Container/Grid/ButtonFacebook/Button/Full/Text",
      "TopLeft/Container/Grid/ButtonFacebook/Button/NotFull/Body", "TopRight/Container/Grid/ButtonChallenge/Button/Body/TextTimer",
      "TopRight/Container/Grid/ButtonBank/Button/Full/TextTimer", "TopRight/Container/Grid/ButtonBank/Button/NotFull/TextCoins",
      "TopLeft/Container/Grid/ButtonTeamChest/Button/TextTimer", "Bottom/Container/ButtonPlay/Container/Text",
      "Bottom/Container/ButtonPlay/Coin/Text", "Bottom/Container/ButtonPlay/Free",
      "TopLeft/Container/Grid/ButtonChestStar/Button/NotReady/Text", "TopLeft/Container/Grid/ButtonChestStar/Button/Ready",
      "TopRight/Container/Grid/ButtonChestFun/Button/NotReady/Text", "TopRight/Container/Grid/ButtonChestFun/Button/Ready",
      "TopLeft/Container/Grid/ButtonFreeCoins/Button/Full/Text", "TopLeft/Container/Grid/ButtonFreeCoins/Button/NotFull/TextTimer",
      "Top/Container/Panel/Body/CoinPremium/Text", "Top/Container/Panel/Body/CoinPremium/Icon", "Top/Container/Panel/Body/Coin",
      "Top/Container/Panel/Body/Live", "Top/Container/Task/Body/Check", "Top/Container/Task/Body/border",
      "Top/Container/Task/Body/Grid2/Goal/Text", "Top/Container/Task/Body/Grid2/Res/Icon",
      "Bottom/Container/ButtonPlayerTeam/Notify", "TopRight/Container/Grid/ButtonOffer/Button/Body/TextTimer",
      "Top/Container/_Pers/Circle", "Top/Container/_Pers/CircleRed", "Top/Container/_Pers/smile"},
     {"Top/Container/Panel/Body/CoinPremium", "Top/Container/Task/Body", "Top/Container/Task/Body/Check",
      "TopRight/Container/Grid/ButtonBank/Button/Body", "TopRight/Container/Grid/ButtonDailyBonus/Button/Body",
      "TopRight/Container/Grid/ButtonSurprice/Button/Body", "TopRight/Container/Grid/ButtonTreasures/Button/Body",
      "TopRight/Container/Grid/ButtonOffer/Button/Body", "TopRight/Container/Grid/ButtonChallenge/Button/Body",
      "Top/Container/_Pers/PersContainer/P_Pers01/Viewport/M", "Top/Container/_Pers/PersContainer/P_Pers01/Viewport/W",
      "Bottom/Container/ButtonOptions", "Bottom/Container/ButtonStock"},
     "Top/Container/_Pers/PersContainer/P_Pers01/Viewport/W", {"Normal_Loop", "Joy_Loop", "Joy2_Once"}},
    {"Windows/Prefabs/Baloon",
     {"Bottom/Back", "Bottom/Back/Text", "Bottom/PersLeft/Pers", "Bottom/PersRight/Pers", "Bottom/Back/PersLeftName/Text",
      "Bottom/Back/PersRightName/Text", "Bottom/Back/TextKey"},
     {"Bottom/Back", "Bottom/Back/PersLeftName", "Bottom/Back/PersRightName"}, nullptr, {}},
    {"Windows/Prefabs/TaskSide",
     {"Center/Body/Ribbon/Text", "Center/Body/Profit/Grid/Item (1)/Icon", "Center/Body/Profit/Grid/Item (1)/Text", "BlackHole"},
     {"Center/Body"}, nullptr, {}},
    {"Windows/Element/MainPanel/FlyCoins_Text", {"Icon/Text"}, {"Icon"}, nullptr, {}},
    {"Windows/Element/MainPanel/FlyCoins_Particle", {}, {""}, nullptr, {}},
    {"Windows/Element/LevelCompleteParticle2", {}, {""}, nullptr, {}},
    {"Windows/Element/MainPanel_ChestParticle", {}, {""}, nullptr, {}},
    {"Windows/Element/DailyBonusParticle", {}, {""}, nullptr, {}},
};

// Scene, systems, resources and engine are global state, so each row builds them afresh in SetUp
// and clears them in TearDown, and no row sees objects left by the one before it.
class MatchTemplates : public ::testing::TestWithParam<TemplateCase> {
 protected:
  void SetUp() override {
    engine::SceneSystem::Reset();
    engine::EngineSystems::Install();
    // The game's own component types are registered here, before the test body loads its first
    // template that may use them.
    RegisterWidgetTypes();
    RegisterFxTypes();
    RegisterTweenTypes();
    RegisterPersCircle();
    // The root is built from a path fixed at compile time, so the test does not depend on the
    // directory it is started from.
    engine::Resources::SetRoot(std::string(CARDGAME_SOURCE_DIR) + "/resources");
  }
  // The scene is reset first, while the resources and systems its objects may use are still in
  // place. GoogleTest also calls this when an ASSERT has ended the test body early.
  void TearDown() override {
    engine::SceneSystem::Reset();
    engine::Resources::Reset();
    engine::EngineSystems::Uninstall();
    engine::Engine::Instance().Reset();
  }
  static engine::Transform* At(engine::GameObject* root, const char* path) {
    // The path must not be null, since its first character is read; callers test animator against
    // nullptr beforehand. A child that isn't found comes back as null, and the callers check for
    // that.
    return *path ? root->transform().Find(path) : &root->transform();
  }
};

TEST_P(MatchTemplates, LoadWithTheirChildrenSpritesAndTriggers) {
  const TemplateCase& c = GetParam();
  // Capturing starts before the load, so errors from loading, instantiating, the first frames and
  // the triggers all end up in the check at the end.
  engine::LogCapture cap;
  const auto* tmpl = engine::Resources::Load<engine::GameObject>(c.path);
  // The load can fail with nothing logged, so the first error is added to the message only if
  // there is one.
  ASSERT_NE(tmpl, nullptr) << c.path << (cap.Errors().empty() ? std::string() : ": " + cap.Errors().front());
  engine::GameObject* go = engine::Instantiate(*tmpl, nullptr, false);
  ASSERT_NE(go, nullptr);
  // Three frames, 0.05 seconds of game time, let the components run before anything is looked up.
  // The checks therefore see the live object and not just the loaded data.
  for (int i = 0; i < 3; ++i) engine::Engine::Instance().Step(1.0f / 60.0f);
  // EXPECT keeps going, so one run reports every missing child of the row.
  for (const char* child : c.children) EXPECT_NE(At(go, child), nullptr) << c.path << ": " << child;
  for (const char* path : c.drawn) {
    engine::Transform* tr = At(go, path);
    // This has to be an ASSERT, because the next lines dereference tr.
    ASSERT_NE(tr, nullptr) << c.path << ": " << path;
    auto* sr = tr->gameObject().GetComponent<engine::SpriteRenderer>();
    auto* img = tr->gameObject().GetComponent<engine::Image>();
    // Either component will do, but it must carry a sprite; an object with neither component fails
    // too.
    EXPECT_TRUE((sr && sr->sprite) || (img && img->sprite)) << c.path << ": " << path << " shows no sprite";
  }
  if (c.animator != nullptr) {
    engine::Transform* tr = At(go, c.animator);
    ASSERT_NE(tr, nullptr);
    auto* anim = tr->gameObject().GetComponent<engine::Animator>();
    ASSERT_NE(anim, nullptr) << c.path << " has no animator";
    // Without a controller there is no trigger list to read, so the test stops here.
    ASSERT_TRUE(anim->controller) << c.path;
    const auto& known = anim->controller->triggers;
    for (const char* t : c.triggers) {
      EXPECT_NE(std::find(known.begin(), known.end(), t), known.end()) << c.path << ": no trigger " << t;
      // The name is copied before the step, because the message must give the state the trigger
      // was set in, not the one reached afterwards.
      const std::string before(anim->currentStateName());
      anim->SetTrigger(t);
      engine::Engine::Instance().Step(1.0f / 60.0f);
      // A trigger is cleared when a transition takes it, so one still set after a single frame had
      // no way out of the current state. A transition that only becomes possible later than that
      // frame fails as well.
      EXPECT_FALSE(anim->IsTriggerSet(t)) << c.path << ": trigger " << t << " leads nowhere from " << before;
    }
  }
  // Calling front() is fine here because the message is evaluated only when the check fails, which
  // means the list isn't empty.
  EXPECT_TRUE(cap.Errors().empty()) << c.path << ": " << cap.Errors().front();
}

// GoogleTest needs unique names made of letters, digits and underscores. The index keeps repeated
// paths apart: the GameConsole rows become Windows_Prefabs_GameConsole_30, _31 and _32.
INSTANTIATE_TEST_SUITE_P(Content, MatchTemplates, ::testing::ValuesIn(kCases), [](const auto& info) {
  std::string n = std::string(info.param.path) + "_" + std::to_string(info.index);
  // Only slashes are replaced, so a path with a space, hyphen or bracket would give an invalid
  // test name.
  std::replace(n.begin(), n.end(), '/', '_');
  return n;
});

}  // namespace
