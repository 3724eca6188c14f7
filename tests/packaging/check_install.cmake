# Installs the build into an empty folder and checks that everything a desktop installation needs is there.
#   cmake -DBUILD=... -DPREFIX=... -DSOURCE=... -DAPP_NAME=... -DAPP_ID=... "-DICON_SIZES=16;24;..." -P check_install.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(
  COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
  RESULT_VARIABLE status
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err)
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "cmake --install failed (${status}):\n${out}${err}")
endif()

set(missing "")
foreach(path
    bin/${APP_NAME}
    share/${APP_NAME}/plist/MHIDSupportDevices.plist
    share/${APP_NAME}/help/device-access.html
    share/applications/${APP_ID}.desktop
    etc/xdg/autostart/${APP_ID}.desktop
    lib/udev/rules.d/70-lorvan-tablet.rules
    lib/modules-load.d/${APP_NAME}.conf)
  if(NOT EXISTS ${PREFIX}/${path})
    list(APPEND missing ${path})
  endif()
endforeach()
if(missing)
  message(FATAL_ERROR "not installed under ${PREFIX}: ${missing}")
endif()

execute_process(
  COMMAND ${CMAKE_COMMAND} -E compare_files ${PREFIX}/lib/udev/rules.d/70-lorvan-tablet.rules
          ${SOURCE}/packaging/70-lorvan-tablet.rules
  RESULT_VARIABLE differ)
if(NOT differ STREQUAL "0")
  message(FATAL_ERROR "the installed udev rule differs from packaging/70-lorvan-tablet.rules")
endif()

file(STRINGS ${PREFIX}/lib/modules-load.d/${APP_NAME}.conf modules REGEX "^[^#;]")
if(NOT modules STREQUAL "uinput")
  message(FATAL_ERROR "the modules-load entry loads \"${modules}\", not uinput")
endif()

# The desktop entry's icon must be one the icon theme finds.
file(STRINGS ${PREFIX}/share/applications/${APP_ID}.desktop icon_lines REGEX "^Icon=")
list(LENGTH icon_lines icon_count)
if(NOT icon_count EQUAL 1)
  message(FATAL_ERROR "the desktop entry has ${icon_count} Icon= lines")
endif()
string(REGEX REPLACE "^Icon=" "" icon "${icon_lines}")
set(icon_file ${PREFIX}/share/icons/hicolor/scalable/apps/${icon}.svg)
if(NOT EXISTS ${icon_file})
  message(FATAL_ERROR "the desktop entry names the icon \"${icon}\", but ${icon_file} is not installed")
endif()
file(READ ${icon_file} svg)
if(NOT svg MATCHES "<svg[ >]")
  message(FATAL_ERROR "${icon_file} is no SVG picture")
endif()

# Desktops that draw no SVG icons look for PNGs of these sizes.
foreach(size IN LISTS ICON_SIZES)
  set(png ${PREFIX}/share/icons/hicolor/${size}x${size}/apps/${icon}.png)
  if(NOT EXISTS ${png})
    message(FATAL_ERROR "no ${size}x${size} icon: ${png} is not installed")
  endif()
  file(READ ${png} header LIMIT 24 HEX)
  # The PNG signature, then the IHDR chunk whose width and height are big-endian 32-bit numbers.
  math(EXPR size_hex "${size}" OUTPUT_FORMAT HEXADECIMAL)
  string(REGEX REPLACE "^0x" "" size_hex ${size_hex})
  string(LENGTH ${size_hex} digits)
  math(EXPR padding "8 - ${digits}")
  string(REPEAT "0" ${padding} zeros)
  set(side "${zeros}${size_hex}")
  if(NOT header STREQUAL "89504e470d0a1a0a0000000d49484452${side}${side}")
    message(FATAL_ERROR "${png} is no ${size}x${size} PNG picture (starts ${header})")
  endif()
endforeach()

# The autostart entry starts the driver with its window hidden.
file(STRINGS ${PREFIX}/etc/xdg/autostart/${APP_ID}.desktop exec_lines REGEX "^Exec=")
if(NOT exec_lines STREQUAL "Exec=${APP_NAME} --autostart")
  message(FATAL_ERROR "the autostart entry runs \"${exec_lines}\", not \"${APP_NAME} --autostart\"")
endif()
