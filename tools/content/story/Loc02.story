# Loc02, the desert oasis: Samir the trader and Lina the nomad meet the explorer.
# Every task won rebuilds one building; the fog stops at the end of the task under way.
# The story speaks first when the first level is about to start.

first #1
  entity 2 S0
  entity 3 S0
  entity 4 S0
  entity 5 S0
  entity 6 S0
  entity 7 S0

on 21 start #2
  say #3
    samir_normal hero_normal left loc02_s01
    samir_normal hero_joy right loc02_s02
    lina_normal hero_normal left loc02_s03
  task #4 24 loc02_e01_task

on 24 complete #5 scroll
  state #6 time 1.2
    entity 2 S1 switch 1
  say #7
    lina_joy hero_normal left loc02_s04
  task #8 28 loc02_e02_task

on 28 complete #9 scroll
  state #10 time 1.2
    entity 3 S1 switch 1
  say #11
    lina_joy hero_normal left loc02_s05
  task #12 31 loc02_e03_task

on 31 complete #13 scroll
  state #14 time 1.2
    entity 4 S1 switch 1
  say #15
    samir_joy hero_normal left loc02_s06
  permission #16 offer1
  task #17 34 loc02_e04_task

on 34 complete #18 scroll
  state #19 time 1.2
    entity 5 S1 switch 1
  say #20
    samir_normal hero_normal left loc02_s07
  task #21 37 loc02_e05_task

on 37 complete #22 scroll
  state #23 time 1.2
    entity 6 S1 switch 1
  say #24
    samir_joy hero_normal left loc02_s08
  task #25 40 loc02_e06_task

on 40 complete #26 scroll
  state #27 time 1.5
    entity 2 S2 switch 1
    entity 3 S2 switch 1
    entity 4 S2 switch 1
    entity 5 S2 switch 1
    entity 6 S2 switch 1
    entity 7 S2 switch 1
  say #28
    lina_joy hero_normal left loc02_s09
    lina_joy hero_joy right loc02_s10
  end #29
