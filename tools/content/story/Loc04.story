# Loc04, the sea shore: Marin the fisher and Coralie the diver meet the explorer.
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

on 63 start #2
  say #3
    marin_sad hero_normal left loc04_s01
    marin_sad hero_normal right loc04_s02
    coralie_normal hero_normal left loc04_s03
  task #4 66 loc04_e01_task

on 66 complete #5 scroll
  state #6 time 1.2
    entity 2 S1 switch 1
  say #7
    marin_joy hero_normal left loc04_s04
  task #8 69 loc04_e02_task

on 69 complete #9 scroll
  state #10 time 1.2
    entity 3 S1 switch 1
  say #11
    coralie_joy hero_normal left loc04_s05
  task #12 72 loc04_e03_task

on 72 complete #13 scroll
  state #14 time 1.2
    entity 4 S1 switch 1
  say #15
    marin_joy hero_normal left loc04_s06
  task #16 75 loc04_e04_task

on 75 complete #17 scroll
  state #18 time 1.2
    entity 5 S1 switch 1
  say #19
    coralie_surprise hero_normal left loc04_s07
  task #20 78 loc04_e05_task

on 78 complete #21 scroll
  state #22 time 1.2
    entity 6 S1 switch 1
  say #23
    marin_normal hero_normal left loc04_s08
  task #24 81 loc04_e06_task

on 81 complete #25 scroll
  state #26 time 1.2
    entity 7 S1 switch 1
  say #27
    coralie_joy hero_normal left loc04_s09
  task #28 84 loc04_e07_task

on 84 complete #29 scroll
  state #30 time 1.5
    entity 2 S2 switch 1
    entity 3 S2 switch 1
    entity 4 S2 switch 1
    entity 5 S2 switch 1
    entity 6 S2 switch 1
    entity 7 S2 switch 1
    entity 8 S2 switch 1
  say #31
    coralie_joy hero_normal left loc04_s10
    coralie_joy hero_joy right loc04_s11
  end #32
