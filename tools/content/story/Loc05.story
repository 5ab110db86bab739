# Loc05, the quarry: Dorn the miner and Greta the smith meet the explorer.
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

on 85 start #2
  say #3
    dorn_normal hero_normal left loc05_s01
    dorn_normal hero_normal right loc05_s02
    greta_normal hero_normal left loc05_s03
  task #4 88 loc05_e01_task

on 88 complete #5 scroll
  state #6 time 1.2
    entity 2 S1 switch 1
  say #7
    dorn_joy hero_normal left loc05_s04
  task #8 91 loc05_e02_task

on 91 complete #9 scroll
  state #10 time 1.2
    entity 3 S1 switch 1
  say #11
    dorn_joy hero_normal left loc05_s05
  task #12 94 loc05_e03_task

on 94 complete #13 scroll
  state #14 time 1.2
    entity 4 S1 switch 1
  say #15
    greta_normal hero_normal left loc05_s06
  task #16 97 loc05_e04_task

on 97 complete #17 scroll
  state #18 time 1.2
    entity 5 S1 switch 1
  say #19
    dorn_surprise hero_normal left loc05_s07
  task #20 100 loc05_e05_task

on 100 complete #21 scroll
  state #22 time 1.2
    entity 6 S1 switch 1
  say #23
    greta_joy hero_normal left loc05_s08
  task #24 103 loc05_e06_task

on 103 complete #25 scroll
  state #26 time 1.2
    entity 7 S1 switch 1
  say #27
    greta_normal hero_normal left loc05_s09
  task #28 106 loc05_e07_task

on 106 complete #29 scroll
  state #30 time 1.5
    entity 2 S2 switch 1
    entity 3 S2 switch 1
    entity 4 S2 switch 1
    entity 5 S2 switch 1
    entity 6 S2 switch 1
    entity 7 S2 switch 1
    entity 8 S2 switch 1
  say #31
    dorn_joy hero_normal left loc05_s10
    dorn_joy hero_joy right loc05_s11
  end #32
