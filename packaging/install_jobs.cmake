# Run by `cmake --install` and by CPack: the systemd units and the crontab
# example, made with the path the programs are installed in (the prefix of
# this install: /usr/local by default, /usr in the Debian package), into
# share/kvt-suite. KVT_JOBS_SOURCE (the templates), KVT_JOBS_STAGE (a folder
# of the build), KVT_BINDIR and KVT_DATADIR are set before it runs.
set(KVT_INSTALLED_BINDIR "${KVT_BINDIR}")
if(NOT IS_ABSOLUTE "${KVT_INSTALLED_BINDIR}")
  set(KVT_INSTALLED_BINDIR "${CMAKE_INSTALL_PREFIX}/${KVT_BINDIR}")
endif()
set(datadir "${KVT_DATADIR}")
if(NOT IS_ABSOLUTE "${datadir}")
  set(datadir "${CMAKE_INSTALL_PREFIX}/${KVT_DATADIR}")
endif()

set(units)
foreach(service kvt-download kvt-drift kvt-web)
  configure_file("${KVT_JOBS_SOURCE}/systemd/${service}.service.in" "${KVT_JOBS_STAGE}/systemd/${service}.service" @ONLY)
  list(APPEND units "${KVT_JOBS_STAGE}/systemd/${service}.service")
  if(EXISTS "${KVT_JOBS_SOURCE}/systemd/${service}.timer")
    list(APPEND units "${KVT_JOBS_SOURCE}/systemd/${service}.timer")
  endif()
endforeach()
configure_file("${KVT_JOBS_SOURCE}/crontab.example.in" "${KVT_JOBS_STAGE}/crontab.example" @ONLY)

file(INSTALL DESTINATION "${datadir}/kvt-suite/systemd" TYPE FILE FILES ${units})
file(INSTALL DESTINATION "${datadir}/kvt-suite" TYPE FILE FILES "${KVT_JOBS_STAGE}/crontab.example")
