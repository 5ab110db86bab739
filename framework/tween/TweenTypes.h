#pragma once
// Registers the tween behaviours (panel slides, position, rotation and scale tweens) with content;
// the tween manager does it when the world starts, together with the effect behaviours.
void RegisterTweenTypes();
