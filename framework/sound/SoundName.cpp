/*
 * Turns a sound name into the folder and file name of its clip, and into the time during which a
 * repeat of it is dropped. The numbered match sounds are computed from their place in a run of
 * enum values, while other names go through a switch of string literals. The results are string
 * views, which own nothing, so each must point at text that outlives its caller: a literal, or an
 * entry of a table built once.
 */
#include "framework/sound/SoundName.h"

#include <array>
#include <string>

namespace Velk::Utilites {

namespace {

// "CardMatch_1" .. "CardMatch_33", made once so the views stay valid.
const std::array<std::string, 33>& CardMatchFiles() {
  // Built on the first call and kept until the program ends. The strings are const, so a view into
  // one stays good; joining a string on each call would leave the view pointing at freed text.
  static const std::array<std::string, 33> files = [] {
    std::array<std::string, 33> a;
    // Index 0 holds number 1, hence the plus one here and the subtraction of first in
    // GetSoundFile.
    for (size_t i = 0; i < a.size(); ++i) a[i] = "CardMatch_" + std::to_string(i + 1);
    return a;
  }();
  return files;
}

}  // namespace

SoundFile GetSoundFile(SoundName name) {
  const auto v = static_cast<int32_t>(name);
  const auto first = static_cast<int32_t>(SoundName::card_match_1);
  const auto last = static_cast<int32_t>(SoundName::card_match_33);
  // Relies on card_match_1 to card_match_33 being consecutive enum values: card_match_5 has offset
  // 4 and gets "CardMatch_5". A name inserted among them would shift the files after it and push
  // card_match_33 past the end of the array.
  if (v >= first && v <= last) return {"Audio/Cards/CardMatch/", CardMatchFiles()[static_cast<size_t>(v - first)]};
  switch (name) {
    case SoundName::coins: return {"Audio/Common/", "Coins"};
    case SoundName::purpl: return {"Audio/Common/", "Purpl"};
    case SoundName::firework: return {"Audio/Common/", "LC_Firework"};
    case SoundName::lcdone: return {"Audio/Common/", "LC_Done"};
    case SoundName::lclevelcomplete: return {"Audio/Common/", "LC_LevelComplete"};
    case SoundName::btnhover: return {"Audio/Common/", "ButtonHover"};
    case SoundName::btnclick: return {"Audio/Common/", "ButtonClick"};
    case SoundName::window: return {"Audio/Common/", "Window"};
    case SoundName::windowclose: return {"Audio/Common/", "WindowClose"};
    case SoundName::windowopen: return {"Audio/Common/", "WindowOpen"};
    case SoundName::drop: return {"Audio/Common/", "Drop"};
    case SoundName::piginput: return {"Audio/Common/", "PigInput"};
    case SoundName::nono: return {"Audio/Common/", "NoNo"};
    case SoundName::lcbonus: return {"Audio/Common/", "LC_Bonus"};
    case SoundName::bank: return {"Audio/Common/", "Bank"};
    case SoundName::chestopen: return {"Audio/Common/", "ChestOpen"};
    case SoundName::chestdrop: return {"Audio/Common/", "ChestDrop"};
    case SoundName::coins2: return {"Audio/Common/", "Coins2"};
    case SoundName::coinsappear: return {"Audio/Common/", "CoinsAppear"};
    case SoundName::coins3: return {"Audio/Common/", "Coins3"};
    case SoundName::coins4: return {"Audio/Common/", "Coins4"};
    case SoundName::combo_place: return {"Audio/Common/", "ComboPlace"};
    case SoundName::getres: return {"Audio/Common/", "GetRes"};
    case SoundName::bonuscombo: return {"Audio/Cards/", "BonusCombo"};
    case SoundName::card_start: return {"Audio/Cards/", "CardStart"};
    case SoundName::card_open: return {"Audio/Cards/", "CardOpen"};
    case SoundName::pile_open: return {"Audio/Cards/", "PileOpen"};
    case SoundName::pile_open1: return {"Audio/Cards/", "PileOpen1"};
    case SoundName::undo: return {"Audio/Cards/", "Undo"};
    case SoundName::wild: return {"Audio/Cards/", "Wild"};
    case SoundName::plus5: return {"Audio/Cards/", "Plus5"};
    case SoundName::plus5_1: return {"Audio/Cards/", "Plus5_1"};
    case SoundName::card_final: return {"Audio/Cards/", "CardFinal"};
    case SoundName::level_lose: return {"Audio/Cards/", "LevelLose"};
    case SoundName::level_win: return {"Audio/Cards/", "LevelWin"};
    case SoundName::level_win2: return {"Audio/Cards/", "LevelWin2"};
    case SoundName::card_coins: return {"Audio/Cards/", "CardCoins"};
    case SoundName::jackpotapper: return {"Audio/Cards/", "JackpotAppear"};
    case SoundName::jackpotget: return {"Audio/Cards/", "JackpotGet"};
    case SoundName::ice_card_fly: return {"Audio/Cards/", "IceCardFly"};
    case SoundName::ice_card_break: return {"Audio/Cards/", "IceBreak"};
    case SoundName::pair: return {"Audio/Cards/", "Pair1"};
    case SoundName::pair_happy: return {"Audio/Cards/", "Pair1happy"};
    case SoundName::wild_btn_press: return {"Audio/Cards/", "WildButtonPress"};
    case SoundName::cloth: return {"Audio/Cards/", "Cloth"};
    // BombExplode belongs to bomb_blast; bomb_explode has no case of its own and ends in the
    // default.
    case SoundName::bomb_blast: return {"Audio/Cards/", "BombExplode"};
    case SoundName::place1: return {"Audio/Cards/", "CardPlace1"};
    case SoundName::place2: return {"Audio/Cards/", "CardPlace2"};
    case SoundName::place3: return {"Audio/Cards/", "CardPlace3"};
    case SoundName::streak_complete: return {"Audio/Cards/", "ChallengeStreakComplete"};
    case SoundName::loc01: return {"Audio/Music/", "Loc01_loc"};
    case SoundName::loc01gp: return {"Audio/Music/", "Loc01_gp"};
    // Names without a case, and values outside the enum, give two empty views instead of an error.
    default: return {};
  }
}

float GetSoundRepeatGuard(SoundType type, SoundName name) {
  // Tested before the name, so music gets 0 whatever it is called.
  if (type == SoundType::music) return 0.0f;
  switch (name) {
    case SoundName::nono: return 0.4f;
    case SoundName::place1:
    // Lets quick repeats through: two requests 0.05 seconds apart pass this guard, but would fail
    // the default of 0.1.
    case SoundName::place3: return 0.02f;
    default: return 0.1f;
  }
}

}  // namespace Velk::Utilites
