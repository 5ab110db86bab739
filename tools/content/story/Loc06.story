# Loc06, the jungle: Kayo the explorer and Nia the shaman meet the explorer.
# Every task won rebuilds one building; the fog stops at the end of the task under way.
# The story speaks first when the first level is about to start.

first #1
  entity 2 S0
  entity 3 S0
  entity 4 S0
  entity 5 S0
  entity 6 S0
  entity 7 S0
  entity 8 S0

on 107 start #2
  say #3
    kayo_normal hero_normal left loc06_s01
    kayo_normal hero_surprise right loc06_s02
    nia_normal hero_normal left loc06_s03
  task #4 110 loc06_e01_task

on 110 complete #5 scroll
  state #6 time 1.2
    entity 2 S1 switch 1
  say #7
    kayo_joy hero_normal left loc06_s04
  task #8 113 loc06_e02_task

on 113 complete #9 scroll
  state #10 time 1.2
    entity 3 S1 switch 1
  say #11
    nia_normal hero_normal left loc06_s05
  task #12 116 loc06_e03_task

on 116 complete #13 scroll
  state #14 time 1.2
    entity 4 S1 switch 1
  say #15
    kayo_joy hero_normal left loc06_s06
  task #16 119 loc06_e04_task

on 119 complete #17 scroll
  state #18 time 1.2
    entity 5 S1 switch 1
  say #19
    nia_joy hero_normal left loc06_s07
  task #20 122 loc06_e05_task

on 122 complete #21 scroll
  state #22 time 1.2
    entity 6 S1 switch 1
  say #23
    kayo_joy hero_normal left loc06_s08
  task #24 125 loc06_e06_task

on 125 complete #25 scroll
  state #26 time 1.2
    entity 7 S1 switch 1
  say #27
    nia_normal hero_normal left loc06_s09
  task #28 128 loc06_e07_task

on 128 complete #29 scroll
  state #30 time 1.5
    entity 2 S2 switch 1
    entity 3 S2 switch 1
    entity 4 S2 switch 1
    entity 5 S2 switch 1
    entity 6 S2 switch 1
    entity 7 S2 switch 1
    entity 8 S2 switch 1
  say #31
    nia_joy hero_normal left loc06_s10
    nia_joy hero_normal right loc06_s11
    kayo_surprise hero_normal left loc06_s12
  end #32
