# The servers as 32-bit Windows DLLs.  Each DLL links the C and C++ runtimes
# statically, so it needs nothing beside the system's own DLLs, and exports
# its four entry points under their plain names (a .def file: stdcall names
# would otherwise carry their @n decoration).
add_compile_definitions(UNICODE _UNICODE _WIN32_WINNT=0x0601 WINVER=0x0601)
add_link_options(-static -static-libgcc -static-libstdc++ -Wl,--enable-stdcall-fixup)

# The type libraries are compiled from the servers' own descriptions: a
# Linux build's typelib-idl writes the IDL, widl compiles it.
set(CORVANE_HOST_TOOLS_DIR "" CACHE PATH "bin/ directory of a Linux build of this project (holds typelib-idl)")
if(NOT CORVANE_HOST_TOOLS_DIR OR NOT EXISTS "${CORVANE_HOST_TOOLS_DIR}/typelib-idl")
  message(FATAL_ERROR "CORVANE_HOST_TOOLS_DIR must name the bin/ directory of a Linux build that holds typelib-idl "
                      "(scripts/build-windows.sh builds one); got '${CORVANE_HOST_TOOLS_DIR}'")
endif()
find_program(CORVANE_WIDL_PATH NAMES ${CORVANE_WIDL} i686-w64-mingw32-widl widl REQUIRED)

set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
enable_language(RC)

# The stand-in stdole2.tlb the generated IDL imports: only its identity and
# the IDispatch it declares are referred to, and Windows resolves them in
# its own stdole2 when the library is loaded.
set(windows_typelib_dir ${CMAKE_BINARY_DIR}/typelib)
file(MAKE_DIRECTORY ${windows_typelib_dir})
add_custom_command(
  OUTPUT ${windows_typelib_dir}/stdole2.tlb
  COMMAND ${CORVANE_HOST_TOOLS_DIR}/typelib-idl stdole ${windows_typelib_dir}/stdole2.idl
  COMMAND ${CORVANE_WIDL_PATH} -t -o ${windows_typelib_dir}/stdole2.tlb ${windows_typelib_dir}/stdole2.idl
  DEPENDS ${CORVANE_HOST_TOOLS_DIR}/typelib-idl
  COMMENT "Writing the stand-in stdole2.tlb"
  VERBATIM)
add_custom_target(windows_stdole DEPENDS ${windows_typelib_dir}/stdole2.tlb)

# corvane_windows_typelib(<library> <out-var>): the .tlb of a server library
# described in code, for the server's resource script.
function(corvane_windows_typelib library out_var)
  set(idl ${windows_typelib_dir}/${library}.idl)
  set(tlb ${windows_typelib_dir}/${library}.tlb)
  add_custom_command(
    OUTPUT ${tlb}
    COMMAND ${CORVANE_HOST_TOOLS_DIR}/typelib-idl ${library} ${idl}
    COMMAND ${CORVANE_WIDL_PATH} -t -L ${windows_typelib_dir} -o ${tlb} ${idl}
    DEPENDS ${CORVANE_HOST_TOOLS_DIR}/typelib-idl ${windows_typelib_dir}/stdole2.tlb
    COMMENT "Compiling the ${library} type library"
    VERBATIM)
  set(${out_var} ${tlb} PARENT_SCOPE)
endfunction()

# corvane_windows_server(<target> <library> <def> <sources...>): a server DLL
# with its exports, its type library as resource TYPELIB 1 and the
# platform layer's Windows side.
function(corvane_windows_server target library def)
  corvane_windows_typelib(${library} tlb)
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.rc)
  file(WRITE ${rc} "1 TYPELIB \"${tlb}\"\n")
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS ${tlb})
  add_library(${target} SHARED ${ARGN} ${def} ${rc})
  add_dependencies(${target} windows_stdole)
  set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME ${target})
endfunction()

add_subdirectory(platform/win32)
add_subdirectory(security_text)
add_subdirectory(status_text)
add_subdirectory(corvane)
add_subdirectory(pellmoor)
add_subdirectory(brindle)
# Programs that check the DLLs and the platform layer's Windows side; they
# run under Wine (scripts/test-windows.sh) or on Windows.
add_subdirectory(platform/win32/tests)
