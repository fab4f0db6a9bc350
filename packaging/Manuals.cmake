# Finishes the manuals in the install step, where the installed data folder is known: fills it in
# as roff shows a path, compresses each page and installs it.

# Text as roff prints it character for character, never broken or stretched at its spaces.
function(orvandel_roff_text text out)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  string(REPLACE " " "\\ " text "${text}")
  string(REPLACE "\"" "\\(dq" text "${text}")
  string(REPLACE "'" "\\(aq" text "${text}")
  string(REPLACE "`" "\\(ga" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# A path as one word of a shell command, quoted only when it must be.
function(orvandel_shell_word text out)
  if(text MATCHES "[^-A-Za-z0-9_./+:,=@%]")
    string(REPLACE "'" "'\\''" text "${text}")
    set(text "'${text}'")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# orvandel_install_manuals(GEN DATA_DIR MAN_DIR PAGE...): GEN/PAGE.in made into MAN_DIR/PAGE.gz.
function(orvandel_install_manuals gen data_dir man_dir)
  orvandel_roff_text("${data_dir}" ORVANDEL_DATA_DIR)
  orvandel_shell_word("${data_dir}/level.txt" word)
  orvandel_roff_text("${word}" ORVANDEL_CAMPAIGN_WORD)
  # A folder for each place installed to, so installs to two places at once keep apart.
  string(MD5 place "$ENV{DESTDIR}${man_dir}")
  set(out ${gen}/manuals/${place})
  foreach(page IN LISTS ARGN)
    configure_file(${gen}/${page}.in ${out}/${page} @ONLY)
    # gzip -n: no name or time stamp inside, so the same install makes the same bytes.
    execute_process(COMMAND gzip -9n -c ${out}/${page} OUTPUT_FILE ${out}/${page}.gz
      COMMAND_ERROR_IS_FATAL ANY)
    file(INSTALL DESTINATION "${man_dir}" TYPE FILE FILES ${out}/${page}.gz)
  endforeach()
endfunction()
