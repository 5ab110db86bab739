# Loc03, the snowy pass: Olaf the lodge keeper and Freya the guide meet the explorer.
# Every task won rebuilds one building; the fog stops at the end of the task under way.
# The story speaks first when the first level is about to start.

first #1
  entity 2 S0
  entity 3 S0
  entity 4 S0
  entity 5 S0
  entity 6 S0
  entity 7 S0

on 41 start #2
  say #3
    freya_normal hero_normal left loc03_s01
    freya_normal hero_surprise right loc03_s02
    olaf_normal hero_normal left loc03_s03
  task #4 44 loc03_e01_task

on 44 complete #5 scroll
  state #6 time 1.2
    entity 2 S1 switch 1
  say #7
    olaf_joy hero_normal left loc03_s04
  task #8 48 loc03_e02_task

on 48 complete #9 scroll
  state #10 time 1.2
    entity 3 S1 switch 1
  say #11
    freya_joy hero_normal left loc03_s05
  permission #12 diff_assist
  task #13 52 loc03_e03_task

on 52 complete #14 scroll
  state #15 time 1.2
    entity 4 S1 switch 1
  say #16
    freya_normal hero_normal left loc03_s06
  task #17 56 loc03_e04_task

on 56 complete #18 scroll
  state #19 time 1.2
    entity 5 S1 switch 1
  say #20
    olaf_joy hero_normal left loc03_s07
  task #21 59 loc03_e05_task

on 59 complete #22 scroll
  state #23 time 1.2
    entity 6 S1 switch 1
  say #24
    freya_joy hero_normal left loc03_s08
  task #25 62 loc03_e06_task

on 62 complete #26 scroll
  state #27 time 1.5
    entity 2 S2 switch 1
    entity 3 S2 switch 1
    entity 4 S2 switch 1
    entity 5 S2 switch 1
    entity 6 S2 switch 1
    entity 7 S2 switch 1
  say #28
    olaf_joy hero_normal left loc03_s09
    olaf_joy hero_joy right loc03_s10
  end #29
