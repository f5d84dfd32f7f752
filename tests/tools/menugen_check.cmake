# Regenerates the menu scenes into OUT and compares them with the committed ones.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT}/assets/scenes)
execute_process(COMMAND ${PYTHON} ${ROOT}/tools/menugen/gen_menu_scenes.py ${OUT} RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "gen_menu_scenes.py failed")
endif()
foreach(scene boot main_menu)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT}/assets/scenes/${scene}.json
                          ${ROOT}/assets/scenes/${scene}.json RESULT_VARIABLE diff)
  if(NOT diff EQUAL 0)
    message(FATAL_ERROR "assets/scenes/${scene}.json is not what tools/menugen produces; regenerate it")
  endif()
endforeach()
