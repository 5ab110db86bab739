/*
 * Builds a separate settings record member by member, so a member added to the class must be added
 * here too, or copies silently keep its default.
 */
#include "data/records/SettingsData.h"

SettingsData SettingsData::CreateCopy() const {
  SettingsData copy;
  copy.set_soundEnable(soundEnable());
  copy.set_musicEnable(musicEnable());
  copy.set_energySaving(energySaving());
  copy.ne = ne;
  copy.sl = sl;
  copy.or_ = or_;
  copy.orc = orc;
  copy.gc = gc;
  copy.idfa = idfa;
  copy.gcc = gcc;
  copy.lel = lel;
  copy.lee = lee;
  copy.le = le;
  return copy;
}

RECORD_INSTANTIATE(SettingsData)
