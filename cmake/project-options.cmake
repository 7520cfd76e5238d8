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
