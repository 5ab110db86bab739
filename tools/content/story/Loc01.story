# Loc01, the forest camp: Elda the ranger and Bram the woodcutter meet the explorer.
# Levels 1-3 follow one another before the map opens, so the story speaks first at level 3's end: the
# campfire burns again and the hut and the well are the first tasks. Every later task won rebuilds one
# building; the fog stops at the end of the task under way.
# Nodes 1-8 are the opening as first shipped: players' records name them. The hut and the well, the
# opening's two tasks, stand again together when the second is won.

retired 10 15 16

on 3 complete #1
  say #2 key loc01_b01_1 tail none
    elda_joy - left loc01_b01_1
    elda_joy hero_normal right loc01_b01_2
    elda_joy hero_normal left loc01_b01_3
    elda_normal hero_normal left loc01_b01_4
    elda_normal hero_joy right loc01_b01_5
  state #3 time 0.8
    entity 2 S1 switch 0.5
  task #4 6 loc01_e02_task
  task #5 10 loc01_e03_task
  permission #6 free_coins

on 4 complete #7 scroll

first #9
  entity 2 S0
  entity 3 S0
  entity 4 S0
  entity 5 S0
  entity 6 S0
  entity 7 S0

on 10 complete #8 scroll
  state #11 time 1.2
    entity 3 S1 switch 1
    entity 4 S1 switch 1
  say #12
    elda_joy hero_normal left loc01_s05
    elda_surprise hero_normal left loc01_s06
  tips #13 loc01_tip_task MainPanel Top/Container/Task body 0,-300 arrow 0,-150 angle 180 anchor top
  tips #14 loc01_tip_play MainPanel Bottom/Container/ButtonPlay body 0,300 arrow 0,150 anchor bottom
  permission #17 bank
  task #18 13 loc01_e04_task

on 13 complete #19 scroll
  state #20 time 1.2
    entity 5 S1 switch 1
  say #21
    bram_joy hero_normal left loc01_s07
  task #22 16 loc01_e05_task

on 16 complete #23 scroll
  state #24 time 1.2
    entity 6 S1 switch 1
  say #25
    elda_normal hero_normal left loc01_s08
  task #26 20 loc01_e06_task

on 20 complete #27 scroll
  state #28 time 1.5
    entity 2 S2 switch 1
    entity 3 S2 switch 1
    entity 4 S2 switch 1
    entity 5 S2 switch 1
    entity 6 S2 switch 1
    entity 7 S2 switch 1
  say #29
    elda_joy hero_normal left loc01_s09
    bram_joy hero_joy right loc01_s10
    bram_sad hero_joy left loc01_s11
  end #30
