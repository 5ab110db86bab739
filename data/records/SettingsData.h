#pragma once
// The body of settings.data: device settings read first at start-up.
#include <cstdint>
#include <string>

#include "data/records/BaseData.h"
#include "framework/utils/GlobalUtilites.h"

class SettingsData : public BaseDataT<SettingsData> {
 public:
  RECORD_FLAG(soundEnable, se)
  RECORD_FLAG(musicEnable, me)
  RECORD_FLAG(energySaving, eng)
  RECORD_FLAG(localNotifEnable, ne)
  RECORD_TEXT(selectedLang, sl)
  // Files from before the orientation button worked hold "or" 0 (horizontal) without anyone having
  // chosen it, so the stored value counts only once the player chose it ("orc"); until then portrait.
  Velk::Utilites::OrientationType orientation() const {
    return orc != 0 ? static_cast<Velk::Utilites::OrientationType>(or_) : Velk::Utilites::OrientationType::vertical;
  }
  void set_orientation(Velk::Utilites::OrientationType v) {
    or_ = static_cast<int32_t>(v);
    orc = 1;
  }
  RECORD_FLAG(gdprconfirm, gc)
  RECORD_FLAG(idfa_confirm, idfa)
  RECORD_FLAG(gamecenterConnect, gcc)
  RECORD_INT(lastEditLoc, lel)
  RECORD_INT(lastEditEntity, lee)
  RECORD_TEXT(lastEditLevel, le)

  // Sound, music and energy saving pass through their flags (a stored 2 is copied as 1).
  SettingsData CreateCopy() const override;

 private:
  int32_t se = 1;
  int32_t me = 1;
  int32_t eng = 0;
  int32_t ne = 1;
  std::string sl;
  int32_t or_ = 0;  // key "or" (a C++ keyword as a name)
  int32_t orc = 0;  // 1 once the player chose the orientation
  int32_t gc = 0;
  int32_t idfa = 0;
  int32_t gcc = 1;
  int32_t lel = 0;
  int32_t lee = 0;
  std::string le;
  FIELDS_FRIEND(SettingsData, F(se), F(me), F(eng), F(ne), F(sl), F(or_).Name("or"), F(gc), F(idfa), F(gcc), F(lel),
                F(lee), F(le), F(orc));
};

RECORD_EXTERN(SettingsData)
