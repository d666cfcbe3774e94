# Server addresses and collector keys: settings, never literals in the code.
# A host process may override each at run time through the environment (see Settings.hpp).
set(TESSALINE_SANDBOX_URL "https://sandbox.tessaline.example/api/v1/" CACHE STRING "Sandbox payment server")
set(TESSALINE_PRODUCTION_URL "https://api.tessaline.example/api/v1/" CACHE STRING "Production payment server")
set(TESSALINE_COLLECTOR_URL "https://collector.tessaline.example/v1/" CACHE STRING "Analytics collector")
set(TESSALINE_COLLECTOR_KEY_SANDBOX "sandbox-collector-key" CACHE STRING "Collector key, sandbox")
set(TESSALINE_COLLECTOR_KEY_PRODUCTION "production-collector-key" CACHE STRING "Collector key, production")
set(TESSALINE_COLLECTOR_KEY_CUSTOM "custom-collector-key" CACHE STRING "Collector key, custom server")
configure_file(${CMAKE_CURRENT_LIST_DIR}/SettingsDefaults.hpp.in
               ${CMAKE_CURRENT_BINARY_DIR}/generated/SettingsDefaults.hpp @ONLY)
