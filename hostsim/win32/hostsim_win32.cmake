# The stand-in host as Windows DLLs in ${CMAKE_BINARY_DIR}/bin, the host's run directory:
# hostsim.dll holds the state and the routines; hostbase/hostcommon/hostutil/hosttheme.dll and
# the eight mod_*.dll only publish them under GBK names (.def files written from the contract).
set(HOSTSIM_BIN "${CMAKE_BINARY_DIR}/bin")

# hostsim.dll exports every stand-in routine under its own symbol, and the control routines.
set(HOSTSIM_DEF "${CMAKE_CURRENT_BINARY_DIR}/hostsim.def")
remind_def(hostsim.dll "${HOSTSIM_DEF}" hostsim_set hostsim_take_refused hostsim_get hostsim_journal_clear hostsim_journal_count
  hostsim_journal_line hostsim_statement_count HostsimConnect HostsimConnectError HostsimDisconnect)
add_custom_target(hostsim_def DEPENDS "${HOSTSIM_DEF}")
add_library(hostsim SHARED ${HOSTSIM_CORE_SOURCES} win32/system_win32.cpp)
add_dependencies(hostsim hostsim_def)
target_include_directories(hostsim PUBLIC ${HOSTSIM_INCLUDES})
target_link_libraries(hostsim PRIVATE "${HOSTSIM_DEF}" mysqlclient user32 ${REMIND_STATIC_RUNTIME}
  -Wl,--enable-stdcall-fixup)
set_target_properties(hostsim PROPERTIES LINK_DEPENDS "${HOSTSIM_DEF}")
set_target_properties(hostsim PROPERTIES PREFIX "" RUNTIME_OUTPUT_DIRECTORY "${HOSTSIM_BIN}")

# What tests link for the control routines (hostsim_control.h) and HostsimConnect.
add_library(hostsim_control INTERFACE)
target_link_libraries(hostsim_control INTERFACE hostsim)
target_include_directories(hostsim_control INTERFACE ${HOSTSIM_INCLUDES})

# The host's libraries and one per sibling row, as the contract lists them (write_def is rebuilt,
# and this runs again, whenever the contract changes).
execute_process(COMMAND "${REMIND_WRITE_DEF}" --libraries OUTPUT_VARIABLE HOSTSIM_PUBLISHED
  RESULT_VARIABLE libraries_result)
if(NOT libraries_result EQUAL 0)
  message(FATAL_ERROR "write_def --libraries failed")
endif()
string(STRIP "${HOSTSIM_PUBLISHED}" HOSTSIM_PUBLISHED)
string(REPLACE "\n" ";" HOSTSIM_PUBLISHED "${HOSTSIM_PUBLISHED}")
foreach(name ${HOSTSIM_PUBLISHED})
  set(def "${CMAKE_CURRENT_BINARY_DIR}/${name}.def")
  remind_def(${name}.dll "${def}")
  add_custom_target(${name}_def DEPENDS "${def}")
  add_library(${name} SHARED win32/forwarding_library.cpp)
  add_dependencies(${name} ${name}_def)
  # The .def comes first: its exports must be undefined when the import library is scanned.
  target_link_libraries(${name} PRIVATE "${def}" hostsim ${REMIND_STATIC_RUNTIME} -Wl,--enable-stdcall-fixup)
  set_target_properties(${name} PROPERTIES PREFIX "" RUNTIME_OUTPUT_DIRECTORY "${HOSTSIM_BIN}"
    LINK_DEPENDS "${def}")
endforeach()

# Theme pictures, drawn by a tool built with the build machine's own compiler.
set(HOSTSIM_THEME_FILES remind_normal remind_hot remind_disabled small_normal small_hot small_disabled)
list(TRANSFORM HOSTSIM_THEME_FILES PREPEND "${HOSTSIM_BIN}/theme/")
list(TRANSFORM HOSTSIM_THEME_FILES APPEND ".bmp")
set(write_theme "${CMAKE_CURRENT_BINARY_DIR}/write_theme")
add_custom_command(OUTPUT ${HOSTSIM_THEME_FILES}
  COMMAND "${REMIND_BUILD_CXX}" -std=c++17 -I "${CMAKE_CURRENT_SOURCE_DIR}"
    "${CMAKE_CURRENT_SOURCE_DIR}/tools/write_theme.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/core/theme_bitmaps.cpp"
    -o "${write_theme}"
  COMMAND "${CMAKE_COMMAND}" -E make_directory "${HOSTSIM_BIN}/theme"
  COMMAND "${write_theme}" "${HOSTSIM_BIN}/theme"
  DEPENDS tools/write_theme.cpp core/theme_bitmaps.cpp core/theme_bitmaps.h VERBATIM)
add_custom_target(hostsim_theme ALL DEPENDS ${HOSTSIM_THEME_FILES})
add_dependencies(hostsim hostsim_theme)

# The window's own table of type titles, for list.
set(DOCTOR_SOURCES remind_host/doctor.cpp remind_host/doctor_routines.cpp remind_host/console.cpp
  remind_host/arguments.cpp remind_host/connection_settings.cpp
  index/unread_index.cpp)
add_executable(remind-host remind_host/remind_host.cpp remind_host/host_session.cpp remind_host/index_commands.cpp
  ${DOCTOR_SOURCES}
  remind_host/meanings.cpp "${CMAKE_SOURCE_DIR}/src/window/type_table.cpp")
target_include_directories(remind-host PRIVATE ${HOSTSIM_INCLUDES})
target_link_libraries(remind-host PRIVATE hostsim mysqlclient shell32 user32 ${REMIND_STATIC_RUNTIME})
set_target_properties(remind-host PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${HOSTSIM_BIN}")
add_dependencies(remind-host ${HOSTSIM_PUBLISHED})

# The doctor of the release bundle: the integrator's own host libraries and client library, no
# hostsim.dll; built into the run directory so that the tests run it on the stand-in host.
add_executable(remind-doctor remind_host/doctor_main.cpp ${DOCTOR_SOURCES})
target_include_directories(remind-doctor PRIVATE ${HOSTSIM_INCLUDES})
target_link_libraries(remind-doctor PRIVATE mysqlclient shell32 user32 ${REMIND_STATIC_RUNTIME})
set_target_properties(remind-doctor PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${HOSTSIM_BIN}")
