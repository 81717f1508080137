# Builds patches.dat, the instrument set of Allegro's software MIDI player,
# from Debian's freepats, holding only the instruments our tunes use.
#
# The patches are not compressed: Allegro's compression makes these 16-bit
# samples larger, not smaller.
#
#   cmake -DPAT2DAT=... -DFREEPATS_CFG=/etc/timidity/freepats.cfg -DWORK=dir
#         -DOUT=patches.dat -DTUNES="a.mid;b.mid;c.mid" -P patches.cmake
#
# freepats comes with a timidity configuration; Allegro reads the older GUS
# default.cfg layout instead: melodic programs numbered from 1, and the drum
# kit as a "129 begin_multipatch" block of key numbers. Patch files are found
# relative to default.cfg, so WORK gets links to the freepats folders.
cmake_minimum_required(VERSION 3.16)
file(STRINGS ${FREEPATS_CFG} lines)
set(patch_dir "")
set(section "")
set(melodic "")
set(drums "")
foreach(line ${lines})
  if(line MATCHES "^dir[ \t]+([^ \t]+)")
    set(patch_dir ${CMAKE_MATCH_1})
  elseif(line MATCHES "^drumset[ \t]+0")
    set(section drums)
  elseif(line MATCHES "^bank[ \t]+0")
    set(section melodic)
  elseif(line MATCHES "^(bank|drumset)")
    set(section "")
  elseif(line MATCHES "^[ \t]*([0-9]+)[ \t]+([^ \t]+)\\.pat")
    set(number ${CMAKE_MATCH_1})
    set(file ${CMAKE_MATCH_2})
    if(section STREQUAL "melodic" AND NOT number EQUAL 0)
      # pat2dat always packs program 0 as well, which our tunes never use:
      # leaving the piano out keeps 1.3 MB of samples out of patches.dat.
      math(EXPR number "${number} + 1")
      string(APPEND melodic "${number} ${file}\n")
    elseif(section STREQUAL "drums")
      string(APPEND drums "${number} ${file}\n")
    endif()
  endif()
endforeach()
if(patch_dir STREQUAL "" OR melodic STREQUAL "")
  message(FATAL_ERROR "${FREEPATS_CFG} does not look like the freepats configuration")
endif()

file(MAKE_DIRECTORY ${WORK})
file(GLOB folders LIST_DIRECTORIES true ${patch_dir}/*)
foreach(folder ${folders})
  if(IS_DIRECTORY ${folder})
    get_filename_component(name ${folder} NAME)
    file(REMOVE ${WORK}/${name})
    file(CREATE_LINK ${folder} ${WORK}/${name} SYMBOLIC)
  endif()
endforeach()
file(WRITE ${WORK}/default.cfg
  "# freepats in the GUS layout that Allegro reads, written by the build\n"
  "${melodic}"
  "129 begin_multipatch\n"
  "${drums}"
  "end_multipatch\n")

execute_process(COMMAND ${PAT2DAT} -o ${WORK}/patches.dat ${WORK}/default.cfg ${TUNES}
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "pat2dat failed:\n${output}")
endif()
string(REGEX MATCHALL "Warning: can't find[^\n]*" missing "${output}")
list(FILTER missing EXCLUDE REGEX "instrument #1 ")
if(missing)
  message(WARNING "Instruments our tunes use that freepats lacks:\n${missing}")
endif()
file(RENAME ${WORK}/patches.dat ${OUT})
