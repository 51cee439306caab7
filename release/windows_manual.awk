# The manual for Windows from the one manual page, docs/korvat.1: the lines
# between '.\" {posix' and '.\" posix}' (the signals, FIFOs, pseudo-terminals
# and the files of a Linux installation) are left out, and the lines that
# begin with '.\"W ' are taken in without that mark.
#   awk -f release/windows_manual.awk docs/korvat.1
/^\.\\" \{posix$/ { posix = 1; next }
/^\.\\" posix\}$/ { posix = 0; next }
posix { next }
/^\.\\"W / { print substr($0, 6); next }
{ print }
