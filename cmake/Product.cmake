# Build options that name the product's outside world, and where the build
# puts what it generates for every program of the tree.
#
# CARDIVANE_SITE_URL: the maker's web site (no trailing slash); the home,
#   support, guide and download pages lie on it.
# CARDIVANE_UPDATE_URL: the update manifest the programs fetch; by default the
#   manifest's path on that site.
# A release build passes the real site; the test trees pass a local manifest.
set(CARDIVANE_SITE_URL "https://www.marlowen.example" CACHE STRING "Base address of the maker's web site")
set(CARDIVANE_UPDATE_URL "" CACHE STRING
    "Address of the update manifest (empty: CARDIVANE_SITE_URL/download/update/marlowen_update.txt)")

string(REGEX REPLACE "/+$" "" cardivane_site "${CARDIVANE_SITE_URL}")
set(cardivane_update "${CARDIVANE_UPDATE_URL}")
if(cardivane_update STREQUAL "")
  set(cardivane_update "${cardivane_site}/download/update/marlowen_update.txt")
endif()
foreach(address cardivane_site cardivane_update)
  # Both land in C++ string literals: an address is plain http(s) with no
  # quote, backslash or blank.
  if(NOT "${${address}}" MATCHES "^https?://[^\"\\\\ ]+$")
    message(FATAL_ERROR "Not an http(s) address without quotes, backslashes or blanks: '${${address}}'")
  endif()
endforeach()

set(CARDIVANE_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
configure_file(${CMAKE_SOURCE_DIR}/base/web_site.h.in ${CARDIVANE_GENERATED_DIR}/base/web_site.h @ONLY)
include_directories(${CARDIVANE_GENERATED_DIR})

# The application icon, rendered by art/ and compiled into the programs'
# resources (and used by the installer's entry).
set(CARDIVANE_APP_ICON_DIR ${CMAKE_BINARY_DIR}/art/icon)
set(CARDIVANE_APP_ICON ${CARDIVANE_APP_ICON_DIR}/cardivane.ico)

# cardivane_app_icon_resource(TARGET RC_FILE): the resource script RC_FILE of
# TARGET names the icon as "cardivane.ico"; windres finds it in the icon's
# folder, and the script is compiled again when the icon changes.
function(cardivane_app_icon_resource target rc)
  set_property(SOURCE ${rc} APPEND PROPERTY INCLUDE_DIRECTORIES ${CARDIVANE_APP_ICON_DIR})
  set_property(SOURCE ${rc} APPEND PROPERTY OBJECT_DEPENDS ${CARDIVANE_APP_ICON})
  add_dependencies(${target} app_icon)
endfunction()
