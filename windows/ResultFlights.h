#pragma once
// Records the level result windows leave behind or hand over to the map's main panel.
#include <cstdint>

#include "engine/anim/Animator.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Transform.h"

// A won star kept on the root canvas after LevelComplete is gone, until the stars window clears it.
struct FlyStarsComponent {
  engine::Ref<engine::Transform> tr_en;
  engine::Ref<engine::RectTransform> rt_en;
  engine::Ref<engine::Transform> tr_dis;
  engine::Ref<engine::RectTransform> rt_dis;
};

// A star flying from the stars window to the main panel's star chest. The main panel plays the flight
// and removes the record; the copy in `tr` is its to destroy.
struct StarToMainPanelComponent {
  bool init = false;
  engine::Ref<engine::Animator> animator;
  engine::Ref<engine::GameObject> original_go;
  engine::Ref<engine::Transform> tr;
  engine::Ref<engine::RectTransform> rt;
  int32_t init_star_count = 0;
  engine::Vector3 start_pos;  // where the flight began, taken on its first move frame
  float curtmwait = 0.0f;
  float tmcountwait = 0.0f;
  float curtmmove = 0.0f;
  float tmcountmove = 0.0f;
};

// The piggy bank flying from the stars window to the main panel's bank button (played the same way).
struct BankToMainPanelComponent {
  bool init = false;
  engine::Ref<engine::Animator> animator;
  engine::Ref<engine::Transform> tr;
  engine::Ref<engine::RectTransform> rt;
  engine::Vector3 start_pos;
  float curtmwait = 0.0f;
  float tmcountwait = 0.0f;
  float curtmmove = 0.0f;
  float tmcountmove = 0.0f;
};
