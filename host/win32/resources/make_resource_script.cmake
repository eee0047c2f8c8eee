# Writes the executable's resource script from its template.
#   cmake -DTEMPLATE=... -DOUTPUT=... -DICON_PNG=... -DMANIFEST=... -DVERSION=1.0.1
#         -DORGANIZATION=... -DPRODUCT=... -DCOPYRIGHT_YEAR=2025 [-DBUILD_NUMBER=n]
#         -P make_resource_script.cmake
# ORGANIZATION and PRODUCT name the per-user data folder too: the engine reads them back.
# The icon is compiled in as the PNG itself, so its size goes into the icon directory; the PNG must
# be 256 x 256 pixels.

file(READ "${ICON_PNG}" header LIMIT 26 HEX)
string(SUBSTRING "${header}" 0 16 signature)
if(NOT signature STREQUAL "89504e470d0a1a0a")
    message(FATAL_ERROR "${ICON_PNG} is not a PNG file")
endif()
string(SUBSTRING "${header}" 32 8 width_hex)
string(SUBSTRING "${header}" 40 8 height_hex)
string(SUBSTRING "${header}" 48 4 depth_and_colour)
math(EXPR ICON_WIDTH "0x${width_hex}")
math(EXPR ICON_HEIGHT "0x${height_hex}")
if(NOT ICON_WIDTH EQUAL 256 OR NOT ICON_HEIGHT EQUAL 256)
    message(FATAL_ERROR "${ICON_PNG} is ${ICON_WIDTH} x ${ICON_HEIGHT}; the icon must be 256 x 256")
endif()
if(NOT depth_and_colour STREQUAL "0806")
    message(WARNING "${ICON_PNG} is not 8-bit RGBA; the icon directory still says 32 bits")
endif()
file(SIZE "${ICON_PNG}" ICON_BYTES)

string(REPLACE "." "," VERSION_COMMAS "${VERSION}")
if(BUILD_NUMBER MATCHES "^[0-9]+$")
    string(APPEND VERSION_COMMAS ",${BUILD_NUMBER}")
else()
    string(APPEND VERSION_COMMAS ",0")
endif()
set(VERSION_TEXT "${VERSION}")

# Always written, so that the resource compiler runs again whenever an input changed.
configure_file("${TEMPLATE}" "${OUTPUT}.tmp" @ONLY)
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
