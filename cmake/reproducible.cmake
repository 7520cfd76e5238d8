# Reproducible builds: every tool that stamps a time (Qt's resource compiler)
# takes it from SOURCE_DATE_EPOCH, which is the date of the latest entry of
# debian/changelog unless the environment sets one at configure time. Custom
# commands run with it, so a build started without it gives the same bytes.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(BIO_SOURCE_DATE_EPOCH $ENV{SOURCE_DATE_EPOCH})
else()
  file(STRINGS ${PROJECT_SOURCE_DIR}/debian/changelog trailers REGEX "^ -- .*>  ")
  list(GET trailers 0 latest)
  string(REGEX REPLACE "^ -- .*>  " "" latest "${latest}")
  execute_process(COMMAND date -u -d "${latest}" +%s
    OUTPUT_VARIABLE BIO_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
endif()
set_property(GLOBAL PROPERTY RULE_LAUNCH_CUSTOM "${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${BIO_SOURCE_DATE_EPOCH}")
