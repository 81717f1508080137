# Packs the generated objects into one Allegro datafile with Allegro's own
# dat tool, in the order of the object list the generator wrote.
#
#   cmake -DDAT=path/to/dat -DTIDY=path/to/voidrake_assets -DLIST=objects.lst
#         -DOUT=voidrake.dat -P datafile_pack.cmake
#
# dat sorts objects by name unless told otherwise, and it forgets its
# settings once the grabber information is stripped: so every object is
# added by its own call with -n0, uncompressed; the palettes' padding is
# zeroed (see datafile_tidy.h); then one last call compresses each object
# (-c1) and strips the grabber information (-s1).
cmake_minimum_required(VERSION 3.16)
file(REMOVE ${OUT} ${OUT}.part)
file(STRINGS ${LIST} objects)
set(number 0)
foreach(line ${objects})
  string(REGEX MATCH "^([A-Z]+) (.+)$" parsed "${line}")
  set(type ${CMAKE_MATCH_1})
  set(source ${CMAKE_MATCH_2})
  execute_process(COMMAND ${DAT} -n0 -c0 ${OUT}.part -a ${source} -t ${type}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "dat failed on object ${number} (${source}):\n${output}")
  endif()
  math(EXPR number "${number} + 1")
endforeach()
execute_process(COMMAND ${TIDY} --tidy ${OUT}.part RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "could not tidy ${OUT}.part")
endif()
execute_process(COMMAND ${DAT} -n0 -c1 -s1 ${OUT}.part
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "dat could not finish ${OUT}:\n${output}")
endif()
file(RENAME ${OUT}.part ${OUT})
