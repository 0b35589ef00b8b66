# The runnable program folder: the executable with its data beside it
# (store/ with the default document and dictionary, the help file orvhelp.chm, and later langs/, info/).

set(ORVANA_STAGE_DIR ${CMAKE_BINARY_DIR}/stage CACHE PATH "Where the runnable program folder is staged")

add_executable(MakeDictionary ${PROJECT_SOURCE_DIR}/resources/tools/MakeDictionary.cpp)
target_link_libraries(MakeDictionary PRIVATE orvana_appcards orvana_apptext_core)
orvana_warnings(MakeDictionary)

set(ORVANA_STARTER_TSV ${PROJECT_SOURCE_DIR}/resources/data/dictionary/en.tsv)
# The dictionary files themselves are the outputs: a staged folder that was removed gets
# them again, while cards added to them by the program are kept until the word list changes.
set(ORVANA_STARTER_FILES "${ORVANA_STAGE_DIR}/store/en/Common (EN).dbf" "${ORVANA_STAGE_DIR}/store/en/Common (EN).nav")
add_custom_command(
  OUTPUT ${ORVANA_STARTER_FILES}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ORVANA_STAGE_DIR}/store/en
  COMMAND MakeDictionary ${ORVANA_STARTER_TSV} ${ORVANA_STAGE_DIR} en
  DEPENDS MakeDictionary ${ORVANA_STARTER_TSV}
  COMMENT "Building the starter dictionary Common (EN)")

add_custom_target(stage ALL
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/resources/data/store ${ORVANA_STAGE_DIR}/store
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${PROJECT_SOURCE_DIR}/resources/help/orvhelp.chm ${ORVANA_STAGE_DIR}/
  DEPENDS ${ORVANA_STARTER_FILES}
  COMMENT "Staging the program folder in ${ORVANA_STAGE_DIR}")
if(TARGET orvana)
  add_custom_command(TARGET stage POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:orvana> ${ORVANA_STAGE_DIR}/)
  add_dependencies(stage orvana)
endif()
