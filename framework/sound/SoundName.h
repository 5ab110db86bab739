#pragma once
// The names of every sound the game asks for, the kinds of sound and source, and the file behind
// each name. Thirteen names have no file: asking for them plays nothing.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/util/Enum.h"

namespace Velk::Utilites {

#define SOUND_NAME_VALUES(X)                              \
  X(coins, 0) X(gemput) X(gemdied) X(bonuscreate) X(bonusbomb) X(bonusrocket) X(bonuslightning)             \
  X(purpl) X(bonuscombo) X(booster1) X(booster2) X(booster3) X(booster4) X(firework) X(lcdone)              \
  X(lclevelcomplete) X(blockgreen) X(loc01) X(btnhover) X(btnclick) X(window) X(windowclose)                \
  X(windowopen) X(loc01gp) X(drop) X(piginput) X(nono) X(lcbonus) X(bank) X(chestopen) X(chestdrop)         \
  X(coins2) X(coinsappear) X(coins3) X(coins4) X(combo_place) X(card_start) X(card_open)                    \
  X(pile_open) X(pile_open1) X(undo) X(wild) X(plus5) X(plus5_1) X(card_final) X(level_lose)                \
  X(level_win) X(level_win2) X(card_coins) X(jackpotapper) X(jackpotget) X(bomb_explode)                    \
  X(bomb_timer) X(ice_card_fly) X(ice_card_break) X(pair) X(pair_happy) X(card_match_1)                     \
  X(card_match_2) X(card_match_3) X(card_match_4) X(card_match_5) X(card_match_6) X(card_match_7)           \
  X(card_match_8) X(card_match_9) X(card_match_10) X(card_match_11) X(card_match_12)                        \
  X(card_match_13) X(card_match_14) X(card_match_15) X(card_match_16) X(card_match_17)                      \
  X(card_match_18) X(card_match_19) X(card_match_20) X(card_match_21) X(card_match_22)                      \
  X(card_match_23) X(card_match_24) X(card_match_25) X(card_match_26) X(card_match_27)                      \
  X(card_match_28) X(card_match_29) X(card_match_30) X(card_match_31) X(card_match_32)                      \
  X(card_match_33) X(wild_btn_press) X(cloth) X(bomb_blast) X(getres) X(place1) X(place2) X(place3)         \
  X(streak_complete)
ENGINE_ENUM(SoundName, int32_t, SOUND_NAME_VALUES);
#undef SOUND_NAME_VALUES

// One-shot effects or music; the first argument of SoundMgr::Play.
#define SOUND_TYPE_VALUES(X) X(sound, 0) X(music)
ENGINE_ENUM(SoundType, int32_t, SOUND_TYPE_VALUES);
#undef SOUND_TYPE_VALUES

// The audio source a sound plays on.
#define SOUND_SOURCE_TYPE_VALUES(X) X(higth, 0) X(medium) X(low) X(music)
ENGINE_ENUM(SoundSourceType, int32_t, SOUND_SOURCE_TYPE_VALUES);
#undef SOUND_SOURCE_TYPE_VALUES

// The fade state of a music track.
#define SOUND_STATE_VALUES(X) X(play, 0) X(paused) X(reduction) X(addition) X(remove)
ENGINE_ENUM(SoundState, int32_t, SOUND_STATE_VALUES);
#undef SOUND_STATE_VALUES

inline constexpr int32_t kSoundNameCount = 98;

// Folder and file name (without ".ogg") of a name; both empty for a name without a file.
struct SoundFile {
  std::string_view folder;
  std::string_view file;
};
SoundFile GetSoundFile(SoundName name);

// Seconds within which a second one-shot of the same name is dropped; 0 for music.
float GetSoundRepeatGuard(SoundType type, SoundName name);

}  // namespace Velk::Utilites
