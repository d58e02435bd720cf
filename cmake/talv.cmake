# Shared build rules. Sources are picked up by directory so that a new module needs no
# edit of a shared list: every .cpp below a folder belongs to that folder's target.

set(TALV_WARNINGS -Wall -Wextra -Wpedantic -Werror -Wshadow -Wno-missing-field-initializers)

# Our own code: warnings as errors.
function(talv_warnings target)
  target_compile_options(${target} PRIVATE ${TALV_WARNINGS})
endfunction()

# The edition is one compile-time constant per target: 0 English (Marvix), 1 Korean (Talvorn).
function(talv_edition target edition)
  if(edition STREQUAL "ko")
    target_compile_definitions(${target} PUBLIC TALV_KOREAN_EDITION=1)
  else()
    target_compile_definitions(${target} PUBLIC TALV_KOREAN_EDITION=0)
  endif()
endfunction()

function(talv_glob out)
  set(files)
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp)
    list(APPEND files ${found})
  endforeach()
  list(SORT files)
  set(${out} ${files} PARENT_SCOPE)
endfunction()
