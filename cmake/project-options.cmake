# Warnings and sanitizers live here and reach targets through one interface
# library, so no target sets flags of its own.
add_library(bio_options INTERFACE)
target_compile_options(bio_options INTERFACE -Wall -Wextra -Wpedantic -Wshadow)
if(BIO_WERROR)
  target_compile_options(bio_options INTERFACE -Werror)
endif()
if(BIO_SANITIZE)
  target_compile_options(bio_options INTERFACE -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(bio_options INTERFACE -fsanitize=address,undefined)
endif()
# Release builds carry Debian's hardening (what `dpkg-buildflags` gives with
# hardening=+all): checked buffer functions, stack protector, read-only
# relocations resolved at start. Sanitizer and fuzz builds go without, as
# those tools check the same faults themselves.
if(NOT BIO_SANITIZE AND NOT BIO_FUZZ)
  set(release $<CONFIG:Release,RelWithDebInfo,MinSizeRel>)
  target_compile_definitions(bio_options INTERFACE $<${release}:_FORTIFY_SOURCE=2>)
  target_compile_options(bio_options INTERFACE
    $<${release}:-fstack-protector-strong -Wformat -Werror=format-security>)
  target_link_options(bio_options INTERFACE $<${release}:LINKER:-z,relro LINKER:-z,now>)
endif()
