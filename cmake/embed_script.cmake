# velmora_embed_script(SOURCE header NAME)
# Writes `header` with the script of `SOURCE` (its leading // comment lines
# left out, a line feed in front, as it stands between <script> and
# </script>) as `k<NAME>`, and its hash as a content-security-policy source
# "sha256-<base64>" as `k<NAME>Hash`. Done at configure time; the script is
# a configure dependency, so an edit makes the header again.

# The base64 text of the bytes a hex text spells.
function(velmora_hex_to_base64 hex out)
  set(alphabet "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/")
  string(LENGTH "${hex}" length)
  set(result "")
  set(at 0)
  while(at LESS length)
    string(SUBSTRING "${hex}" ${at} 6 group)
    string(LENGTH "${group}" digits)
    math(EXPR value "0x${group}")
    # Fewer than three bytes: padded with zero bits to 24, and "=" for each byte missing.
    math(EXPR value "${value} << (4 * (6 - ${digits}))")
    math(EXPR characters "${digits} / 2 + 1")
    foreach(shift 18 12 6 0)
      if(characters GREATER 0)
        math(EXPR index "(${value} >> ${shift}) & 63")
        string(SUBSTRING "${alphabet}" ${index} 1 character)
        string(APPEND result "${character}")
        math(EXPR characters "${characters} - 1")
      else()
        string(APPEND result "=")
      endif()
    endforeach()
    math(EXPR at "${at} + 6")
  endwhile()
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

function(velmora_embed_script source header name)
  file(READ "${source}" content)
  string(REGEX REPLACE "^(//[^\n]*\n)+" "" content "${content}")
  set(script "\n${content}")
  if(script MATCHES "\\)velmora_script\"")
    message(FATAL_ERROR "${source} holds the raw string's closing delimiter")
  endif()
  string(SHA256 digest "${script}")
  velmora_hex_to_base64("${digest}" hash)
  get_filename_component(source_name "${source}" NAME)
  file(CONFIGURE OUTPUT "${header}" CONTENT "// Made from ${source_name} at configure time.
#pragma once
inline constexpr const char* k${name} = R\"velmora_script(${script})velmora_script\";
inline constexpr const char* k${name}Hash = \"sha256-${hash}\";
" @ONLY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${source}")
endfunction()
