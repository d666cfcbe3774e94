# Server addresses, collector keys and the roots of the kit's web pages: settings, never literals in the code.
# A host process may override each at run time through the environment (see Settings.hpp).
set(TESSALINE_SANDBOX_URL "https://sandbox.tessaline.example/api/v1/" CACHE STRING "Sandbox payment server")
set(TESSALINE_PRODUCTION_URL "https://api.tessaline.example/api/v1/" CACHE STRING "Production payment server")
set(TESSALINE_COLLECTOR_URL "https://collector.tessaline.example/v1/" CACHE STRING "Analytics collector")
# Both web roots end in "/": the pages' names are appended to them.
set(TESSALINE_PUBLIC_WEB_URL "https://www.tessaline.example/" CACHE STRING "Public web site root")
set(TESSALINE_HOMOLOGATION_WEB_URL "https://homolog.tessaline.example/" CACHE STRING
    "Homologation web host root")

# The collector refuses a key that is not a lower-case UUID text.
set(_tessaline_key_defaults
    SANDBOX "3f0c9a52-7d1e-4b8a-9c63-2e5f1a7b0d41" "sandbox-collector-key"
    PRODUCTION "a8d2e6f4-1b3c-4e7a-8f90-5c2d7e1b3a69" "production-collector-key"
    CUSTOM "c41b7e09-6a2d-4f85-b3e1-9d0a6c8f2e57" "custom-collector-key")
string(REPEAT "[0-9a-f]" 4 _tessaline_hex4)
set(_tessaline_uuid_form
    "^${_tessaline_hex4}${_tessaline_hex4}-${_tessaline_hex4}-${_tessaline_hex4}-${_tessaline_hex4}-${_tessaline_hex4}${_tessaline_hex4}${_tessaline_hex4}$")
while(_tessaline_key_defaults)
    list(POP_FRONT _tessaline_key_defaults _tessaline_name _tessaline_default _tessaline_former)
    set(_tessaline_variable TESSALINE_COLLECTOR_KEY_${_tessaline_name})
    # A cache made before the keys had this form still holds the former default.
    if(DEFINED CACHE{${_tessaline_variable}} AND "$CACHE{${_tessaline_variable}}" STREQUAL _tessaline_former)
        unset(${_tessaline_variable} CACHE)
    endif()
    string(TOLOWER "${_tessaline_name}" _tessaline_label)
    set(${_tessaline_variable} "${_tessaline_default}" CACHE STRING "Collector key, ${_tessaline_label}")
    if(NOT "${${_tessaline_variable}}" MATCHES "${_tessaline_uuid_form}")
        # The value itself is never printed.
        message(FATAL_ERROR "${_tessaline_variable} must be a lower-case UUID text "
                            "(8-4-4-4-12 hexadecimal digits)")
    endif()
endwhile()

configure_file(${CMAKE_CURRENT_LIST_DIR}/SettingsDefaults.hpp.in
               ${CMAKE_CURRENT_BINARY_DIR}/generated/SettingsDefaults.hpp @ONLY)
