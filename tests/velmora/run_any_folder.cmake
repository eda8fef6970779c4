# velmora works in a folder named in any script, whatever the PC's code
# page: a log in a Cyrillic folder whose name has Greek and CJK characters
# too (none of which one ANSI code page holds) is scored, its page and
# entry written beside it, and a folder of such logs checked into another;
# a path that is missing is named in UTF-8.
#   cmake -D EMULATOR=... -D VELMORA=... -D LOG=... -D WORK=... -P run_any_folder.cmake
set(folder "${WORK}/Сергей/Документы Ελλάδα 日本")
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY "${folder}/журналы")
configure_file(${LOG} "${folder}/журнал.adi" COPYONLY)
configure_file(${LOG} "${folder}/журналы/журнал Ω.adi" COPYONLY)
execute_process(COMMAND ${EMULATOR} ${VELMORA} score "${folder}/журнал.adi" --scp ""
                        --html "${folder}/страница.html" --cabrillo "${folder}/запись.cbr"
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE code)
if(NOT code EQUAL 0 OR NOT out MATCHES "Score: 679\\*\\(171\\+121\\) = 198268")
  message(FATAL_ERROR "velmora score in ${folder} ended with ${code}:\n${out}${err}")
endif()
foreach(file "страница.html" "запись.cbr")
  if(NOT EXISTS "${folder}/${file}")
    message(FATAL_ERROR "velmora score did not write ${folder}/${file}")
  endif()
endforeach()
execute_process(COMMAND ${EMULATOR} ${VELMORA} check "${folder}/журналы" --out "${folder}/итоги" --html
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE code)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "velmora check in ${folder} ended with ${code}:\n${out}${err}")
endif()
foreach(file results.csv results.json index.html UA3XYZ.ubn UA3XYZ.html)
  if(NOT EXISTS "${folder}/итоги/${file}")
    message(FATAL_ERROR "velmora check did not write ${folder}/итоги/${file}:\n${out}${err}")
  endif()
endforeach()
file(READ "${folder}/итоги/results.csv" csv)
if(NOT csv MATCHES "журнал Ω.adi")
  message(FATAL_ERROR "results.csv does not name the log's file:\n${csv}")
endif()
execute_process(COMMAND ${EMULATOR} ${VELMORA} score "${folder}/нет такого.adi" --scp ""
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE code)
if(NOT code EQUAL 1 OR NOT "${out}${err}" MATCHES "нет такого.adi")
  message(FATAL_ERROR "a missing log ended with ${code} and was not named:\n${out}${err}")
endif()
