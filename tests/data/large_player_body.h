#pragma once
// A large player file body: every array filled (nine locations of 120 levels and 40 entities, plus the
// other tables). The save benchmark writes it; the format tests compare what the writers make of it
// with what earlier builds made of the very same body, so it must not change.
#include <memory>
#include <string>

#include "data/records/WrapData.h"

namespace datatest {

inline std::shared_ptr<WrapData> LargeBody() {
  auto body = std::make_shared<WrapData>();
  body->v = WrapData::kVersion;
  for (int32_t t = 0; t < 40; ++t) {
    PlayerItemInfo item;
    item.set_playerType(static_cast<Velk::Utilites::PlayerItemType>(t));
    item.set_count(t * 37);
    body->pi.push_back(item);
  }
  for (int32_t loc = 1; loc <= 9; ++loc) {
    const auto lt = static_cast<Velk::Utilites::LocType>(loc);
    for (int32_t l = 0; l < 120; ++l) {
      PlayerLevelInfo li;
      li.set_location(lt);
      li.set_entity(l / 3);
      li.set_levelId(l);
      li.set_wincount(l % 5);
      body->li.push_back(li);
      PlayerLevelTaskInfo lt2;
      lt2.set_location(lt);
      lt2.set_level_number(l);
      lt2.set_node_id(1000 + l);
      body->lt.push_back(lt2);
    }
    for (int32_t e = 0; e < 40; ++e) {
      PlayerEntityInfo ei;
      ei.set_location(lt);
      ei.set_entity(e);
      ei.set_taponpointnode({e, e + 1, e + 2});
      ei.set_position({e * 1.25f, -e * 0.75f});
      body->ei.push_back(ei);
      PlayerTaskInfo ti;
      ti.set_location(lt);
      ti.set_taskid(e);
      body->ti.push_back(ti);
      PlayerFogInfo fi;
      fi.set_location(lt);
      fi.set_fogid(e);
      body->fi.push_back(fi);
      PlayerLocSurpriceInfo si;
      si.set_location(lt);
      si.set_entity(e);
      body->si.push_back(si);
    }
    PlayerLocInfo ls;
    ls.set_location(lt);
    body->ls.push_back(ls);
    PlayerLocScheme lsh;
    lsh.set_location(lt);
    body->lsh.push_back(lsh);
  }
  for (int32_t i = 0; i < 50; ++i) {
    PlayerPurchaseInfo pp;
    pp.set_orderid("GPA.3312-4455-6677-" + std::to_string(i));
    pp.set_storeCount(4.99);
    body->pp.push_back(pp);
    body->ppp.emplace_back();
    body->bi.emplace_back();
    body->ct.emplace_back();
    body->pcll.emplace_back();
    body->pci.emplace_back();
    body->pcr.emplace_back();
  }
  body->pg.emplace_back();
  body->pg[0].set_playername("Player One");
  body->pads.emplace_back();
  body->pafa.emplace_back();
  body->ai.emplace_back();
  body->psi.emplace_back();
  body->psc.emplace_back();
  body->plc.emplace_back();
  body->pfc.emplace_back();
  body->pcli.emplace_back();
  return body;
}

}  // namespace datatest
