# The key that signs our packs and whose public half the program trusts.
# WIMMELO_SIGNING_KEY names a private key file; without it a development key pair is
# made once in this build folder (keys/signing.key). Only the public half reaches the
# generated header; the private key never enters a binary.
function(wimmelo_signing_key header_dir)
  if(WIMMELO_SIGNING_KEY)
    get_filename_component(_key "${WIMMELO_SIGNING_KEY}" ABSOLUTE)
    set(_create "")
  else()
    set(_key "${CMAKE_BINARY_DIR}/keys/signing.key")
    set(_create "--create")
  endif()
  execute_process(
    COMMAND /usr/bin/python3 "${PROJECT_SOURCE_DIR}/cmake/wimmelo_keygen.py" ${_create}
            --key "${_key}" --header "${header_dir}/packs/TrustedKey.h"
    RESULT_VARIABLE _rc ERROR_VARIABLE _err)
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "Signing key: ${_err}")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${_key}")
  set(WIMMELO_EFFECTIVE_SIGNING_KEY "${_key}" CACHE INTERNAL "The private key file that signs the packs")
endfunction()
