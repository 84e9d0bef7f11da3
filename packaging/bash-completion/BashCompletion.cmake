# The bash completion of dialsort's options, installed where bash-completion
# looks for a command's completion on first use.
install(FILES ${CMAKE_CURRENT_LIST_DIR}/dialsort
  DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
