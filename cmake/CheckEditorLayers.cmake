# Fails when one of the editor's rooms includes from another it may not: the pages (effects, modulation,
# sequencer, presets), the front panel and the toolbar stand apart, except that the sequencer page reuses the
# modulation pages' parts, and only the LCD screen (lcd) holds pages. Files in editor/'s root are the product
# editor, which assembles every room, and what every room shares: they are not checked here, and the
# IncludeCycles test keeps a room from including the product editor.
# Run as: cmake -DEDITOR_DIR=<path to editor> -P CheckEditorLayers.cmake
set(LAYER_ROOT "${EDITOR_DIR}")
set(LAYER_PREFIX "editor/")
set(LAYER_RULES "effects=effects" "modulation=modulation" "sequencer=modulation,sequencer" "presets=presets"
                "frontpanel=frontpanel" "toolbar=toolbar" "lcd=effects,modulation,sequencer,presets,lcd")
set(LAYER_MESSAGE "The editor's rooms include only their own files, the editor's shared root and, for the LCD screen, the pages it holds")
include(${CMAKE_CURRENT_LIST_DIR}/CheckIncludeLayers.cmake)
