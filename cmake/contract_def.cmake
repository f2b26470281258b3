# The .def files of the win32 build are written from src/contract/contract.h by write_def, a tool
# built with the build machine's own compiler, so export names and decorations have one source.
# It is built while configuring; editing the contract or the tool configures again.
find_program(REMIND_BUILD_CXX NAMES c++ g++ clang++ REQUIRED)
set(REMIND_WRITE_DEF "${CMAKE_BINARY_DIR}/tools/write_def")
set(REMIND_CONTRACT_SOURCES "${CMAKE_SOURCE_DIR}/src/contract/write_def.cpp"
  "${CMAKE_SOURCE_DIR}/src/contract/contract.h" "${CMAKE_SOURCE_DIR}/src/base/types.h")
set_property(DIRECTORY "${CMAKE_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${REMIND_CONTRACT_SOURCES})
file(MAKE_DIRECTORY "${CMAKE_BINARY_DIR}/tools")
execute_process(
  COMMAND "${REMIND_BUILD_CXX}" -std=c++17 -Wall -fexec-charset=GBK "-DREMIND_CLIENT_DLL=\"${REMIND_CLIENT_DLL}\""
    -I "${CMAKE_SOURCE_DIR}/src"
    -I "${CMAKE_SOURCE_DIR}/src/platform/posix" "${CMAKE_SOURCE_DIR}/src/contract/write_def.cpp"
    -o "${REMIND_WRITE_DEF}.new"
  RESULT_VARIABLE write_def_result ERROR_VARIABLE write_def_errors)
if(NOT write_def_result EQUAL 0)
  message(FATAL_ERROR "write_def did not build:\n${write_def_errors}")
endif()
# Every .def and every DLL and program linked with one depend on the tool: a tool rebuilt the same
# keeps its old time, so configuring again relinks nothing.
file(COPY_FILE "${REMIND_WRITE_DEF}.new" "${REMIND_WRITE_DEF}" ONLY_IF_DIFFERENT)
file(REMOVE "${REMIND_WRITE_DEF}.new")

# remind_def(LIBRARY OUT [UNDECORATED...]): OUT is the .def of LIBRARY; link it into the DLL.
function(remind_def library out)
  add_custom_command(OUTPUT "${out}" COMMAND "${REMIND_WRITE_DEF}" "${library}" "${out}" ${ARGN}
    DEPENDS "${REMIND_WRITE_DEF}" VERBATIM)
endfunction()
