# Copies every file under SRC to the same place under DST unless the copy there is newer:
# a staged program folder keeps the documents and cards its user changed, and gets a file
# again only when it is missing or its source has changed since.
# Usage: cmake -DSRC=<folder> -DDST=<folder> -P StageCopy.cmake
file(GLOB_RECURSE files RELATIVE "${SRC}" "${SRC}/*")
foreach(f IN LISTS files)
  if("${SRC}/${f}" IS_NEWER_THAN "${DST}/${f}")
    get_filename_component(dir "${DST}/${f}" DIRECTORY)
    file(MAKE_DIRECTORY "${dir}")
    file(COPY_FILE "${SRC}/${f}" "${DST}/${f}")
  endif()
endforeach()
