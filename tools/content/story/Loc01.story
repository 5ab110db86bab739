# Loc01, the forest camp: Elda the ranger and Bram the woodcutter meet the explorer.
# Every task won rebuilds one building; the fog stops at the end of the task under way.
# Levels 1-3 follow one another before the map opens, so the story speaks first at level 3's end.

first #1
  entity 2 S0
  entity 3 S0
  entity 4 S0
  entity 5 S0
  entity 6 S0
  entity 7 S0

on 3 complete #2
  say #3
    elda_normal hero_normal left loc01_s01
    elda_normal hero_joy right loc01_s02
    bram_normal hero_normal left loc01_s03
  permission #4 free_coins
  task #5 6 loc01_e01_task
  tips #6 loc01_tip_play MainPanel Bottom/Container/ButtonPlay body 0,300 arrow 0,150 angle 180 anchor bottom

on 6 complete #7 scroll
  state #8 time 1.2
    entity 2 S1 switch 1
  say #9
    bram_joy hero_normal left loc01_s04
  task #10 9 loc01_e02_task
  tips #11 loc01_tip_task MainPanel Top/Container/Task body 0,-300 arrow 0,-150 anchor top

on 9 complete #12 scroll
  state #13 time 1.2
    entity 3 S1 switch 1
  say #14
    elda_joy hero_normal left loc01_s05
  permission #15 bank
  task #16 12 loc01_e03_task

on 12 complete #17 scroll
  state #18 time 1.2
    entity 4 S1 switch 1
  say #19
    elda_surprise hero_normal left loc01_s06
  task #20 15 loc01_e04_task

on 15 complete #21 scroll
  state #22 time 1.2
    entity 5 S1 switch 1
  say #23
    bram_joy hero_normal left loc01_s07
  task #24 18 loc01_e05_task

on 18 complete #25 scroll
  state #26 time 1.2
    entity 6 S1 switch 1
  say #27
    elda_normal hero_normal left loc01_s08
  task #28 20 loc01_e06_task

on 20 complete #29 scroll
  state #30 time 1.5
    entity 2 S2 switch 1
    entity 3 S2 switch 1
    entity 4 S2 switch 1
    entity 5 S2 switch 1
    entity 6 S2 switch 1
    entity 7 S2 switch 1
  say #31
    elda_joy hero_normal left loc01_s09
    bram_joy hero_joy right loc01_s10
    bram_sad hero_joy left loc01_s11
  end #32
