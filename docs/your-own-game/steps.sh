#!/usr/bin/env bash
# The steps of docs/your-own-game.md as commands, in the guide's order: from a fresh
# clone of Brinto to Star Pause, a game with a name, a title picture and a character
# of its own and a pause scene. It changes the tree it is in (and needs it to be a git
# clone): run it in a clone made for it,
#   bash docs/your-own-game/steps.sh
# Every command here is shown in the guide; the guide's check (tests/guide) runs it
# in a copy of the tree.
set -euo pipefail
cd "$(dirname "$0")/../.."

# 1. Build the skeleton and its asset tool.
cmake --preset host
cmake --build --preset host

# 2. The game's name, from which its files are named, and its caption.
sed -i 's/^set(BRINTO_GAME_NAME "Brinto")$/set(BRINTO_GAME_NAME "Star Pause")/' CMakeLists.txt
sed -i 's/GAME_TITLE = "2D Game Brinto"/GAME_TITLE = "Star Pause"/' display/game_title.h

# 3. The title picture: export, edit (the guide's edit stands in for yours), import.
mkdir -p art
build/host/bin/brinto-assets export TITLE art/TITLE.png
cp docs/your-own-game/TITLE.png art/TITLE.png
build/host/bin/brinto-assets import TITLE art/TITLE.png

# 4. The character, the same way.
build/host/bin/brinto-assets export CHARA art/CHARA.png
cp docs/your-own-game/CHARA.png art/CHARA.png
build/host/bin/brinto-assets import CHARA art/CHARA.png

# 5. A pause scene: its codes, the scene, its key, its pad button and touch button, its
# tests, the players' key lists.
git apply docs/your-own-game/scene-codes.diff
git apply docs/your-own-game/pause-scene.diff
git apply docs/your-own-game/pause-key.diff
git apply docs/your-own-game/pause-controls.diff
git apply docs/your-own-game/pause-tests.diff
git apply docs/your-own-game/key-hints.diff

# 6. Build and test the game. The guide's own check belongs to the skeleton.
git rm -r -q tests/guide
cmake --build --preset host
ctest --preset host

# 7. A session kept as a regression check (the guide's recording stands in for yours).
mkdir -p tests/sessions
cp docs/your-own-game/pause.brec tests/sessions/pause.brec
build/host/bin/brinto_replay tests/sessions/pause.brec --hashes > tests/sessions/pause.hashes
git apply docs/your-own-game/session-test.diff
cmake --build --preset host
ctest --preset host -L sessions

# 9. A sound for the pause: drawn as a WAV file, embedded beside the bitmaps, loaded
# by DSLoadSound and played when the pause starts, with its tests; the kept session
# recorded again with the sound (the guide's recording stands in for yours).
build/host/bin/make_assets --pause-sound assets/PAUSE.wav
git apply docs/your-own-game/pause-sound.diff
git apply docs/your-own-game/pause-sound-tests.diff
cmake --build --preset host
cp docs/your-own-game/pause-sound.brec tests/sessions/pause.brec
build/host/bin/brinto_replay tests/sessions/pause.brec --hashes > tests/sessions/pause.hashes
ctest --preset host -L 'unit|sessions'
