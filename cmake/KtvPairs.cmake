# "key:value" entries, as the layer tables of the build write them.

# Splits one entry into its key and its value.
function(ktv_pair entry key_out value_out)
  string(FIND "${entry}" ":" colon)
  string(SUBSTRING "${entry}" 0 ${colon} key)
  math(EXPR rest "${colon} + 1")
  string(SUBSTRING "${entry}" ${rest} -1 value)
  set(${key_out} "${key}" PARENT_SCOPE)
  set(${value_out} "${value}" PARENT_SCOPE)
endfunction()

# ktv_prefix_value(<name> <out> <entries...>): the value of the first entry
# whose key starts `name`; empty when none does.
function(ktv_prefix_value name out)
  set(result "")
  foreach(entry ${ARGN})
    ktv_pair("${entry}" key value)
    string(FIND "${name}" "${key}" at)
    if(at EQUAL 0)
      set(result "${value}")
      break()
    endif()
  endforeach()
  set(${out} "${result}" PARENT_SCOPE)
endfunction()
