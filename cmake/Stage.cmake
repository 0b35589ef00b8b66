# The runnable program folder: the executable with its data beside it
# (store/ with the default document and dictionary, langs/ with the user-interface languages,
# info/ with the about box's documents and the help file orvhelp.chm).

set(ORVANA_STAGE_DIR ${CMAKE_BINARY_DIR}/stage CACHE PATH "Where the runnable program folder is staged")

add_executable(MakeDictionary ${PROJECT_SOURCE_DIR}/resources/tools/MakeDictionary.cpp)
target_link_libraries(MakeDictionary PRIVATE orvana_core_cardblob orvana_core)
orvana_warnings(MakeDictionary)

set(ORVANA_STARTER_TSV ${PROJECT_SOURCE_DIR}/resources/data/dictionary/en.tsv)
# The recorded pronunciations of its head words, committed; remade on demand by the
# target pronunciations (needs espeak-ng).
set(ORVANA_STARTER_SOUNDS ${PROJECT_SOURCE_DIR}/resources/data/dictionary/sounds/en)
file(GLOB ORVANA_STARTER_MP3 CONFIGURE_DEPENDS ${ORVANA_STARTER_SOUNDS}/*.mp3)
# Built apart from the staged folder, which gets a copy: the tests read this pristine one,
# while cards added by the program in the staged folder are kept until the word list changes.
set(ORVANA_STARTER_DIR ${CMAKE_BINARY_DIR}/starter)
set(ORVANA_STARTER_FILES "${ORVANA_STARTER_DIR}/store/en/Common (EN).dbf" "${ORVANA_STARTER_DIR}/store/en/Common (EN).nav")
add_custom_command(
  OUTPUT ${ORVANA_STARTER_FILES}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${ORVANA_STARTER_DIR}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ORVANA_STARTER_DIR}/store/en
  COMMAND MakeDictionary ${ORVANA_STARTER_TSV} ${ORVANA_STARTER_DIR} en ${ORVANA_STARTER_SOUNDS}
  DEPENDS MakeDictionary ${ORVANA_STARTER_TSV} ${ORVANA_STARTER_MP3}
  COMMENT "Building the starter dictionary Common (EN)")

add_executable(MakePronunciations ${PROJECT_SOURCE_DIR}/resources/tools/MakePronunciations.cpp)
target_link_libraries(MakePronunciations PRIVATE orvana_sound)
orvana_warnings(MakePronunciations)
add_custom_target(pronunciations
  COMMAND MakePronunciations ${ORVANA_STARTER_TSV} ${ORVANA_STARTER_SOUNDS} en
  COMMENT "Recording the starter dictionary's pronunciations with espeak-ng")

# The about box's documents: info/license_<code>.rvf and info/readme_<code>.rvf in the
# editor's own format, from the UTF-8 sources in resources/data/info.
add_executable(MakeInfoDocs ${PROJECT_SOURCE_DIR}/resources/tools/MakeInfoDocs.cpp)
target_link_libraries(MakeInfoDocs PRIVATE orvana_platform_richview)
orvana_warnings(MakeInfoDocs)
set(ORVANA_INFO_CODES ar bg zh en fr de he it ja pt_br ru es un)
set(ORVANA_INFO_SOURCES ${PROJECT_SOURCE_DIR}/resources/data/info/LICENSE.txt)
set(ORVANA_INFO_DOCUMENTS)
foreach(code ${ORVANA_INFO_CODES})
  foreach(kind license readme)
    list(APPEND ORVANA_INFO_SOURCES ${PROJECT_SOURCE_DIR}/resources/data/info/${kind}_${code}.txt)
    list(APPEND ORVANA_INFO_DOCUMENTS ${ORVANA_STAGE_DIR}/info/${kind}_${code}.rvf)
  endforeach()
endforeach()
add_custom_command(
  OUTPUT ${ORVANA_INFO_DOCUMENTS}
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
          $<TARGET_FILE:MakeInfoDocs> ${PROJECT_SOURCE_DIR}/resources/data/info ${ORVANA_STAGE_DIR}/info
  DEPENDS MakeInfoDocs ${ORVANA_INFO_SOURCES}
  COMMENT "Building the about box's documents")
add_custom_target(info_documents ALL DEPENDS ${ORVANA_INFO_DOCUMENTS})

add_custom_target(stage ALL
  COMMAND ${CMAKE_COMMAND} -DSRC=${PROJECT_SOURCE_DIR}/resources/data/store -DDST=${ORVANA_STAGE_DIR}/store
          -P ${PROJECT_SOURCE_DIR}/cmake/StageCopy.cmake
  COMMAND ${CMAKE_COMMAND} -DSRC=${ORVANA_STARTER_DIR}/store -DDST=${ORVANA_STAGE_DIR}/store
          -P ${PROJECT_SOURCE_DIR}/cmake/StageCopy.cmake
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/resources/data/langs ${ORVANA_STAGE_DIR}/langs
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${PROJECT_SOURCE_DIR}/resources/help/orvhelp.chm ${ORVANA_STAGE_DIR}/
  DEPENDS ${ORVANA_STARTER_FILES} ${ORVANA_INFO_DOCUMENTS}
  COMMENT "Staging the program folder in ${ORVANA_STAGE_DIR}")
if(TARGET orvana)
  add_custom_command(TARGET stage POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:orvana> ${ORVANA_STAGE_DIR}/)
  add_dependencies(stage orvana)
endif()
