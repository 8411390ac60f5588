# cmake -DROOT=<source tree> -P check_layers.cmake
# The folders are the layers. Each may include its own headers and those of
# the layers it lists here, all below it. Inside the engine, the passes sit
# under the run, and the run under engine/'s own files: the Engine and the
# plain values that it trades with the front ends (settings, limits, view,
# outcome, stats, messages), which every engine layer may use as vocabulary.
# A front end (ui/*) sees engine/'s own headers and the platform seam, nothing
# beneath. Fails naming every include that reaches up or sideways.
set(below_engine "support/" "scan/" "key/" "index/" "stopwords/")
# engine/'s own headers, less the Engine itself, which only front ends hold.
set(engine_values "engine/run_[a-z_]+\\.h$")
set(engine_top "engine/[a-z_]+\\.h$")

set(allowed_support   "support/")
set(allowed_scan      "support/" "scan/")
set(allowed_key       "support/" "key/")
set(allowed_index     "support/" "key/" "index/")
set(allowed_stopwords "support/" "scan/" "stopwords/")
set(allowed_engine_pass     ${below_engine} ${engine_values} "engine/pass/")
set(allowed_engine_parallel ${below_engine} ${engine_values} "engine/pass/" "engine/parallel/")
set(allowed_engine_merge    ${below_engine} ${engine_values} "engine/pass/" "engine/merge/")
set(allowed_engine_run      ${below_engine} ${engine_values} "engine/pass/" "engine/parallel/"
                            "engine/merge/" "engine/run/")
# engine/'s own files: its headers name nothing below the run's surface; the
# Engine's implementation starts the run.
set(allowed_engine    ${below_engine} ${engine_top} "engine/run/")
set(allowed_ui_dialog "support/" ${engine_top} "ui/dialog/")
set(allowed_ui_gtk    "support/" ${engine_top} "ui/dialog/" "ui/gtk/")
set(allowed_ui_win    "support/" ${engine_top} "ui/dialog/" "ui/win/")
set(allowed_ui_cli    "support/" ${engine_top} "ui/cli/")
set(layers support scan key index stopwords engine/pass engine/parallel engine/merge engine/run
           engine ui/dialog ui/gtk ui/win ui/cli)

set(violations "")
foreach(layer IN LISTS layers)
  string(REPLACE "/" "_" variable "allowed_${layer}")
  if(layer STREQUAL "engine")
    # engine/'s own files, not its sub-folders (layers of their own)
    file(GLOB files "${ROOT}/engine/*.h" "${ROOT}/engine/*.cpp")
  else()
    file(GLOB_RECURSE files "${ROOT}/${layer}/*.h" "${ROOT}/${layer}/*.cpp" "${ROOT}/${layer}/*.rc")
  endif()
  foreach(file IN LISTS files)
    file(STRINGS "${file}" includes REGEX "^#include \"[a-z_]+/")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" header "${line}")
      set(allowed ${${variable}})
      # Headers of engine/ itself must not expose the run beneath them.
      if(layer STREQUAL "engine" AND file MATCHES "\\.h$")
        list(REMOVE_ITEM allowed "engine/run/")
      endif()
      set(ok FALSE)
      foreach(pattern IN LISTS allowed)
        if(header MATCHES "^${pattern}")
          set(ok TRUE)
        endif()
      endforeach()
      if(NOT ok)
        file(RELATIVE_PATH name "${ROOT}" "${file}")
        string(APPEND violations "  ${name}: ${header}\n")
      endif()
    endforeach()
  endforeach()
endforeach()
if(violations)
  message(FATAL_ERROR "Includes that reach up or sideways across the layers:\n${violations}")
endif()
message(STATUS "Every include reaches down")
