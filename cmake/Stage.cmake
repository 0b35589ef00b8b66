# The runnable program folder: the executable with its data beside it
# (store/ with the default document and dictionary, langs/ with the user-interface languages,
# and later info/ and the help file).

set(ORVANA_STAGE_DIR ${CMAKE_BINARY_DIR}/stage CACHE PATH "Where the runnable program folder is staged")

add_executable(MakeDictionary ${PROJECT_SOURCE_DIR}/resources/tools/MakeDictionary.cpp)
target_link_libraries(MakeDictionary PRIVATE orvana_appcards orvana_apptext_core)
orvana_warnings(MakeDictionary)

set(ORVANA_STARTER_TSV ${PROJECT_SOURCE_DIR}/resources/data/dictionary/en.tsv)
# The recorded pronunciations of its head words, committed; remade on demand by the
# target pronunciations (needs espeak-ng).
set(ORVANA_STARTER_SOUNDS ${PROJECT_SOURCE_DIR}/resources/data/dictionary/sounds/en)
file(GLOB ORVANA_STARTER_MP3 CONFIGURE_DEPENDS ${ORVANA_STARTER_SOUNDS}/*.mp3)
# The dictionary files themselves are the outputs: a staged folder that was removed gets
# them again, while cards added to them by the program are kept until the word list changes.
set(ORVANA_STARTER_FILES "${ORVANA_STAGE_DIR}/store/en/Common (EN).dbf" "${ORVANA_STAGE_DIR}/store/en/Common (EN).nav")
add_custom_command(
  OUTPUT ${ORVANA_STARTER_FILES}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ORVANA_STAGE_DIR}/store/en
  COMMAND MakeDictionary ${ORVANA_STARTER_TSV} ${ORVANA_STAGE_DIR} en ${ORVANA_STARTER_SOUNDS}
  DEPENDS MakeDictionary ${ORVANA_STARTER_TSV} ${ORVANA_STARTER_MP3}
  COMMENT "Building the starter dictionary Common (EN)")

add_executable(MakePronunciations ${PROJECT_SOURCE_DIR}/resources/tools/MakePronunciations.cpp)
target_link_libraries(MakePronunciations PRIVATE orvana_sound)
orvana_warnings(MakePronunciations)
add_custom_target(pronunciations
  COMMAND MakePronunciations ${ORVANA_STARTER_TSV} ${ORVANA_STARTER_SOUNDS} en
  COMMENT "Recording the starter dictionary's pronunciations with espeak-ng")

add_custom_target(stage ALL
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/resources/data/store ${ORVANA_STAGE_DIR}/store
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/resources/data/langs ${ORVANA_STAGE_DIR}/langs
  DEPENDS ${ORVANA_STARTER_FILES}
  COMMENT "Staging the program folder in ${ORVANA_STAGE_DIR}")
if(TARGET orvana)
  add_custom_command(TARGET stage POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:orvana> ${ORVANA_STAGE_DIR}/)
  add_dependencies(stage orvana)
endif()
