# Copies the files a compiler folder is expected to hold from the installed
# Inno Setup package, when it is installed.
if(NOT EXISTS "${SRC}")
  return()
endif()
file(MAKE_DIRECTORY "${DST}")
file(GLOB files "${SRC}/Default.isl" "${SRC}/*.chm" "${SRC}/*.bmp" "${SRC}/*.ico")
foreach(f ${files})
  get_filename_component(name "${f}" NAME)
  file(COPY_FILE "${f}" "${DST}/${name}" ONLY_IF_DIFFERENT)
endforeach()
if(IS_DIRECTORY "${SRC}/Languages")
  file(COPY "${SRC}/Languages" DESTINATION "${DST}")
endif()
