# Loc09, the castle: the Queen and Merlo the wizard meet the explorer.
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

on 177 start #2
  say #3
    queen_normal hero_normal left loc09_s01
    queen_normal hero_surprise right loc09_s02
    merlo_sad hero_normal left loc09_s03
  task #4 179 loc09_e01_task

on 179 complete #5 scroll
  state #6 time 1.2
    entity 2 S1 switch 1
  say #7
    queen_normal hero_normal left loc09_s04
  task #8 182 loc09_e02_task

on 182 complete #9 scroll
  state #10 time 1.2
    entity 3 S1 switch 1
  say #11
    merlo_joy hero_normal left loc09_s05
  task #12 185 loc09_e03_task

on 185 complete #13 scroll
  state #14 time 1.2
    entity 4 S1 switch 1
  say #15
    queen_joy hero_normal left loc09_s06
  task #16 188 loc09_e04_task

on 188 complete #17 scroll
  state #18 time 1.2
    entity 5 S1 switch 1
  say #19
    queen_joy hero_normal left loc09_s07
  task #20 191 loc09_e05_task

on 191 complete #21 scroll
  state #22 time 1.2
    entity 6 S1 switch 1
  say #23
    merlo_joy hero_normal left loc09_s08
  task #24 194 loc09_e06_task

on 194 complete #25 scroll
  state #26 time 1.2
    entity 7 S1 switch 1
  say #27
    queen_normal hero_normal left loc09_s09
  task #28 197 loc09_e07_task

on 197 complete #29 scroll
  state #30 time 1.2
    entity 8 S1 switch 1
  say #31
    merlo_surprise hero_normal left loc09_s10
  task #32 200 loc09_e08_task

on 200 complete #33 scroll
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
    queen_joy hero_normal left loc09_s11
    merlo_joy hero_normal left loc09_s12
    merlo_joy hero_joy right loc09_s13
  end #36
