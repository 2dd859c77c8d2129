// The state the scenes and the frame driver share: the four scene codes and the one
// byte that selects each frame's scene work, holding SCENE_TITLE_INIT from program
// load. Each scene's own variables live with the scene (play_scene.h, title_scene.h),
// the application's in app/.
#pragma once

#include <windows.h>

// Scene codes, one byte each. A set-up code runs the scene's set-up and then its
// frame work in the same frame.
constexpr BYTE SCENE_TITLE_INIT = 10;
constexpr BYTE SCENE_TITLE = 11;
constexpr BYTE SCENE_PLAY_INIT = 30;
constexpr BYTE SCENE_PLAY = 31;

// Selects each frame's scene work; written only by the four scene operations.
extern BYTE sceneState;
