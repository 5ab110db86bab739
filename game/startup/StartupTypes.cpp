/*
 * Fills the engine's class registries with the UI, animation and audio types, then with the game's
 * own components and window classes. It has to run before a scene that names one of them is
 * loaded, since the registered strings are the lookup keys.
 */
#include "game/startup/StartupTypes.h"

#include "engine/anim/AnimTypes.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/ClassRegistry.h"
#include "engine/ui/UiTypes.h"
#include "framework/sound/SoundComponents.h"
#include "game/startup/Main.h"
#include "game/startup/Splash.h"
#include "framework/windows/WindowClasses.h"
#include "game/GameWindows.h"
#include "windows/Loading.h"

void RegisterStartupTypes() {
  engine::RegisterUiTypes();
  engine::RegisterAnimTypes();
  engine::RegisterAudioTypes();
  engine::ClassRegistry<engine::Component>::Register<Main>("Main");
  engine::ClassRegistry<engine::Component>::Register<Splash>("Splash");
  RegisterGameWindows();
  WindowClassOf<Loading>();  // the window system opens it by name at LoadingSceneInit
  engine::ClassRegistry<engine::Component>::Register<Velk::Utilites::SoundArea>("SoundArea");
}
