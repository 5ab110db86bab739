# Loc07, the volcano: Ember the fire keeper and Vulk the smith meet the explorer.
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
  entity 9 S0

on 129 start #2
  say #3
    ember_normal hero_normal left loc07_s01
    ember_normal hero_surprise right loc07_s02
    vulk_normal hero_normal left loc07_s03
  task #4 131 loc07_e01_task

on 131 complete #5 scroll
  state #6 time 1.2
    entity 2 S1 switch 1
  say #7
    vulk_joy hero_normal left loc07_s04
  task #8 134 loc07_e02_task

on 134 complete #9 scroll
  state #10 time 1.2
    entity 3 S1 switch 1
  say #11
    ember_normal hero_normal left loc07_s05
  task #12 137 loc07_e03_task

on 137 complete #13 scroll
  state #14 time 1.2
    entity 4 S1 switch 1
  say #15
    ember_joy hero_normal left loc07_s06
  task #16 140 loc07_e04_task

on 140 complete #17 scroll
  state #18 time 1.2
    entity 5 S1 switch 1
  say #19
    vulk_joy hero_normal left loc07_s07
  task #20 143 loc07_e05_task

on 143 complete #21 scroll
  state #22 time 1.2
    entity 6 S1 switch 1
  say #23
    ember_surprise hero_normal left loc07_s08
  task #24 146 loc07_e06_task

on 146 complete #25 scroll
  state #26 time 1.2
    entity 7 S1 switch 1
  say #27
    vulk_joy hero_normal left loc07_s09
  task #28 149 loc07_e07_task

on 149 complete #29 scroll
  state #30 time 1.2
    entity 8 S1 switch 1
  say #31
    ember_normal hero_normal left loc07_s10
  task #32 152 loc07_e08_task

on 152 complete #33 scroll
  state #34 time 1.5
    entity 2 S2 switch 1
    entity 3 S2 switch 1
    entity 4 S2 switch 1
    entity 5 S2 switch 1
    entity 6 S2 switch 1
    entity 7 S2 switch 1
    entity 8 S2 switch 1
    entity 9 S2 switch 1
  say #35
    ember_joy hero_normal left loc07_s11
    ember_joy hero_joy right loc07_s12
  end #36
