# The entries velmora writes carry the station's texts in one encoding
# each: the plug-in's 2.0 form in Windows-1251, as the plug-in writes it,
# whether the text came from the command line (UTF-8) or the plug-in's INI
# (Windows-1251); the 3.0 form in UTF-8.
#   cmake -D VELMORA=... -D LOG=... -D WORK=... -P run_entry_encoding.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
# "Иван Петров" and "Москва" in Windows-1251, written byte by byte.
string(ASCII 200 226 224 237 32 207 229 242 240 238 226 name1251)
string(ASCII 204 238 241 234 226 224 city1251)
file(WRITE ${WORK}/KORVA.ini "[Settings]\r\nName=${name1251}\r\nAddress=${city1251}\r\n")
function(expect_hex file hex what)
  file(READ ${file} bytes HEX)
  string(FIND "${bytes}" "${hex}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${file} lacks ${what}")
  endif()
endfunction()
set(name1251_hex "c8e2e0ed20cfe5f2f0eee2")
set(name_utf8_hex "d098d0b2d0b0d0bd20d09fd0b5d182d180d0bed0b2")
set(city1251_hex "cceef1eae2e0")
set(city_utf8_hex "d09cd0bed181d0bad0b2d0b0")
foreach(version 2 3)
  execute_process(COMMAND ${VELMORA} score ${LOG} --scp "" --cabrillo ${WORK}/args${version}.cbr
                          --cabrillo-version ${version} --name "Иван Петров" RESULT_VARIABLE code OUTPUT_QUIET)
  execute_process(COMMAND ${VELMORA} score ${LOG} --scp "" --cabrillo ${WORK}/ini${version}.cbr
                          --cabrillo-version ${version} --station ${WORK}/KORVA.ini RESULT_VARIABLE code2 OUTPUT_QUIET)
  if(NOT code EQUAL 0 OR NOT code2 EQUAL 0)
    message(FATAL_ERROR "velmora score --cabrillo-version ${version} ended with ${code} and ${code2}")
  endif()
endforeach()
expect_hex(${WORK}/args2.cbr "${name1251_hex}" "the name from the command line in Windows-1251")
expect_hex(${WORK}/ini2.cbr "${name1251_hex}" "the INI's name in Windows-1251")
expect_hex(${WORK}/ini2.cbr "${city1251_hex}" "the INI's address in Windows-1251")
expect_hex(${WORK}/args3.cbr "${name_utf8_hex}" "the name from the command line in UTF-8")
expect_hex(${WORK}/ini3.cbr "${name_utf8_hex}" "the INI's name in UTF-8")
expect_hex(${WORK}/ini3.cbr "${city_utf8_hex}" "the INI's address in UTF-8")
