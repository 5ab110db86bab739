#pragma once
// Records a level is stored in: the cards, the tutorial steps and the level itself.
// JSON keys are the field names in declaration order; enumerations are stored as ints.
// Read with FromJson (overwrites only the keys present), written with ToJson.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/records/BaseData.h"
#include "engine/math/Vector2.h"
#include "engine/util/Fields.h"

// One card as stored.
struct CellData : BaseDataT<CellData> {
  int32_t id = 0;  // card_id, unique within the level
  int32_t s = 0;   // SuitType
  int32_t c = 0;   // CardType
  int32_t pl = 0;  // StartCardPlace
  int32_t m = 0;   // CardModifier
  float x = 0.0f;
  float y = 0.0f;
  float a = 0.0f;  // angle in degrees
  int32_t d = 0;   // depth
};
FIELDS(CellData, F(id), F(s), F(c), F(pl), F(m), F(x), F(y), F(a), F(d));

// A card a tutorial step asks the player to tap.
struct CellTipsData : BaseDataT<CellTipsData> {
  int32_t id = 0;
  int32_t ar = 0;  // 1: show an arrow on it
};
FIELDS(CellTipsData, F(id), F(ar));

// One tutorial step. Keys ending in "v" are for the portrait screen, in "h" for the landscape one.
struct GameTipsWrapData : BaseDataT<GameTipsWrapData> {
  int32_t num = 0;  // the built-in steps use -1 (undo), -2 (plus five), -3 (streak)
  std::string lk;   // balloon text key; empty: no balloon
  engine::Vector2 bpv;
  int32_t banv = 0;  // WndElAnchor
  engine::Vector2 bph;
  int32_t banh = 0;
  engine::Vector2 a1pv;
  engine::Vector2 a1ph;
  float a1av = 0.0f;
  float a1ah = 0.0f;
  int32_t a1ev = 0;
  int32_t a1eh = 0;
  int32_t a1anv = 0;
  int32_t a1anh = 0;
  engine::Vector2 a2pv;
  engine::Vector2 a2ph;
  float a2av = 0.0f;
  float a2ah = 0.0f;
  int32_t a2ev = 0;
  int32_t a2eh = 0;
  int32_t a2anv = 0;
  int32_t a2anh = 0;
  int32_t gcb = 0;            // TipsGCBtnType
  std::vector<int32_t> ub;    // boosters unlocked (PlayerItemType values)
  int32_t st = 0;             // TipsShowType
  int32_t rc = 0;             // 1: the listed cards are required taps
  int32_t pa = 0;             // 1: the arrow points at the active card
  float at = 0.0f;            // seconds before the card highlights show
  float nct = 0.0f;           // seconds during which taps are ignored
  int32_t dc = 0;             // 1: any tap completes the step
  std::vector<CellTipsData> cls;
};
FIELDS(GameTipsWrapData, F(num), F(lk), F(bpv), F(banv), F(bph), F(banh), F(a1pv), F(a1ph), F(a1av),
       F(a1ah), F(a1ev), F(a1eh), F(a1anv), F(a1anh), F(a2pv), F(a2ph), F(a2av), F(a2ah), F(a2ev),
       F(a2eh), F(a2anv), F(a2anh), F(gcb), F(ub), F(st), F(rc), F(pa), F(at), F(nct), F(dc), F(cls));

// One level.
struct GameWrapData : BaseDataT<GameWrapData> {
  int32_t dc = 0;      // kept in the file; the field model neither reads nor writes it
  int32_t udc = 0;     // planned deck draws: lower bound
  int32_t udcto = 0;   // upper bound, exclusive
  float cw = 0.0f;     // card size and camera size when the snapshot was taken;
  float ch = 0.0f;     // the field is always built with the defaults
  float cs = 0.0f;
  std::vector<CellData> carr;
  // A level without the key has no steps; an empty array differs when streak tips are on.
  std::optional<std::vector<GameTipsWrapData>> tarr;
};
FIELDS(GameWrapData, F(dc), F(udc), F(udcto), F(cw), F(ch), F(cs), F(carr), F(tarr));
