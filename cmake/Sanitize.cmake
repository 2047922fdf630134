# MS_SANITIZE: a comma-separated list of sanitizers (address,undefined or thread) the whole build,
# tests and tools included, is compiled and linked with. Every finding stops the process, so a test
# that trips one fails instead of printing and carrying on. Such builds optimise less and keep only
# line tables: the reports still name file and line, and the build takes half the time. Warnings
# stay warnings here: the normal build holds them as errors, and at -O1 the compiler's flow analysis
# (maybe-uninitialized, format-truncation) reports things it cannot prove at -O2.
set(MS_SANITIZE "" CACHE STRING "Sanitizers for the whole build, e.g. address,undefined or thread")

if(MS_SANITIZE)
  set(flags -fsanitize=${MS_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_compile_options(${flags} -O1 -g1)
  add_link_options(${flags})
  list(APPEND MS_WARNINGS -Wno-error)
endif()
