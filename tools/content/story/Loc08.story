# Loc08, the village: Rosa the baker and Tomas the farmer meet the explorer.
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

on 153 start #2
  say #3
    tomas_sad hero_normal left loc08_s01
    tomas_sad hero_normal right loc08_s02
    rosa_normal hero_normal left loc08_s03
  task #4 155 loc08_e01_task

on 155 complete #5 scroll
  state #6 time 1.2
    entity 2 S1 switch 1
  say #7
    tomas_joy hero_normal left loc08_s04
  task #8 158 loc08_e02_task

on 158 complete #9 scroll
  state #10 time 1.2
    entity 3 S1 switch 1
  say #11
    rosa_joy hero_normal left loc08_s05
  task #12 161 loc08_e03_task

on 161 complete #13 scroll
  state #14 time 1.2
    entity 4 S1 switch 1
  say #15
    tomas_normal hero_normal left loc08_s06
  task #16 164 loc08_e04_task

on 164 complete #17 scroll
  state #18 time 1.2
    entity 5 S1 switch 1
  say #19
    rosa_joy hero_normal left loc08_s07
  task #20 167 loc08_e05_task

on 167 complete #21 scroll
  state #22 time 1.2
    entity 6 S1 switch 1
  say #23
    tomas_joy hero_normal left loc08_s08
  task #24 170 loc08_e06_task

on 170 complete #25 scroll
  state #26 time 1.2
    entity 7 S1 switch 1
  say #27
    rosa_normal hero_normal left loc08_s09
  task #28 173 loc08_e07_task

on 173 complete #29 scroll
  state #30 time 1.2
    entity 8 S1 switch 1
  say #31
    tomas_joy hero_normal left loc08_s10
  task #32 176 loc08_e08_task

on 176 complete #33 scroll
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
    rosa_joy hero_normal left loc08_s11
    rosa_joy hero_joy right loc08_s12
  end #36
